/*
 * Checks which music a screen asks for, and then the track documents behind it. for_screen turns a
 * screen, a level and a medal into a Music, which names a document and the song to enter it by;
 * program() loads that document with its imports. The table from song_shapes is the shared
 * expectation: the later tests walk it to compare song settings, lay out notes and render sound.
 * Tests of a single document's own content parse its raw text from document_text instead, so
 * imported items do not show up there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/track/export.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

#include <zoomfray/shell/screen_music.hpp>

namespace {

namespace music = zoomfray::audio::music;
using music::Level;
using music::Music;
using music::Results;
using zoomfray::shell::Medal;
using zoomfray::shell::Screen;

const std::vector<std::string> documents{"title.track",  "level1.track", "level2.track",
                                         "level3.track", "level4.track", "results.track"};

TEST(MusicChoice, EveryScreenAsksForItsMusic) {
    const std::optional<Music> title = Music(music::Title{});
    // Level 6 is also what the loop below passes to for_screen, so the level number has to come
    // through unreduced, although there are just four level documents.
    const std::optional<Music> level = Music(Level{6});
    const std::optional<Music> plain_results = Music(Results{});
    const std::optional<Music> silver_results = Music(Results{Medal::Silver});
    // Screens are given as numbers, so renumbering the enum shows up here. Silver is passed for
    // all of them, yet 6 expects plain results and 9 the silver ones. Screens 12 and 13 have no
    // music, and 255 shows that a number far past the others ends at the title.
    const std::vector<std::pair<int, std::optional<Music>>> cases{
        {0, title},         {1, title},         {2, title},  {3, level},          {4, level},  {5, level},
        {6, plain_results}, {7, title},         {8, level},  {9, silver_results}, {10, title}, {11, title},
        {12, std::nullopt}, {13, std::nullopt}, {14, title}, {255, title},
    };
    for (const auto &[screen, expected] : cases) {
        EXPECT_EQ(music::for_screen(static_cast<Screen>(screen), 6, Medal::Silver), expected) << screen;
    }
    // A finished run without a medal plays the plain finish jingle.
    EXPECT_EQ(music::for_screen(Screen::LevelFinished, 6, std::nullopt), plain_results);
    // Versus results never carry the run's medal.
    EXPECT_EQ(music::for_screen(Screen::VersusResults, 6, Medal::Gold), plain_results);
}

TEST(MusicChoice, ChoicesCompareByTheirPayload) {
    // Level documents repeat every four levels, so 0, 4 and 8 all use level1.track and level 7
    // uses level4.track.
    const Music a = Music(Level{0});
    const Music b = Music(Level{4});
    const Music c = Music(Level{8});
    for (const Music &m : {a, b, c}) {
        EXPECT_EQ(m.document_name(), "level1.track");
        EXPECT_EQ(m.entry_song(), "level1");
    }
    // Sharing a document and an entry song does not make two choices equal. The comparison looks
    // at the level number, so going from level 0 to level 4 counts as a different choice.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(a, Music(Level{0}));
    // No medal is a value of its own and differs from each medal, even though all results share
    // one document.
    EXPECT_NE(Music(Results{}), Music(Results{Medal::Bronze}));
    EXPECT_NE(Music(Results{Medal::Gold}), Music(Results{Medal::Bronze}));
    EXPECT_EQ(Music(Results{Medal::Gold}), Music(Results{Medal::Gold}));
    EXPECT_NE(Music(music::Title{}), Music(Results{}));
}

TEST(MusicChoice, DocumentNamesAndEntrySongs) {
    const std::vector<std::tuple<Music, std::string, std::string>> cases{
        {Music(music::Title{}), "title.track", "title"},
        {Music(Level{1}), "level2.track", "level2"},
        {Music(Level{2}), "level3.track", "level3"},
        {Music(Level{7}), "level4.track", "level4"},
        {Music(Results{}), "results.track", "finish"},
        {Music(Results{Medal::Gold}), "results.track", "gold"},
        {Music(Results{Medal::Silver}), "results.track", "silver"},
        {Music(Results{Medal::Bronze}), "results.track", "bronze"},
    };
    for (const auto &[choice, document, entry] : cases) {
        EXPECT_EQ(choice.document_name(), document);
        auto program = choice.program();
        // Stops the test before the program is dereferenced below, and prints the load error with
        // the document's name.
        ASSERT_TRUE(program) << document << ": " << to_string(program.error());
        EXPECT_EQ(program->entry, entry) << document;
        // The entry is stored as a name. A non-null song shows that the name really resolves
        // within the loaded program.
        ASSERT_NE(program->entry_song(), nullptr) << entry;
    }
}

// What one song in a document must look like. Length is in beats, so 32 beats at tempo 128 last 32
// * 60 / 128 = 15 seconds. The layers are compared as a list, so their order counts. The jump is
// the name of the song that follows.
struct SongShape {
    std::string name;
    float tempo;
    float length;
    std::vector<std::string> layers;
    std::string jump;
};

// Lists the songs of each document in document order, since the comparison goes by index. The
// title and the levels jump to themselves and so loop. The four finish songs jump to "results",
// which then loops. A new song or layer needs its entry here, or the count and list checks fail.
std::vector<std::pair<Music, std::vector<SongShape>>> song_shapes() {
    // Builds the names from the level number, as in "level4_drums". With doubled set,
    // "level4_double" comes last, matching its place in the document.
    auto level = [](int n, float tempo, bool doubled) {
        const std::string p = "level" + std::to_string(n);
        std::vector<std::string> layers{p + "_drums", p + "_bass", p + "_pad", p + "_arp", p + "_lead"};
        if (doubled) {
            layers.push_back(p + "_double");
        }
        return SongShape{p, tempo, 32, layers, p};
    };
    return {
        {Music(music::Title{}),
         {{"title",
           128,
           32,
           {"title_drums", "title_bass", "title_pad", "title_arp", "title_lead"},
           "title"}}},
        {Music(Level{0}), {level(1, 152, false)}},
        {Music(Level{1}), {level(2, 160, false)}},
        {Music(Level{2}), {level(3, 140, false)}},
        {Music(Level{3}), {level(4, 174, true)}},
        {Music(Results{}),
         {{"finish", 132, 8, {"finish_jingle", "jingle_bass"}, "results"},
          {"bronze", 132, 8, {"bronze_jingle", "jingle_bass"}, "results"},
          {"silver", 132, 8, {"silver_jingle", "jingle_bass", "jingle_drums"}, "results"},
          {"gold", 132, 8, {"gold_jingle", "gold_harmony", "jingle_bass", "jingle_drums"}, "results"},
          {"results", 100, 16, {"results_pad", "results_bells"}, "results"}}},
    };
}

TEST(MusicDocuments, SongsHaveTheirTemposLengthsLayersAndJumps) {
    for (const auto &[choice, shapes] : song_shapes()) {
        auto program = choice.program();
        ASSERT_TRUE(program) << choice.document_name() << ": " << to_string(program.error());
        const auto &songs = program->document.sections.songs.items;
        // Must stop on a mismatch, because the loop indexes the songs by the expected count.
        ASSERT_EQ(songs.size(), shapes.size()) << choice.document_name();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto &shape = shapes[i];
            const auto &song = songs[i];
            EXPECT_EQ(song.name, shape.name);
            EXPECT_FALSE(song.origin) << shape.name;
            EXPECT_EQ(song.value.bpm, shape.tempo) << shape.name;
            EXPECT_EQ(song.value.end_ratio, 1.0f) << shape.name;
            EXPECT_EQ(song.value.length, shape.length) << shape.name;
            EXPECT_EQ(song.value.layers, shape.layers) << shape.name;
            // Exactly one jump is required before front() is used; on an empty list that call
            // would be undefined.
            ASSERT_EQ(song.value.jumps.size(), 1u) << shape.name;
            const auto &jump = song.value.jumps.front();
            EXPECT_EQ(jump.target, shape.jump) << shape.name;
            EXPECT_EQ(jump.skip, 0.0f);
            EXPECT_FALSE(jump.tempo);
            // With no condition, the jump is taken whenever it is reached, so the order of songs
            // is fixed by the table alone.
            EXPECT_FALSE(jump.condition);
            EXPECT_TRUE(song.value.jump_ats.empty());
        }
    }
}

TEST(MusicDocuments, MetaAndImports) {
    const std::vector<std::tuple<std::string, std::string, std::string>> metas{
        {"title.track", "Zoomfray Title",
         "Title and menu theme in E minor, the speed hook in full over a half-time groove"},
        {"level1.track", "First Steps",
         "Level music in E minor, four on the floor, the speed hook answered by a rising phrase"},
        {"level2.track", "Second Wind",
         "Level music in G minor, a bouncing bass and a saw lead, the hook stated low then answered"},
        {"level3.track", "Climb",
         "Level music in D minor, a half-time climb whose chords keep stepping upward"},
        {"level4.track", "City",
         "Level music in F sharp minor, the fastest track, sixteenth hats and a doubled hook"},
        {"results.track", "Zoomfray Results",
         "Finish jingles by medal tier in E major, each handing over to a calm results loop"},
        {"bank.track", "Zoomfray Bank",
         "Shared sounds, drum loops and the speed hook leitmotif for every Zoomfray track"},
    };
    for (const auto &[name, title, description] : metas) {
        const std::string_view text = music::document_text(name);
        // An unknown name gives empty text, as the last check of this test shows. Testing for it
        // first separates a missing document from one that fails to parse.
        ASSERT_FALSE(text.empty()) << name;
        // Parses this text by itself, without resolving imports. That is why the tracks can be
        // expected to hold no sounds or motifs below.
        auto document = tunesmith::track::multisong::parse_track_document(text);
        ASSERT_TRUE(document) << name << ": " << to_string(document.error());
        EXPECT_EQ(document->meta.title, title);
        EXPECT_EQ(document->meta.author, "quorrin") << name;
        EXPECT_EQ(document->meta.description, description) << name;
        // The bank holds every sound: nothing reaches for the built-in libraries.
        EXPECT_EQ(text.find("std:"), std::string_view::npos) << name;
        if (name != "bank.track") {
            // The text is compared from its very first character, so even a comment or blank line
            // above the imports fails this check.
            EXPECT_TRUE(text.starts_with("# Imports\nbank.track\n")) << name;
            EXPECT_TRUE(document->sections.sounds.items.empty()) << name;
            EXPECT_TRUE(document->sections.motifs.items.empty()) << name;
        }
    }
    EXPECT_TRUE(music::document_text("sfx.track").empty());
}

// Works for any section whose items have a name. The document order is kept, so the comparisons
// below fix the order as well as the names.
template <class Items> std::vector<std::string> names_of(const Items &items) {
    std::vector<std::string> names;
    for (const auto &item : items) {
        names.push_back(item.name);
    }
    return names;
}

TEST(MusicDocuments, TheBankHoldsTheSharedSoundsMotifsAndDrumLoops) {
    auto bank = tunesmith::track::multisong::parse_track_document(music::document_text("bank.track"));
    ASSERT_TRUE(bank) << to_string(bank.error());
    const auto &sections = bank->sections;
    // The bank is there to be imported and has no song of its own to play.
    EXPECT_TRUE(sections.songs.items.empty());
    EXPECT_EQ(names_of(sections.sounds.items),
              (std::vector<std::string>{"kick", "snare", "hat", "open_hat", "bass", "arp", "pad", "lead",
                                        "lead_saw", "bell"}));
    EXPECT_EQ(names_of(sections.motifs.items),
              (std::vector<std::string>{"hook", "answer_rise", "answer_home", "bass_drive", "bass_pulse",
                                        "arp_minor", "arp_major", "pad_minor", "pad_major"}));
    EXPECT_EQ(names_of(sections.layers.items),
              (std::vector<std::string>{"drums_drive", "drums_rush", "drums_half", "drums_title"}));
    // Every level and the title state the speed hook.
    for (const std::string name :
         {"title.track", "level1.track", "level2.track", "level3.track", "level4.track"}) {
        // The trailing space keeps a longer motif name that merely begins with "hook" from
        // matching. This searches the raw text, so a change in how placements are written breaks
        // it too.
        EXPECT_NE(music::document_text(name).find("motif hook "), std::string_view::npos) << name;
    }
}

// Held spans (start, end in beats) of a layer's notes with its motif and subtrack placements laid out.
void collect_spans(const tunesmith::track::multisong::TrackSections &sections,
                   const tunesmith::song::note::Layer &layer, float offset, int depth,
                   std::vector<std::pair<float, float>> &spans) {
    // A layer's own notes need just the offset handed in, which is the beat where the layer itself
    // was placed.
    for (const auto &note : layer.notes) {
        spans.emplace_back(offset + note.start, offset + note.start + note.duration());
    }
    for (const auto &placement : layer.motifs) {
        // Placements refer to motifs by name. The track documents hold none themselves, so the
        // sections passed in must come from a loaded program, where the bank's motifs are present.
        // The decay_t strips const and the reference to name the item type for the projection.
        const auto motif = std::ranges::find(sections.motifs.items, placement.motif,
                                             &std::decay_t<decltype(sections.motifs.items.front())>::name);
        // A failed ASSERT leaves this call alone, and the caller goes on. It also requires a void
        // function, which is why the spans are returned through a parameter.
        ASSERT_NE(motif, sections.motifs.items.end()) << placement.motif;
        for (const auto &note : motif->value.notes) {
            // Starts add up along the nesting: a subtrack at beat 8 with a motif at 4 and a note
            // at 1.5 gives 13.5.
            const float start = offset + placement.start + note.start;
            spans.emplace_back(start, start + note.duration());
        }
    }
    for (const auto &placement : layer.subtracks) {
        // Ends the recursion if layers place each other in a circle. The song's layer is depth 0,
        // so up to four levels of subtracks can lie beneath it.
        ASSERT_LT(depth, 4) << placement.layer;
        const auto inner = std::ranges::find(sections.layers.items, placement.layer,
                                             &std::decay_t<decltype(sections.layers.items.front())>::name);
        ASSERT_NE(inner, sections.layers.items.end()) << placement.layer;
        // The placement's start joins the offset, so notes deep inside still come out in beats of
        // the song.
        collect_spans(sections, inner->value, offset + placement.start, depth + 1, spans);
    }
}

// Few notes sound at once in any layer, so that a song renders quickly.
TEST(MusicDocuments, EveryLayerKeepsItsPolyphonyModest) {
    for (const auto &[choice, shapes] : song_shapes()) {
        auto program = choice.program();
        ASSERT_TRUE(program);
        const auto &sections = program->document.sections;
        for (const auto &shape : shapes) {
            for (const auto &name : shape.layers) {
                const auto layer =
                    std::ranges::find(sections.layers.items, name,
                                      &std::decay_t<decltype(sections.layers.items.front())>::name);
                ASSERT_NE(layer, sections.layers.items.end()) << name;
                std::vector<std::pair<float, float>> spans;
                collect_spans(sections, layer->value, 0.0f, 0, spans);
                // Without this, a layer with no notes would pass the checks below, as their loop
                // would never run.
                EXPECT_FALSE(spans.empty()) << name;
                std::size_t most = 0;
                for (const auto &[start, end] : spans) {
                    EXPECT_GE(start, 0.0f) << name;
                    // The small allowance covers rounding when several float starts and durations
                    // are added up.
                    EXPECT_LE(end, shape.length + 0.001f) << name;
                    // The number of sounding notes can rise only where a note starts, so looking
                    // at the starts finds the maximum. The end is exclusive: for spans (0, 2), (1,
                    // 3) and (2, 4), the count at beat 2 is 2, because the first note has just
                    // stopped.
                    const auto sounding = std::ranges::count_if(spans, [&](const auto &other) {
                        return other.first <= start && start < other.second;
                    });
                    most = std::max(most, static_cast<std::size_t>(sounding));
                }
                // The limit holds for each layer separately, so a song with five layers may sound
                // more than four notes in total.
                EXPECT_LE(most, 4u) << name;
            }
        }
    }
}

TEST(MusicDocuments, EverySongRendersAudiblyToItsLength) {
    for (const auto &[choice, shapes] : song_shapes()) {
        auto program = choice.program();
        ASSERT_TRUE(program);
        for (const auto &shape : shapes) {
            // Every song is rendered by name, not just the entry, so the results loop behind the
            // jingles is covered too.
            auto mix = tunesmith::track::export_::render_song_stereo(*program, shape.name, std::nullopt);
            ASSERT_TRUE(mix) << shape.name << ": " << to_string(mix.error());
            // Every layer loops or is cut to the song's length, so the mix is exactly the song long.
            const double frames = static_cast<double>(shape.length) * 60.0 / shape.tempo * 44100.0;
            // The mix holds left and right samples in turn, so half its size is the number of
            // frames. The title's 15 seconds make 661,500. A jingle of 8 beats at tempo 132 comes
            // to about 160,363.6, and the tolerance of 2 absorbs such fractions.
            EXPECT_NEAR(static_cast<double>(mix->size()) / 2.0, frames, 2.0) << shape.name;
            float peak = 0.0f;
            bool finite = true;
            for (const float sample : *mix) {
                // Tracked apart from the peak because std::max(peak, NaN) returns the old peak. A
                // NaN sample would otherwise slip past both limits below.
                finite = finite && std::isfinite(sample);
                peak = std::max(peak, std::fabs(sample));
            }
            EXPECT_TRUE(finite) << shape.name;
            // The two limits rule out a mix that is nearly silent and one that reaches full scale,
            // where output would clip.
            EXPECT_GT(peak, 0.05f) << shape.name;
            EXPECT_LT(peak, 1.0f) << shape.name;
        }
    }
}

} // namespace
