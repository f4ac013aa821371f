#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <testkit/wav.hpp>

#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace {

namespace tp = tunesmith::track::player;
using tunesmith::song::Tempo;

// A parsed document with its bank.
struct Doc {
    tunesmith::track::multisong::TrackDocument document;
    tp::DocumentBank bank;

    explicit Doc(tunesmith::track::multisong::TrackDocument parsed)
        : document(std::move(parsed)), bank(document.sections) {}

    const tunesmith::song::note::Layer &layer(const std::string &name) const {
        const auto *found = document.sections.layers.get(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

std::unique_ptr<Doc> read(const std::string &text) {
    auto parsed = tunesmith::track::multisong::parse_track_document(text);
    EXPECT_TRUE(parsed) << (parsed ? "" : to_string(parsed.error()));
    return std::make_unique<Doc>(std::move(*parsed));
}

// A plain sine without random variation, so equal notes render equal samples wherever they start.
const std::string plain_sounds = "# Sounds\n## tone\nsine 1\n@attack 0.01\n@decay 0.01\n"
                                 "## other\nsaw 1\n@attack 0.01\n";

const Tempo tempo120{120.0f, 1.0f, 32.0f};

std::vector<float> render(const Doc &doc, const std::string &layer,
                          const std::optional<std::filesystem::path> &base = std::nullopt) {
    auto buffer = tp::render_layer(doc.layer(layer), doc.bank, base, tempo120);
    EXPECT_TRUE(buffer) << (buffer ? "" : to_string(buffer.error()));
    return buffer ? *buffer : std::vector<float>{};
}

std::string render_error(const Doc &doc, const std::string &layer) {
    auto buffer = tp::render_layer(doc.layer(layer), doc.bank, std::nullopt, tempo120);
    EXPECT_FALSE(buffer);
    return buffer ? std::string() : to_string(buffer.error());
}

float peak(const std::vector<float> &buffer) {
    float best = 0.0f;
    for (const float v : buffer) {
        best = std::max(best, std::fabs(v));
    }
    return best;
}

TEST(LayerRender, EmptyAndLoopingEmptyLayers) {
    const auto doc = read("# Layers\n## empty\n## looped\n@loop 4\n");
    EXPECT_TRUE(render(*doc, "empty").empty());
    const auto looped = render(*doc, "looped");
    // Four beats at 120 bpm are two seconds.
    ASSERT_EQ(looped.size(), 2u * 88200u);
    EXPECT_EQ(peak(looped), 0.0f);
}

TEST(LayerRender, NoteStartsAtTheFrameOfItsBeat) {
    const auto doc = read("# Layers\n## at0\ntone 0 0 1\n## at1\ntone 1 0 1\n## early\ntone -1 0 2\n## long\n"
                          "tone 0 0 2\n" +
                          plain_sounds);
    const auto at0 = render(*doc, "at0");
    const auto at1 = render(*doc, "at1");
    ASSERT_FALSE(at0.empty());
    ASSERT_EQ(at1.size(), at0.size() + 2 * 22050);
    EXPECT_EQ(peak(std::vector<float>(at1.begin(), at1.begin() + 2 * 22050)), 0.0f);
    EXPECT_TRUE(std::equal(at0.begin(), at0.end(), at1.begin() + 2 * 22050));
    // A start before beat 0 plays from frame 0 for its whole sounding time (here one second, as the
    // two-beat note from 0).
    EXPECT_EQ(render(*doc, "early"), render(*doc, "long"));
}

TEST(LayerRender, FrameOfATime) {
    EXPECT_EQ(tp::song_end_frame(tempo120, 1.0f), 22050u);
    EXPECT_EQ(tp::frame_at_seconds(-1.0f), 0u);
    EXPECT_EQ(tp::frame_at_seconds(std::nanf("")), 0u);
    EXPECT_EQ(tp::frame_at_seconds(1e30f), UINT64_MAX);
    // A ramp within 1e-4 of a constant tempo uses the plain formula.
    EXPECT_EQ(tp::song_end_frame(Tempo{120.0f, 1.00005f, 8.0f}, 1.0f), 22050u);
    EXPECT_LT(tp::song_end_frame(Tempo{120.0f, 2.0f, 8.0f}, 4.0f), 88200u);
}

TEST(LayerRender, PanGains) {
    const auto doc = read("# Layers\n## left\n@pan -1\ntone 0 0 1\n## far\n@pan -2\ntone 0 0 1\n"
                          "## centre\ntone 0 0 1\n## right\n@pan 1\ntone 0 0 1\n" +
                          plain_sounds);
    const auto left = render(*doc, "left");
    const auto centre = render(*doc, "centre");
    const auto right = render(*doc, "right");
    ASSERT_EQ(left.size(), centre.size());
    EXPECT_EQ(render(*doc, "far"), left);
    bool any = false;
    for (std::size_t k = 0; k < left.size(); k += 2) {
        const float mono = left[k];
        EXPECT_EQ(left[k + 1], 0.0f);
        EXPECT_EQ(centre[k], 0.70710677f * mono);
        EXPECT_EQ(centre[k + 1], 0.70710677f * mono);
        EXPECT_EQ(right[k + 1], mono);
        EXPECT_LT(std::fabs(right[k]), 1e-7f);
        any = any || mono != 0.0f;
    }
    EXPECT_TRUE(any);
}

TEST(LayerRender, MotifTransposedUnderUnknownTuningUsesTheLayerVoicing) {
    const auto doc = read("# Layers\n## placed\n@root 220\nmotif riff 2 tone tuning nowhere transpose 12\n"
                          "## direct\n@root 220\ntone 2 12 1\ntone 3 19 0.5\n"
                          "# Motifs\n## riff\n0 0 1\n1 7 0.5\n" +
                          plain_sounds);
    const auto placed = render(*doc, "placed");
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed, render(*doc, "direct"));
}

TEST(LayerRender, ExpansionErrors) {
    const auto doc =
        read("# Layers\n## self\nsubtrack self 0\n## a\nsubtrack b 0\n## b\nsubtrack a 0\n"
             "## lost\nsubtrack nowhere 0\n## nomotif\nmotif nothing 0 tone\n"
             "## nosound\nmystery 0 0 1\n## badwave\nwobbly 0 0 1\n"
             "## speech\ntone 0 0 1\nnarrator 1 0 1\nnarrator2 2 0 1\n" +
             plain_sounds + "## wobbly\nnowave 1\n## narrator\n@voice alto\n## narrator2\n@voice bass\n");
    EXPECT_EQ(render_error(*doc, "self"), "cyclic subtrack 'self'");
    // A itself is not on the chain: the cycle shows at B's second placement.
    EXPECT_EQ(render_error(*doc, "a"), "cyclic subtrack 'b'");
    EXPECT_EQ(render_error(*doc, "lost"), "unknown layer 'nowhere'");
    EXPECT_EQ(render_error(*doc, "nomotif"), "unknown motif 'nothing'");
    EXPECT_EQ(render_error(*doc, "nosound"), "unknown sound 'mystery'");
    EXPECT_EQ(render_error(*doc, "badwave"), "unknown wave 'nowave'");
    // Every other note renders, but a voice sound fails the layer, naming the first one set aside.
    EXPECT_EQ(render_error(*doc, "speech"), "sound 'narrator' is a voice sound; enable the 'speech' feature");
}

// The placed notes of a layer as (sound, start, pitch).
std::vector<std::tuple<std::string, float, float>> placed_notes(const Doc &doc, const std::string &layer) {
    std::vector<tp::PlacedNote> out;
    std::vector<std::string> chain;
    const tp::Voicing voicing{&tp::default_tuning(), 440.0f};
    auto flattened =
        tp::flatten_into(doc.layer(layer), 0.0f, 0.0f, std::nullopt, voicing, nullptr, doc.bank, chain, out);
    EXPECT_TRUE(flattened) << (flattened ? "" : to_string(flattened.error()));
    EXPECT_TRUE(chain.empty());
    std::vector<std::tuple<std::string, float, float>> notes;
    for (const auto &placed : out) {
        notes.emplace_back(placed.note.sound, placed.note.start, placed.note.pitch);
    }
    return notes;
}

TEST(LayerRender, SubtrackSoundReachesOwnAndNestedNotesButNotMotifs) {
    const auto doc = read("# Layers\n## outer\nsubtrack inner 10 other transpose 5\n"
                          "## inner\ntone 0 0 1\nmotif riff 1 tone\nsubtrack deepest 2\n"
                          "## deepest\ntone 0 1 1\n# Motifs\n## riff\n0 3 1\n" +
                          plain_sounds);
    using T = std::tuple<std::string, float, float>;
    EXPECT_EQ(placed_notes(*doc, "outer"),
              (std::vector<T>{{"other", 10.0f, 5.0f}, {"tone", 11.0f, 8.0f}, {"other", 12.0f, 6.0f}}));
}

TEST(LayerRender, TrimAndOverridesShareTheIndex) {
    const auto doc = read("# Layers\n## l\nmotif five 0 tone\n  trim 2 3\n  note 3 skip\n  note 4 pitch 40\n"
                          "# Motifs\n## five\n0 0 1\n1 1 1\n2 2 1\n3 3 1\n4 4 1\n5 5 1\n" +
                          plain_sounds);
    using T = std::tuple<std::string, float, float>;
    EXPECT_EQ(placed_notes(*doc, "l"), (std::vector<T>{{"tone", 2.0f, 2.0f}, {"tone", 4.0f, 40.0f}}));
}

TEST(LayerRender, LoopCutsAndPads) {
    const auto doc = read("# Layers\n## free\ntone 0 0 4\n## looped\n@loop 1\ntone 0 0 4\ntone 2 5 1\n"
                          "## late\n@loop 1\ntone 2 0 1\n## long\n@loop 8\ntone 0 0 1\n" +
                          plain_sounds);
    const auto free = render(*doc, "free");
    const auto looped = render(*doc, "looped");
    ASSERT_EQ(looped.size(), 2u * 22050u);
    // The note across the loop end is cut there; the one after it adds nothing.
    EXPECT_TRUE(std::equal(looped.begin(), looped.end(), free.begin()));
    const auto late = render(*doc, "late");
    EXPECT_EQ(late.size(), 2u * 22050u);
    EXPECT_EQ(peak(late), 0.0f);
    const auto padded = render(*doc, "long");
    ASSERT_EQ(padded.size(), 2u * 8u * 22050u);
    EXPECT_EQ(peak(std::vector<float>(padded.begin() + 2 * 22050, padded.end())), 0.0f);
}

TEST(LayerRender, SameNoteSameVariation) {
    const auto doc = read("# Layers\n## l\nwide 0 0 0.5\nwide 1 0 0.5\n"
                          "# Sounds\n## wide\nsine 1\n@detune 0.5\n@vol-jitter 0.3\n");
    const auto first = render(*doc, "l");
    EXPECT_EQ(first, render(*doc, "l"));
    // The two notes (a quarter second each, one second apart) differ only by their start, and so by
    // their variation.
    const std::size_t note = 2 * 11025;
    const std::size_t second = 2 * 22050;
    ASSERT_EQ(first.size(), second + note);
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + note, first.begin() + second));
}

