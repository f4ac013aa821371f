/*
 * Checks the limits that keep a short shapes document from growing without end: counts, draw
 * commands, scatter work and generated points. The document tests wrap path blocks with doc(),
 * assemble the result and compare the text from assembly_message, which is "<ok>" when the
 * document loads. Others call Stacking and split_subpaths directly, where clamping, point reuse,
 * naming and subpath rules show without the parser. Limits act in two ways: a constant beyond its
 * bound is refused with a message, while a parameter's value is brought into range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <vellum/modifier_error.hpp>
#include <vellum/stacking.hpp>

#include "modifier_helpers.hpp"

namespace {

using quadrel::vector::Vector;
using vellum::Command;
using vellum::modifiers::Generated;
using vellum::modifiers::Stacking;
using vellum::values::Value;
using vellum_test::assembly_message;
using vellum_test::outline;

// Puts path blocks into a document with fixed parameters and points. A count written as huge
// reaches the clamping of parameters, where the same number as a constant would be refused.
// hand_mirror sits at 9 9 to occupy the name that a mirrored hand would otherwise get.
std::string doc(std::string_view paths) {
    return fmt::format("# Parameters\nhuge 1000000000\n"
                       "# Points\na 0 0\nb 1 0\nc 1 1\nhand 2 0\nhand_mirror 9 9\n"
                       "# Paths\n{}\n",
                       paths);
}

// Constants are compared as written, before any rounding: 65537 is one past the bound, and 16.5 is
// over 16 although its whole part is not. 1e30 does not fit a 64-bit integer, so it has to be
// compared as a float.
TEST(ModifierBounds, ConstantCountsAboveTheBoundAreRefused) {
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a\narray 65537 step 1 0")),
              "failed to parse shapes: modifier 'arm' needs a count of at most 65536");
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a\narray 1e30 around b")),
              "failed to parse shapes: modifier 'arm' needs a count of at most 65536");
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a\nscatter 65537 seed 1 within arm spacing 0")),
              "failed to parse shapes: modifier 'arm' needs a count of at most 65536");
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a L b\nsubdivide 16.5")),
              "failed to parse shapes: modifier 'arm' needs a count of at most 16");
}

TEST(ModifierBounds, ParameterCountsAreClamped) {
    vellum::NameMap<Vector> points;
    points.insert({"a", {0, 0}});
    Stacking stacking({{0, 0}}, {1e9f, NAN, -3.0f, 2.75f}, points);
    struct Case {
        Value value;
        std::size_t bound;
        std::size_t whole;
        float fraction;
    };
    // The columns are value, bound, whole and fraction. 1e9 drops to whichever bound is passed,
    // NaN and -3 become 1, and 2.75 splits into 2 whole and 0.75 over. parameter(9) lies past the
    // four values given to Stacking and also counts as 1.
    const std::vector<Case> cases{
        {Value::parameter(0), 65536, 65536, 0.0f}, {Value::parameter(0), 16, 16, 0.0f},
        {Value::parameter(1), 16, 1, 0.0f},        {Value::parameter(2), 16, 1, 0.0f},
        {Value::parameter(3), 16, 2, 0.75f},       {Value::number(16.0f), 16, 16, 0.0f},
        {Value::parameter(9), 16, 1, 0.0f},
    };
    for (const auto &c : cases) {
        auto count = stacking.count(c.value, c.bound, "arm");
        ASSERT_TRUE(count);
        EXPECT_EQ(count->whole, c.whole);
        EXPECT_EQ(count->fraction, c.fraction);
    }
}

TEST(ModifierBounds, OutlinesPastTheCommandBoundAreRefusedBeforeTheyAreBuilt) {
    // huge is clamped to 65536 copies instead of being refused, so the count check lets this path
    // through and the limit on draw commands has to stop it.
    EXPECT_EQ(
        assembly_message(doc("## arm\ndraw M a L b L c L a L b L c L a L b L c L a L b L c L a L b L c L a\n"
                             "array huge step 0 0")),
        "failed to parse shapes: the modifiers of 'arm' make more than 1048576 draw commands in the "
        "document");
    // The bound is for the whole document: two paths of 550000 commands each do not fit.
    const std::string many = "draw M a L b L c L a L b L c L a L b L c Z\narray 55000 step 0 0";
    // many has 10 draw commands and 55000 copies: one path makes 550000 and loads, two would make
    // 1100000 against 1048576. The zero step leaves the copies on the original points, so the
    // limits on generated points do not interfere. The error names the path that crossed the
    // bound.
    EXPECT_EQ(assembly_message(doc(fmt::format("## one\n{}", many))), "<ok>");
    EXPECT_EQ(assembly_message(doc(fmt::format("## one\n{}\n## two\n{}", many, many))),
              "failed to parse shapes: the modifiers of 'two' make more than 1048576 draw commands in the "
              "document");
}

TEST(ModifierBounds, ScatterWorkIsBounded) {
    // 60000 samples against a region of 40 curves (641 edges) pass the bound; 100 do not.
    std::string region = "## blob\ndraw M a";
    for (int i = 0; i < 20; ++i) {
        region += " Q b c Q c a";
    }
    region += "\n";
    // The limit is on the product: 60000 * 641 = 38460000 is above 33554432, while 100 * 641 =
    // 64100 is far below. 60000 alone is a valid count, so the count check does not hide this one.
    EXPECT_EQ(
        assembly_message(doc(region + "## arm\ndraw M a\nscatter 60000 seed 1 within blob spacing 0")),
        "failed to parse shapes: the scatter in 'arm' needs too many inside tests (samples times region "
        "edges at most 33554432, at most 4194304 edges)");
    EXPECT_EQ(assembly_message(doc(region + "## arm\ndraw M a\nscatter 100 seed 1 within blob spacing 0")),
              "<ok>");
}

TEST(ModifierBounds, PointsOfOneNameAreBounded) {
    std::string paths;
    // Different seeds move a to different places, so no path can reuse the a_jitter of an earlier
    // one, and the 257th point wanting that name is refused. The document total of 257 is nowhere
    // near 262144, which leaves the limit per name as the cause.
    for (int seed = 1; seed <= 257; ++seed) {
        paths += fmt::format("## p{}\ndraw M a\njitter 1 seed {}\n", seed, seed);
    }
    EXPECT_EQ(assembly_message(doc(paths)),
              "failed to parse shapes: the modifiers of 'p257' add too many points (at most 262144 in a "
              "document and 256 of one name)");
}

TEST(ModifierBounds, GeneratedPointsOfADocumentAreBounded) {
    std::string paths;
    // Four arrays of 65536 copies make at most 4 * 65536 = 262144 points, which still fits, so p5
    // is the first to go over. The steps differ so that later paths cannot simply reuse the points
    // of the first.
    for (int i = 1; i <= 5; ++i) {
        paths += fmt::format("## p{}\ndraw M a\narray 65536 step {} 0\n", i, i);
    }
    EXPECT_EQ(assembly_message(doc(paths)),
              "failed to parse shapes: the modifiers of 'p5' add too many points (at most 262144 in a "
              "document and 256 of one name)");
}

// A generated name that is taken gets an underscore, and a point with the same rule is shared.
// Both paths mirror hand about c, yet only one hand_mirror_ is made and the second path draws with
// it.
TEST(ModifierRegistry, NamesTakenByTheDocumentOrAnotherRuleGetAnUnderscore) {
    auto shapes = vellum_test::assemble(doc("## arm\ndraw M hand L b\nmirror y about c\n"
                                            "## again\ndraw M hand\nmirror y about c"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    // "hand_mirror" is a point of the document itself.
    EXPECT_EQ(vellum_test::generated_names(*shapes), (std::vector<std::string>{"hand_mirror_", "b_mirror"}));
    EXPECT_EQ(outline(*shapes, vellum_test::path_named(*shapes, "again")->commands), "M hand M hand_mirror_");

    vellum::NameMap<Vector> points;
    points.insert({"a", {0, 0}});
    points.insert({"b", {2, 0}});
    Stacking stacking({{0, 0}, {2, 0}}, {}, points);
    Generated half{std::nullopt, {{0, 0.5f}, {1, 0.5f}}, {}, {}};
    Generated quarter{std::nullopt, {{0, 0.75f}, {1, 0.25f}}, {}, {}};
    // half lies at (1, 0) and becomes point 2, a_mid. quarter lies at 0.75 * 0 + 0.25 * 2 = 0.5
    // and wants the same name, so it becomes point 3, a_mid_. Adding half again finds the equal
    // rule and returns 2. The new names appear in the caller's points map, while the positions are
    // kept in stacking.
    EXPECT_EQ(stacking.add(half, "mid"), 2u);
    EXPECT_EQ(stacking.add(quarter, "mid"), 3u);
    EXPECT_EQ(stacking.add(half, "mid"), 2u);
    EXPECT_EQ(points.nth(3)->first, "a_mid_");
    EXPECT_EQ(stacking.positions[3], (Vector{0.5f, 0}));
    // An image that stays within 0.0001 keeps the point's own index.
    Generated nudge{std::nullopt, {{1, 1.0f}}, {}, {0.00005f, 0}};
    EXPECT_EQ(stacking.image(1, nudge, "jitter"), 1u);
    EXPECT_EQ(points.size(), 4u);
}

TEST(ModifierSubpaths, SplittingAndReversing) {
    using vellum::modifiers::split_subpaths;
    using vellum::modifiers::Subpath;
    // The Close and Line before the first Move belong to no subpath and are dropped. Move 0
    // followed at once by Move 1 still leaves an empty subpath, and the second Close in a row adds
    // nothing, which makes three in all.
    const std::vector<Command> commands{
        {Command::Close{}},    {Command::Line{5}},        {Command::Move{0}}, {Command::Move{1}},
        {Command::Line{2}},    {Command::Close{}},        {Command::Close{}}, {Command::Move{3}},
        {Command::Quad{4, 5}}, {Command::Cubic{6, 7, 8}},
    };
    const auto subpaths = split_subpaths(commands);
    ASSERT_EQ(subpaths.size(), 3u);
    EXPECT_EQ(subpaths[0], (Subpath{{}, 0, false}));
    EXPECT_EQ(subpaths[1], (Subpath{{{Command::Line{2}}}, 1, true}));
    // Reversing starts at the old end, 8, and walks back: the cubic swaps its controls and ends at
    // 5, where the quad began its cubic neighbour, then the quad keeps control 4 and ends at the
    // old start, 3.
    EXPECT_EQ(subpaths[2].reversed(),
              (Subpath{{{Command::Cubic{7, 6, 5}}, {Command::Quad{4, 3}}}, 8, false}));
    EXPECT_EQ(subpaths[1].commands(),
              (std::vector<Command>{{Command::Move{1}}, {Command::Line{2}}, {Command::Close{}}}));
}

// Random modifier lines over a small document load or fail with a message; never crash or hang.
TEST(ModifierBounds, RandomLinesLoadOrFail) {
    // The first six words must stay the modifier keywords, because the first word of a line is
    // drawn from them alone. The rest mixes valid parts with stray brackets, extreme numbers and
    // names.
    const std::vector<std::string> words{
        "mirror", "array", "subdivide", "smooth", "scatter", "jitter", "x",  "y",  "about",
        "around", "step",  "seed",      "within", "spacing", "a",      "b",  "c",  "arm",
        "blob",   "huge",  "0",         "1",      "2.5",     "-1",     "16", "40", "(",
        ")",      "mul",   "add",       "1e30",   "nan",     "within"};
    // The fixed seed and plain remainders give the same 400 documents with any standard library;
    // the output of the standard distributions may differ between implementations.
    std::mt19937 random(17);
    for (int round = 0; round < 400; ++round) {
        std::string paths = "## blob\ndraw M a L b L c Z\n## arm\ndraw M a L b Q c a\n";
        const int lines = 1 + static_cast<int>(random() % 3);
        for (int l = 0; l < lines; ++l) {
            const int count = static_cast<int>(random() % 8);
            std::string line = words[random() % 6];
            for (int w = 0; w < count; ++w) {
                line += ' ';
                line += words[random() % words.size()];
            }
            paths += line + "\n";
        }
        auto shapes = vellum_test::assemble(doc(paths));
        if (shapes) {
            EXPECT_LE(shapes->generated.size(), vellum::modifiers::max_generated_points);
        } else {
            EXPECT_FALSE(vellum::to_string(shapes.error()).empty());
        }
    }
}

} // namespace
