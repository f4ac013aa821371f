/*
 * Fuzzes the layer, sound and motif parsers together with their serializers. Blocks come from
 * random words or from valid examples cut at each position, and go through check_block, which
 * demands either an error with a valid line number or text that survives a second parse unchanged.
 * The counters of accepted blocks show that the success path was reached as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/sound.hpp>
#include <tunesmith/track/format/parse_error.hpp>
#include <tunesmith/track/multisong/motif.hpp>

#include <testkit/seeded.hpp>

namespace note = tunesmith::song::note;
namespace snd = tunesmith::song::sound;
namespace ms = tunesmith::track::multisong;

namespace {

// A small deterministic generator so every run sees the same inputs.
using Mixer = testkit::SplitMix;

// Joins words from layer, sound and motif syntax with unbalanced quotes, half-finished numbers and
// ranges, and stray bytes, so that one generator can serve the three parsers.
const std::vector<std::string> vocabulary{
    "@volume",  "@pan",     "@mute",   "@solo",    "@loop",    "skip",      "@tuning",   "@root",
    "@effect",  "param",    "lowpass", "highpass", "echo",     "reverb",    "eq",        "compressor",
    "motif",    "subtrack", "glide",   "vol-ramp", "arpeggio", "rate",      "repeat",    "volume",
    "pitch",    "note",     "trim",    "skip",     "text",     "start",     "duration",  "pitch-curve",
    "\"",       "\"a",      "b\"",     "'",        "kick",     "sine",      "sub@2",     "wave",
    "wave@0.5", "duty",     "@attack", "@decay",   "@sample",  "\"k.wav\"", "@",         "@-1..2",
    "@steps",   "@vibrato", "@voice",  "tilt",     "ensemble", "@filter",   "@arpeggio", "ease",
    "linear",   "ease-in",  "0",       "1",        "-1",       "0.5",       "2",         "nan",
    "inf",      "+3",       ",",       "0 0,",     "1 2",      "x.WAV",     "\t",        "\xff",
};

std::string random_line(Mixer &mix) {
    // A quarter of the lines start indented, the form that the detail lines below a clip or motif
    // have in the layer example further down.
    std::string line = mix.below(4) == 0 ? "  " : "";
    const std::size_t words = mix.below(9);
    for (std::size_t w = 0; w < words; ++w) {
        line += mix.below(12) == 0 ? std::string(1, static_cast<char>(mix.below(256)))
                                   : vocabulary[mix.below(vocabulary.size())];
        // One word in five runs straight into the next, which also builds quoted strings from
        // loose quote marks.
        line += mix.below(5) == 0 ? "" : " ";
    }
    return line;
}

// Splits at newlines without adding an empty line after a final one: "a\nb\n" gives a and b, as
// does "a\nb". Empty lines in the middle are kept.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // With no newline left, end is npos and the count is huge; substr then stops at the end of
        // the text.
        lines.push_back(text.substr(start, end - start));
        // The npos case needs its own branch because npos + 1 wraps to 0 and would restart the
        // loop from the beginning.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

void check_block_error(const sectdoc::ParseError &error, std::size_t lines) {
    const auto line = error.line();
    // The line is optional in this error type, so its presence is asserted before it is read.
    ASSERT_TRUE(line);
    EXPECT_GE(*line, 1u);
    // An empty block has no valid line to report, which means that T has to accept it.
    EXPECT_LE(*line, lines);
    EXPECT_FALSE(sectdoc::to_string(error).empty());
}

// A block that reads is written as text that reads again and is written the same way.
template <class T> void check_block(const std::vector<std::string> &block, std::size_t &accepted) {
    auto value = T::parse(block);
    if (!value) {
        check_block_error(value.error(), block.size());
        return;
    }
    // Counts parsed blocks, before the round trip is judged.
    ++accepted;
    std::string written;
    value->serialize(written);
    // The written text, not the input, is the reference from here on, because serializing may
    // normalize spacing or numbers.
    auto again = T::parse(lines_of(written));
    // Prints the written text along with the error, since the random block itself is not shown.
    ASSERT_TRUE(again) << written << "\n" << sectdoc::to_string(again.error());
    std::string rewritten;
    again->serialize(rewritten);
    EXPECT_EQ(rewritten, written);
}

TEST(ClipFuzz, RandomLayerSoundAndMotifBlocks) {
    Mixer mix{2024};
    std::size_t layers = 0;
    std::size_t sounds = 0;
    std::size_t motifs = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> block(mix.below(6));
        for (auto &line : block) {
            line = random_line(mix);
        }
        // The same block goes to all three parsers, so lines valid for one kind also test how the
        // others reject them.
        check_block<note::Layer>(block, layers);
        check_block<snd::Sound>(block, sounds);
        check_block<ms::motif::Motif>(block, motifs);
    }
    // Separate counters make sure that no single kind was rejected in every round.
    EXPECT_GT(layers, 0u);
    EXPECT_GT(sounds, 0u);
    EXPECT_GT(motifs, 0u);
}

TEST(ClipFuzz, TruncatedBlocksNeverCrash) {
    // Written to use many features at once, including quotes inside text, curves and indented
    // detail lines, so that cuts land in the middle of many different constructs.
    const std::vector<std::string> layer{
        "@volume param energy 2 @pan -0.5",
        "@loop 8 skip 2",
        "@effect reverb 0.5 0.5 0.5 0.1",
        "lead 0 3 2 \"'la la\" glide 2 ease-in volume 0.5 vol-ramp 0 arpeggio 0 4 rate 8 repeat 2",
        "  pitch 0 0, 0.5 2 linear, 1 0",
        "motif riff 4 bass transpose 2 tuning just",
        "  note 1 skip pitch 2 text \"hey\" pitch-curve 0 0, 1 2",
        "  trim 0 4",
        "subtrack drums 8 kit"};
    // Covers the sound side in the same way, from oscillators and a sample range to filter, voice
    // and arpeggio.
    const std::vector<std::string> sound{"sub@2 0.5 duty 0.25",           "wave@0.5 pad 0.8",
                                         "@sample \"k.wav\" @ -12..0",    "@filter 800 1200 0.3 ease",
                                         "@voice alto tilt 2 ensemble 3", "@vibrato 5 0.3 tri",
                                         "@arpeggio 0 4 7 rate 12"};
    std::size_t accepted = 0;
    for (const auto *full : {&layer, &sound}) {
        for (std::size_t row = 0; row < full->size(); ++row) {
            const std::string &line = (*full)[row];
            for (std::size_t cut = 0; cut <= line.size(); ++cut) {
                // Earlier lines stay whole and later ones are left out, so the cut line is the
                // last one. Row 2 of the layer with cut 3 gives two full lines followed by "@ef".
                std::vector<std::string> block(full->begin(),
                                               full->begin() + static_cast<std::ptrdiff_t>(row));
                block.push_back(line.substr(0, cut));
                // Both examples have the same type, so the address tells which parser the block
                // belongs to.
                if (full == &layer) {
                    check_block<note::Layer>(block, accepted);
                } else {
                    check_block<snd::Sound>(block, accepted);
                }
            }
        }
    }
    EXPECT_GT(accepted, 0u);
}

} // namespace
