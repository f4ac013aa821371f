/*
 * Feeds randomly built track documents through parsing and stereo rendering, looking for crashes,
 * unstable results and samples out of range. random_layer writes the lines of one layer from word
 * and number tables, and the test wraps three such layers in a song with fixed sections for
 * motifs, sounds and reverb. Every document is expected to parse; only rendering may fail. Each is
 * rendered twice, and both the outcome and the samples or error text must agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <tunesmith/track/export.hpp>
#include <tunesmith/track/graph/song_program.hpp>

#include <testkit/seeded.hpp>

namespace {

using Dice = testkit::SplitMix;

// Numbers a hostile or careless document may hold, small and short ones most often.
const std::vector<std::string> numbers{"0",    "1",     "0.5", "-1",   "2",   "-0.25", "3",  "1e-9",
                                       "1e30", "-1e30", "inf", "-inf", "nan", "0.01",  "16", "-48"};
// Used for beats, durations, loop and song lengths, where a value such as 1e30 from the other
// table would ask for an enormous render.
const std::vector<std::string> small{"0", "0.25", "0.5", "1", "2", "-1", "0.1"};
// Mostly sounds that play; now and then one that fails the layer.
const std::vector<std::string> sounds{"tone", "buzz", "sine",   "tone",  "buzz",  "saw",  "tone",
                                      "buzz", "sine", "tone",   "buzz",  "tone",  "buzz", "sine",
                                      "tone", "buzz", "sample", "ghost", "talker"};
// "missing" has no block in the document, and since a, b and c may all place each other or
// themselves, cyclic placements can come up too.
const std::vector<std::string> layers{"b", "c", "c", "a", "missing"};
// Some entries already carry arguments: "reverb room" names the preset the document defines,
// "reverb nowhere" one it does not. Three numbers are still added after each.
const std::vector<std::string> effects{"lowpass",    "highpass",        "echo",        "tremolo",
                                       "bitcrusher", "compressor",      "eq",          "reverb",
                                       "delay_sync", "lowpass param p", "reverb room", "reverb nowhere"};

// Writes a heading and at most seven lines, possibly none, which makes an empty layer a valid
// outcome.
std::string random_layer(Dice &dice, const std::string &name) {
    std::string text = "## " + name + "\n";
    const std::size_t lines = dice.below(8);
    for (std::size_t i = 0; i < lines; ++i) {
        // Cases 0 to 5 take one roll each and the default takes the other three, so a third of the
        // rolls become plain notes.
        switch (dice.below(9)) {
        case 0:
            text += "@effect " + dice.pick(effects) + " " + dice.pick(numbers) + " " + dice.pick(numbers) +
                    " " + dice.pick(numbers) + "\n";
            break;
        case 1:
            text += "@pan " + dice.pick(numbers) + "\n";
            break;
        case 2:
            text += "@loop " + dice.pick(small) + " skip " + dice.pick(numbers) + "\n";
            break;
        case 3:
            text += "motif m " + dice.pick(small) + " " + dice.pick(sounds) + " transpose " +
                    dice.pick(numbers) + "\n";
            // The indented line belongs to the motif placement just written, so it can only be
            // added here.
            if (dice.below(2) == 0) {
                text +=
                    "  trim " + std::to_string(dice.below(4)) + " " + std::to_string(dice.below(4)) + "\n";
            }
            break;
        case 4:
            // Two of three rolls are dropped, leaving a subtrack on about 1 line in 27. More of
            // them would let nesting and cycles dominate the outcomes.
            if (dice.below(3) != 0) {
                break;
            }
            text += "subtrack " + dice.pick(layers) + " " + dice.pick(small) + "\n";
            break;
        case 5:
            text += "@root " + dice.pick(numbers) + "\n";
            break;
        default:
            text += dice.pick(sounds) + " " + dice.pick(numbers) + " " + dice.pick(numbers) + " " +
                    dice.pick(small) + (dice.below(3) == 0 ? " glide " + dice.pick(numbers) : "") + "\n";
            break;
        }
    }
    return text;
}

// Random documents of every construct the renderer reads: each renders to finite samples or fails with an
// error, quickly, and the same document renders the same way twice.
TEST(RenderFuzz, RandomDocumentsRenderOrFail) {
    // The fixed seed lets a failing run be repeated with the same build.
    Dice dice{20261216};
    int rendered = 0;
    int failed = 0;
    int unreadable = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text = "# Songs\n## s\n@tempo " +
                           dice.pick(std::vector<std::string>{"120", "300", "60 10", "90 200"}) +
                           "\n@length " + dice.pick(small) + "\n@layer a\n@layer b\n@layer c\n# Layers\n";
        for (const char *name : {"a", "b", "c"}) {
            text += random_layer(dice, name);
        }
        text += "# Motifs\n## m\n0 0 0.5\n0.5 " + dice.pick(numbers) + " " + dice.pick(small) + "\n";
        text += "# Sounds\n## tone\nsine 1\n@decay 0.01\n## buzz\nsaw 1\n@noise 0.2\n@filter " +
                dice.pick(numbers) + "\n@vibrato 5 " + dice.pick(numbers) +
                "\n## sample\n@sample \"missing.wav\"\n## talker\n@voice alto\n";
        text += "# Reverb\n## room\nroom_size 0.5\nmix 0.3\n";
        auto program = tunesmith::track::graph::SongProgram::from_sources("f.track", {{"f.track", text}});
        if (!program) {
            // A document that does not parse is a fault of the generator or the parser, so it
            // fails the test. Only the first three are printed, to keep the log short.
            ++unreadable;
            if (unreadable < 4) {
                ADD_FAILURE() << to_string(program.error());
            }
            continue;
        }
        auto first = tunesmith::track::export_::render_song_stereo_with(*program, "s", std::nullopt, false);
        auto second = tunesmith::track::export_::render_song_stereo_with(*program, "s", std::nullopt, false);
        // The outcomes must match before either value or error is read, since the branch below
        // looks at first alone and then uses second in the same way.
        ASSERT_EQ(first.has_value(), second.has_value()) << text;
        if (!first) {
            EXPECT_EQ(to_string(first.error()), to_string(second.error()));
            ++failed;
            continue;
        }
        ++rendered;
        ASSERT_EQ(first->size(), second->size()) << text;
        // The samples are interleaved left and right, so an odd count would mean half a frame.
        ASSERT_EQ(first->size() % 2, 0u);
        for (std::size_t i = 0; i < first->size(); ++i) {
            // Clipped, so within ±1, or NaN from a NaN parameter, the same both times.
            const float a = (*first)[i];
            const float b = (*second)[i];
            // NaN never equals itself, so a pair of NaNs needs its own test; a plain comparison
            // would reject two identical renders.
            ASSERT_TRUE((std::isnan(a) && std::isnan(b)) || (a == b && std::fabs(a) <= 1.0f)) << text;
        }
    }
    // The generator reaches both outcomes.
    EXPECT_GT(rendered, 10);
    // Guards the test itself: if a change to the tables made nearly every document fail, or nearly
    // none, the loop above would still pass while checking little.
    EXPECT_GT(failed, 10);
}

} // namespace
