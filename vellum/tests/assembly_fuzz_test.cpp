/*
 * Feeds assembly a rich sample document, then shortened and randomly edited copies of it, and
 * expects either usable shapes or an error with a text. Whatever loads goes through exercise(),
 * which calls the document's own methods to bring out inconsistent data that assembly let through.
 * The random sequence starts from a fixed state, so a failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <testkit/paths.hpp>

#include "assembly_helpers.hpp"

namespace {

std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything a loaded document offers must work on whatever assembly accepted.
void exercise(const vellum::Shapes &shapes) {
    auto rest = shapes.base_points();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(rest.size(), shapes.points.size());
    for (const auto &[name, animation] : shapes.animations) {
        for (const auto &frame : animation.frames) {
            // A frame must yield as many points as the document has, even if it overrides just a
            // few.
            ASSERT_EQ(shapes.frame_points(frame).size(), rest.size());
        }
    }
    for (const auto &path : shapes.paths) {
        (void)path.fattened(rest, 16, 2.0f, 16);
        (void)shapes.path_opacity_with(path);
        (void)shapes.is_stencil(path);
        if (path.stroke) {
            (void)path.stroke->width.resolve(shapes.parameter_values());
        }
    }
}

std::string corpus() {
    const auto fixtures = testkit::source_dir() / "tools/shapes-info/fixtures";
    std::string text = read_file(fixtures / "base.shapes");
    // Fold in the root's own sections so that one text has overrides, aliases aside.
    std::string root = read_file(fixtures / "fighter.shapes");
    // The fixture must contain this heading: without it find gives npos and substr throws.
    text += root.substr(root.find("# Colors"));
    // The names used here have to exist in the fixtures, or the baseline test below fails.
    text += "# Patterns\n## dots\ntile torso\nrepeat hip neck head\n"
            "# Texts\n## label\nat head\ncontent Hi\nfont Sans 12\n"
            "# Images\n## photo\ncorners hip neck head hand_l\n";
    return text;
}

// The baseline for the tests below: with a corpus that never loads, the truncation test could pass
// on errors alone.
TEST(AssemblyFuzz, TheCorpusItselfLoads) {
    auto shapes = vellum_test::assemble(corpus());
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    exercise(*shapes);
}

TEST(AssemblyFuzz, TruncatedDocumentsLoadOrFailCleanly) {
    const std::string text = corpus();
    // Cuts at 0, 3, 6 and so on, so the empty text is covered, and the full text only when its
    // length is a multiple of 3.
    for (std::size_t cut = 0; cut <= text.size(); cut += 3) {
        auto shapes = vellum_test::assemble(std::string_view(text).substr(0, cut));
        if (shapes) {
            exercise(*shapes);
        } else {
            EXPECT_FALSE(vellum::to_string(shapes.error()).empty());
        }
    }
}

TEST(AssemblyFuzz, MutatedDocumentsLoadOrFailCleanly) {
    const std::string text = corpus();
    const std::string alphabet = " \n#()-+.0123456789abcdeLMQCZ";
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    const auto next = [&] {
        // Unsigned overflow wraps, which gives the modulus of this linear congruential generator.
        // Its low bits repeat soonest, so the shift keeps only the top 31.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(state >> 33);
    };
    std::size_t loaded = 0;
    for (int round = 0; round < 400; ++round) {
        // Every round starts from the intact text, so damage stays at one to four edits.
        std::string mutated = text;
        for (int edits = 1 + static_cast<int>(next() % 4); edits > 0; --edits) {
            std::size_t at = next() % mutated.size();
            switch (next() % 3) {
            case 0:
                mutated[at] = alphabet[next() % alphabet.size()];
                break;
            case 1:
                // erase stops at the end of the string, so a count past it is fine.
                mutated.erase(at, 1 + next() % 8);
                break;
            default:
                mutated.insert(at, 1, alphabet[next() % alphabet.size()]);
                break;
            }
            // An empty string would make the next edit take a remainder by zero.
            if (mutated.empty()) {
                mutated = "x";
            }
        }
        auto shapes = vellum_test::assemble(mutated);
        if (shapes) {
            ++loaded;
            exercise(*shapes);
        } else {
            EXPECT_FALSE(vellum::to_string(shapes.error()).empty());
        }
    }
    // Some mutations must survive, or the test would only ever see errors.
    EXPECT_GT(loaded, 20u);
}

} // namespace