TEST(LayerRender, NotesWithoutASoundingTimeRenderNothing) {
    // A ramp slowing below zero tempo has no time for beats past its end.
    const auto doc = read("# Layers\n## l\ntone 0 0 -1\ntone 30 0 1\n" + plain_sounds);
    auto quiet = tp::render_layer(doc->layer("l"), doc->bank, std::nullopt, Tempo{120.0f, 0.001f, 4.0f});
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->empty());
}

TEST(LayerRender, NotesWithoutFiniteNumbersRenderNothing) {
    // Each layer holds one good note and one with a pitch, start or length that is no finite number
    // (or a pitch so high its frequency overflows); the render is the good note's alone.
    const auto good = read("# Layers\n## l\ntone 0 0 1\n" + plain_sounds);
    const auto expected = render(*good, "l");
    ASSERT_FALSE(expected.empty());
    for (const char *bad : {"tone 0 nan 1", "tone 0 inf 1", "tone 0 -inf 1", "tone 0 1600 1", "tone nan 0 1",
                            "tone inf 0 1", "tone -inf 0 1", "tone 0 0 nan", "tone 0 0 inf"}) {
        const auto doc = read(std::string("# Layers\n## l\ntone 0 0 1\n") + bad + "\n" + plain_sounds);
        EXPECT_EQ(render(*doc, "l"), expected) << bad;
    }
    // A finite pitch far above hearing is silent.
    const auto high = read("# Layers\n## l\ntone 0 0 1\ntone 0 1000 1\ntone 0.5 200 1\n" + plain_sounds);
    const auto mixed = render(*high, "l");
    auto padded = expected; // the later note still lengthens the layer, with silence
    padded.resize(mixed.size(), 0.0f);
    EXPECT_EQ(mixed, padded);
}

