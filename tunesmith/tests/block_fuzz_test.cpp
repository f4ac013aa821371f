/*
 * Feeds random and cut-off text to the song, tuning and wave-point parsers and checks that each
 * result is either a usable value or an error naming a real line. random_line builds the input
 * from the vocabulary and raw bytes, and check_error_line judges song and wave errors. The fixed
 * seed makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tunesmith/track/format/curves.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/tuning.hpp>

#include <testkit/seeded.hpp>

namespace ms = tunesmith::track::multisong;
namespace tf = tunesmith::track::format;

namespace {

// A small deterministic generator so every run sees the same inputs.
using Mixer = testkit::SplitMix;

// Mixes real directives and keywords with numbers at the edge of validity, such as 1/0, nan and
// 4294967296, and with broken UTF-8, so that lines often get past the first token before going
// wrong.
const std::vector<std::string> vocabulary{
    "@tempo",  "@layer", "@marker", "@signature", "@param", "@seed",  "@jump", "@jump-at",   "@length",
    "@import", "param",  "tempo",   "via",        "sound",  "if",     "plays", "random",     "<",
    "<=",      ">=",     "==",      "!=",         "=<",     "\u00d7", "*0.5",  "\u00d72",    "0",
    "1",       "-1",     "2.5",     "1e3",        "nan",    "inf",    "+7",    "4294967296", "x",
    "chorus",  "equal",  "period",  "3/2",        "1/0",    "5/",     "/",     ",",          "ease",
    "linear",  "@",      "\u00a0",  "\t",         "#",      "##",     "\xff",  "\xe2\x80",
};

std::string random_line(Mixer &mix) {
    std::string line;
    const std::size_t words = mix.below(8);
    for (std::size_t w = 0; w < words; ++w) {
        // About one word in ten is a single raw byte, which may be a control character or a
        // newline inside the line.
        if (mix.below(10) == 0) {
            line += static_cast<char>(mix.below(256));
        } else {
            line += vocabulary[mix.below(vocabulary.size())];
        }
        // Leaving out the space a quarter of the time fuses neighbouring words into tokens the
        // vocabulary lacks.
        line += mix.below(4) == 0 ? "" : " ";
    }
    return line;
}

void check_error_line(const tf::ParseError &error, std::size_t lines) {
    const auto *line = std::get_if<tf::ParseError::Line>(&error.kind);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->line, 1u);
    // For an empty block no line number can satisfy both bounds, so the parser has to accept an
    // empty block.
    EXPECT_LE(line->line, lines);
    EXPECT_FALSE(line->message.empty());
}

TEST(BlockFuzz, RandomSongAndTuningBlocksGiveValuesOrLineErrors) {
    Mixer mix{12345};
    std::size_t accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        // Zero to five lines, so empty blocks occur too.
        std::vector<std::string> block(mix.below(6));
        for (auto &line : block) {
            line = random_line(mix);
        }
        if (auto song = ms::Song::read(block)) {
            ++accepted;
            std::string text;
            song->serialize(text);
            EXPECT_FALSE(text.empty());
        } else {
            check_error_line(song.error(), block.size());
        }
        if (auto tuning = ms::tuning::read(block)) {
            EXPECT_FALSE(tuning->steps.empty());
            // Caps how far a short input can expand: a five-line block may give at most 4096 + 40
            // = 4136 steps.
            EXPECT_LE(tuning->steps.size(), 4096u + 8u * block.size());
        } else {
            EXPECT_GE(tuning.error().line, 1u);
            EXPECT_LE(tuning.error().line, block.size());
        }
        for (const auto &line : block) {
            if (auto points = tf::parse_wave_points(line, 1); !points) {
                check_error_line(points.error(), 1);
            }
        }
    }
    // Guards against a run in which the song parser rejects everything and the serializing branch
    // is never tested.
    EXPECT_GT(accepted, 0u);
}

TEST(BlockFuzz, TruncatedSongLinesNeverCrash) {
    const std::string full = "@jump-at drop outro 4 tempo \u00d71.25 via riser sound pad if plays >= 2";
    // Covers the empty string at 0 and the whole line at its full size.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        // The second line defines the marker that the jump names, so the uncut line has its
        // position available.
        const std::vector<std::string> block{full.substr(0, cut), "@marker 8 drop"};
        if (auto song = ms::Song::read(block); !song) {
            check_error_line(song.error(), block.size());
        }
        // The results are dropped; these calls only need to return for each prefix.
        EXPECT_NO_FATAL_FAILURE((void)tf::split_directives(full.substr(0, cut)));
        EXPECT_NO_FATAL_FAILURE((void)tf::trim(full.substr(0, cut)));
    }
}

} // namespace
