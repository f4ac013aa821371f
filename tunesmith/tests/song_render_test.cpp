/*
 * Renders whole songs offline from track text and checks the result down to single samples. A text
 * becomes a program, the song's layers are resolved with their tempo, each layer is rendered to
 * its own buffer, and the buffers are mixed and soft clipped to interleaved stereo. Some tests
 * stop at the resolved layers or a single layer buffer, others go through the full export. They
 * cover mute and solo, which error is reported, lengths, subtitles, effects, and repeatability
 * despite threads and random sound settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <testkit/wav.hpp>

#include <tunesmith/track/export.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/soft_clip.hpp>
#include <tunesmith/track/player/song_layers.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace {

namespace tp = tunesmith::track::player;
namespace ex = tunesmith::track::export_;
using tunesmith::track::graph::SongProgram;

// The text is loaded as the only source, so the songs, layers and sounds a test uses stand
// together in it.
SongProgram program_of(const std::string &text) {
    auto program = SongProgram::from_sources("song.track", {{"song.track", text}});
    EXPECT_TRUE(program) << (program ? "" : to_string(program.error()));
    return std::move(*program);
}

// Appended last to the test texts because it opens the Sounds section. The short attack and decay
// keep the tone close to its written length.
const std::string sounds = "# Sounds\n## tone\nsine 1\n@attack 0.01\n@decay 0.01\n";

// Mute and solo flags as the threaded render sees them: which layers come back with a buffer.
std::vector<bool> rendered(const SongProgram &program, const std::string &song, bool honor) {
    auto resolved = tp::resolve_song_layers(program.document.sections, song);
    EXPECT_TRUE(resolved);
    const tp::DocumentBank bank(program.document.sections);
    // The result has one slot per layer in song order, and a skipped layer leaves its slot without
    // a buffer. That keeps the positions comparable with the song's layer list.
    auto buffers = tp::render_layers_threaded(resolved->layers, bank, honor, std::nullopt, resolved->tempo,
                                              resolved->params);
    EXPECT_TRUE(buffers) << (buffers ? "" : to_string(buffers.error()));
    std::vector<bool> present;
    for (const auto &buffer : *buffers) {
        present.push_back(buffer.has_value());
        if (buffer) {
            EXPECT_FALSE(buffer->empty());
        }
    }
    return present;
}

TEST(SongRender, MuteAndSolo) {
    // With flags honored, "solos" plays only s: ms asks for solo, but its mute is stronger, and a
    // has no solo while another layer does. In "plain" nothing is solo, so only the mute counts.
    const auto program =
        program_of("# Songs\n## plain\n@layer a\n@layer m\n"
                   "## solos\n@layer s\n@layer ms\n@layer a\n"
                   "# Layers\n## a\ntone 0 0 1\n## m\n@mute true\ntone 0 0 1\n"
                   "## s\n@solo true\ntone 0 0 1\n## ms\n@mute true\n@solo true\ntone 0 0 1\n" +
                   sounds);
    EXPECT_EQ(rendered(program, "plain", true), (std::vector<bool>{true, false}));
    // Live play renders every layer whatever its flags.
    EXPECT_EQ(rendered(program, "plain", false), (std::vector<bool>{true, true}));
    // The muted solo layer is out for its mute, the only other one for lack of solo: nothing renders.
    EXPECT_EQ(rendered(program, "solos", true), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(rendered(program, "solos", false), (std::vector<bool>{true, true, true}));
}

TEST(SongRender, TheEarlierLayersErrorWins) {
    // The first layer fails only after rendering a long note; the second fails at once.
    const auto program = program_of("# Songs\n## s\n@layer slow\n@layer quick\n"
                                    "# Layers\n## slow\ntone 0 0 60\nfirst 61 0 1\n## quick\nsecond 0 0 1\n" +
                                    sounds);
    // Layers render on threads, so their finishing order can vary from run to run. Repeating the
    // render makes it more likely to notice an error chosen by time instead of by layer order.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto mix = ex::render_song_stereo(program, "s", std::nullopt);
        ASSERT_FALSE(mix);
        EXPECT_EQ(to_string(mix.error()), "unknown sound 'first'");
    }
}

TEST(SongRender, ResolvedTempoAndLength) {
    const auto program = program_of("# Songs\n## zero\n@tempo 0\n## ramp\n@tempo 100 50\n@layer a\n"
                                    "## gone\n@layer a\n@layer nowhere\n# Layers\n## a\ntone 2 0 6\n" +
                                    sounds);
    const auto &sections = program.document.sections;
    auto zero = tp::resolve_song_layers(sections, "zero");
    ASSERT_TRUE(zero);
    // A tempo of 0 is raised to 1, which keeps the conversion from beats to seconds finite.
    EXPECT_EQ(zero->tempo.bpm, 1.0f);
    // A song without layers gets the smallest float step above 1, 2^-23, as its length instead of
    // 0, so dividing by the length stays possible.
    EXPECT_EQ(zero->tempo.length, 1.1920929e-07f);
    EXPECT_TRUE(zero->layers.empty());
    auto ramp = tp::resolve_song_layers(sections, "ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->tempo.bpm, 100.0f);
    // The second tempo number is kept as a ratio to the first: 50 / 100 = 0.5.
    EXPECT_EQ(ramp->tempo.end_ratio, 0.5f);
    // The only note starts at beat 2 and lasts 6, so the song ends at beat 8.
    EXPECT_EQ(ramp->tempo.length, 8.0f);
    EXPECT_EQ(program.song_length("ramp"), 8.0f);
    // song_length passes over the layer that does not exist and measures the rest, whereas
    // resolving the same song fails.
    EXPECT_EQ(program.song_length("gone"), 8.0f);
    EXPECT_FALSE(program.song_length("none"));
    auto gone = tp::resolve_song_layers(sections, "gone");
    ASSERT_FALSE(gone);
    EXPECT_EQ(to_string(gone.error()), "unknown layer 'nowhere'");
    auto none = ex::render_song_stereo(program, "none", std::nullopt);
    ASSERT_FALSE(none);
    EXPECT_EQ(to_string(none.error()), "unknown song 'none'");
}

TEST(SongRender, ActiveSubtitle) {
    const std::vector<tunesmith::song::Subtitle> subtitles{
        {"one", 0.0f}, {"two", 4.0f}, {"", 8.0f}, {"three", 12.0f}};
    // The latest subtitle at or before the beat is shown, with its start included: 3.9 still gives
    // "one", 4.0 gives "two". The entry at beat 8 has no text and clears the display until 12, and
    // the last one stays for good.
    const std::vector<std::pair<float, std::optional<std::string_view>>> cases{
        {-1.0f, std::nullopt}, {0.0f, "one"},         {3.9f, "one"},    {4.0f, "two"},   {7.99f, "two"},
        {8.0f, std::nullopt},  {11.0f, std::nullopt}, {12.0f, "three"}, {99.0f, "three"}};
    for (const auto &[beat, text] : cases) {
        EXPECT_EQ(tp::active_subtitle(subtitles, beat), text) << beat;
    }
    EXPECT_EQ(tp::active_subtitle({}, 3.0f), std::nullopt);
}

TEST(SongRender, OfflineMix) {
    const auto dir = testkit::scratch_dir("song_render_mix");
    // 16384 is half of the 16-bit full scale of 32768, so each sample reads as 0.5. With volume 2
    // the first layer reaches 1.0; with volume 0.5 the other gives 0.25, and its pitch of 12
    // semitones plays the file twice as fast, in 500 frames.
    testkit::write_wav(dir / "half.wav", std::vector<std::int16_t>(1000, 16384));
    const auto program = program_of("# Songs\n## loud\n@layer double\n@layer short\n"
                                    "## muted\n@layer m1\n@layer m2\n"
                                    "# Layers\n## double\n@volume 2\n@pan -1\nhalf 0 0 1\n"
                                    "## short\n@volume 0.5\n@pan -1\nhalf 0 12 1\n"
                                    "## m1\n@mute true\nhalf 0 0 1\n## m2\n@mute true\nhalf 0 0 1\n"
                                    "# Sounds\n## half\n@sample \"half.wav\"\n");
    auto mix = ex::render_song_stereo(program, "loud", dir);
    ASSERT_TRUE(mix) << to_string(mix.error());
    // 1000 frames of two channels, set by the longer layer.
    ASSERT_EQ(mix->size(), 2000u);
    // Both layers add over the shorter's 500 frames: 1.0 + 0.25 clipped; then 1.0 alone, clipped to 0.952.
    EXPECT_FLOAT_EQ((*mix)[0], tp::soft_clip(1.25f));
    // Index 2 * 600 is the left sample of frame 600, past the end of the shorter layer.
    EXPECT_FLOAT_EQ((*mix)[2 * 600], tp::soft_clip(1.0f));
    EXPECT_NEAR((*mix)[2 * 600], 0.952f, 0.0005f);
    // The next index is the right channel, which a pan of -1 leaves silent.
    EXPECT_LT(std::fabs((*mix)[2 * 600 + 1]), 1e-6f);

    auto silent = ex::render_song_stereo(program, "muted", dir);
    ASSERT_TRUE(silent);
    // With every layer muted the mix has no frames at all, rather than 1000 frames of zeros.
    EXPECT_TRUE(silent->empty());
    // The last argument turns off mute and solo, so both muted layers are heard.
    auto live = ex::render_song_stereo_with(program, "muted", dir, false);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->size(), 2000u);
}

TEST(SongRender, LayerEffectsRunAfterTheNotes) {
    const auto program =
        program_of("# Songs\n## s\n@layer wet\n## t\n@layer dry\n@layer lost\n"
                   "# Layers\n## wet\n@pan -1\n@effect echo 0.5 0 1\ntone 0 0 2\n"
                   "## dry\n@pan -1\ntone 0 0 2\n## lost\n@effect reverb hall\ntone 0 0 1\n" +
                   sounds);
    const auto &sections = program.document.sections;
    const tp::DocumentBank bank(sections);
    auto resolved = tp::resolve_song_layers(sections, "s");
    ASSERT_TRUE(resolved);
    // render_layer_buffer applies the layer's effects, while render_layer gives the notes alone,
    // so the two buffers can be compared sample by sample.
    auto wet =
        tp::render_layer_buffer(*resolved->layers[0], bank, std::nullopt, resolved->tempo, resolved->params);
    auto dry = tp::render_layer(*sections.layers.get("dry"), bank, std::nullopt, resolved->tempo);
    ASSERT_TRUE(wet && dry);
    // A fully wet half-second echo: the buffer keeps its length and holds the note 22050 frames late.
    ASSERT_EQ(wet->size(), dry->size());
    // Two beats at the default tempo last one second, 44100 frames of two samples.
    ASSERT_EQ(dry->size(), 2u * 44100u);
    std::size_t compared = 0;
    for (std::size_t k = 0; k < dry->size(); k += 2) {
        // Half a second is 22050 frames or 44100 interleaved samples. Before that the wet signal
        // is silent; after it, each sample equals the dry one from 44100 positions earlier.
        const float expected = k < 2 * 22050 ? 0.0f : (*dry)[k - 2 * 22050];
        // Counts matches instead of asserting each one, so a failure gives a single number, not
        // thousands of lines. The step of 2 visits the left channel only, hence the 44100
        // expected.
        compared += (*wet)[k] == expected;
    }
    EXPECT_EQ(compared, 44100u);
    // The preset is looked up only when the layer renders.
    auto lost = ex::render_song_stereo(program, "t", std::nullopt);
    ASSERT_FALSE(lost);
    EXPECT_EQ(to_string(lost.error()), "unknown reverb 'hall'");
}

TEST(SongRender, SoftClip) {
    // Values up to 0.8 pass unchanged; beyond that the curve bends toward 1 without exceeding it
    // and keeps the sign. NaN goes through as NaN, so a broken sample is not hidden.
    EXPECT_EQ(tp::soft_clip(0.5f), 0.5f);
    EXPECT_EQ(tp::soft_clip(0.8f), 0.8f);
    EXPECT_NEAR(tp::soft_clip(1.0f), 0.952f, 0.0005f);
    EXPECT_NEAR(tp::soft_clip(-3.0f), -1.0f, 0.0001f);
    EXPECT_TRUE(std::isnan(tp::soft_clip(std::nanf(""))));
}

TEST(SongRender, SameDocumentSameBytes) {
    // Detune, volume jitter and noise bring in random looking variation, and three layers on
    // threads bring in timing. Neither may reach the output, so any such variation has to follow
    // from the document itself.
    const std::string text =
        "# Songs\n## s\n@tempo 152\n@layer a\n@layer b\n@layer c\n"
        "# Layers\n## a\n@effect reverb 0.5 0.5 0.3\nwide 0 0 1\nwide 1 7 1\nwide 2 3 2\n"
        "## b\n@pan 0.4\n@effect echo 0.2 0.4 0.3\nmotif riff 0 wide transpose -12\n"
        "## c\n@loop 4\nsubtrack a 1 transpose 5\n"
        "# Motifs\n## riff\n0 0 0.5\n0.5 3 0.5\n1 5 1\n"
        "# Sounds\n## wide\nsine 1\nsaw@2 0.3\n@detune 0.3\n@vol-jitter 0.2\n@vibrato 5 0.2\n"
        "@noise 0.05\n@decay 0.2\n";
    const auto program = program_of(text);
    auto first = ex::render_song_stereo(program, "s", std::nullopt);
    ASSERT_TRUE(first) << to_string(first.error());
    ASSERT_FALSE(first->empty());
    for (int run = 0; run < 3; ++run) {
        auto again = ex::render_song_stereo(program, "s", std::nullopt);
        ASSERT_TRUE(again);
        // Compares all samples exactly, with no tolerance, since even a different order of summing
        // floats could change the last bits.
        ASSERT_EQ(*again, *first);
    }
}

} // namespace