TEST(LayerRender, SampleZones) {
    const auto dir = testkit::scratch_dir("layer_render_samples");
    // A ramp 0, 1, 2, … so the resampled positions can be read back.
    std::vector<std::int16_t> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::int16_t>(i * 256);
    }
    testkit::write_wav(dir / "ramp.wav", ramp);
    testkit::write_wav(dir / "half.wav", std::vector<std::int16_t>(10, 16384));
    const auto doc = read("# Layers\n## ramp\n@pan -1\nsampler 0 0 1\n## octave\n@pan -1\nsampler 0 12 1\n"
                          "## below\n@pan -1\nzoned 0 -30 1\n## missing\nlost 0 0 1\n"
                          "# Sounds\n## sampler\n@sample \"ramp.wav\"\n"
                          "## zoned\n@sample \"half.wav\" @ 0..12\n@sample \"ramp.wav\" @ -24..-13\n"
                          "## lost\n@sample \"nothing-here.wav\"\n");
    const auto at_pitch = render(*doc, "ramp", dir);
    ASSERT_EQ(at_pitch.size(), 200u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(at_pitch[2 * i], static_cast<float>(i * 256) / 32768.0f) << i;
    }
    // An octave up plays every second sample, in half the frames.
    const auto octave = render(*doc, "octave", dir);
    ASSERT_EQ(octave.size(), 100u);
    EXPECT_NEAR(octave[2 * 10], static_cast<float>(20 * 256) / 32768.0f, 1e-6f);
    // Below every zone: -24..-13 (six steps away) beats 0..12 (thirty away), and plays the ramp
    // 2.5 octaves down.
    const auto below = render(*doc, "below", dir);
    EXPECT_EQ(below.size(), 2u * 565u);
    auto lost = tp::render_layer(doc->layer("missing"), doc->bank, dir, tempo120);
    ASSERT_FALSE(lost);
    EXPECT_TRUE(to_string(lost.error()).starts_with("could not open audio file '"));
}

TEST(LayerRender, ExpansionIsBounded) {
    // Each layer places the next twice: 2^24 notes if nothing stopped it.
    std::string text = "# Layers\n";
    for (int i = 0; i < 24; ++i) {
        text += "## l" + std::to_string(i) + "\nsubtrack l" + std::to_string(i + 1) + " 0\nsubtrack l" +
                std::to_string(i + 1) + " 1\n";
    }
    text += "## l24\ntone 0 0 1\n" + plain_sounds;
    const auto doc = read(text);
    auto buffer = tp::render_layer(doc->layer("l0"), doc->bank, std::nullopt, tempo120);
    ASSERT_FALSE(buffer);
    EXPECT_NE(to_string(buffer.error()).find("is too large to render: more than 262144 placed notes"),
              std::string::npos);
    // Its length is found without walking every path.
    std::vector<std::string> chain;
    EXPECT_EQ(tp::layer_content_end_recursive(doc->bank, doc->layer("l0"), chain), 25.0f);
}

TEST(LayerRender, ContentEnd) {
    const auto doc = read("# Layers\n## l\ntone 1 0 2\nmotif riff 4 tone\nmotif ghost 9 tone\n"
                          "subtrack self 0\n## self\ntone 0 0 1\nsubtrack self 100\nsubtrack l 1\n"
                          "# Motifs\n## riff\n0 0 1\n2 0 3\n" +
                          plain_sounds);
    std::vector<std::string> chain;
    // Notes end at 3, the motif at 4 + 5, the unknown motif counts its start, the subtrack adds
    // 0 + (its l placed at 1: 1 + 9).
    EXPECT_EQ(tp::layer_content_end_recursive(doc->bank, doc->layer("l"), chain), 10.0f);
}

} // namespace
