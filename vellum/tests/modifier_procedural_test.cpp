/*
 * Checks jitter and scatter, the two modifiers that draw pseudo-random numbers. Those numbers
 * depend only on the seed and two further keys, so the tests can compute the expected positions
 * themselves with random::unit and compare them with the assembled document. The remaining tests
 * cover the accepted seeds and amounts, spacing, the inside test under both fill rules, how copies
 * move in animation frames and which outline a scatter takes as its region.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <vellum/random.hpp>
#include <vellum/stacking.hpp>

#include "modifier_helpers.hpp"

namespace {

using quadrel::vector::Vector;
using vellum_test::assemble;
using vellum_test::generated_names;
using vellum_test::outline;
using vellum_test::position;

TEST(ModifierRandom, PublishedValues) {
    // unit yields multiples of 2^-24. A float holds these numerators exactly, so plain equality is
    // right, and a changed value would move the jittered and scattered points of existing
    // documents.
    EXPECT_EQ(vellum::random::unit(0, 0, 0), 1385957.0f * 0x1p-24f);
    EXPECT_EQ(vellum::random::unit(1, 0, 0), 8095801.0f * 0x1p-24f);
    EXPECT_EQ(vellum::random::fnv1a("abc"), 440920331u);
    EXPECT_EQ(vellum::random::fnv1a(""), 2166136261u);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const float u = vellum::random::unit(i * 7919u, i, i % 3);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

// The points p, q, r and s form a square of side 20, and h1 to h4 a square from 5 to 15 within it.
// l1 to l3 lie on one line and enclose no area. stem is 1 above leaf in y. neg and half are
// parameters that need clamping and rounding when used as seeds.
std::string doc(std::string_view paths) {
    return fmt::format("# Parameters\nhalf 2.5\nneg -4\n"
                       "# Points\na 0 0\nb 10 0\nc 10 10\nleaf 1 1\nstem 1 2\n"
                       "p 0 0\nq 20 0\nr 20 20\ns 0 20\nh1 5 5\nh2 15 5\nh3 15 15\nh4 5 15\n"
                       "l1 0 0\nl2 5 5\nl3 10 10\n"
                       "# Paths\n{}\n",
                       paths);
}

TEST(ModifierJitter, OffsetsFollowTheHashOfTheName) {
    auto shapes = assemble(doc("## arm\ndraw M a L b L c\njitter 2 seed 7\n"
                               "## other\ndraw M b L a\njitter 2 seed 7\n"
                               "## none\ndraw M a L b\njitter 0 seed 1"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    // The path other moves the same points with the same seed, so it shares a_jitter and b_jitter.
    // An amount of 0 moves nothing and adds no points for none.
    EXPECT_EQ(generated_names(*shapes), (std::vector<std::string>{"a_jitter", "b_jitter", "c_jitter"}));
    EXPECT_EQ(outline(*shapes, vellum_test::path_named(*shapes, "other")->commands), "M b_jitter L a_jitter");
    EXPECT_EQ(outline(*shapes, vellum_test::path_named(*shapes, "none")->commands), "M a L b");
    // The hash of the point's name is the second key, and the third picks the axis: 0 for x, 1 for
    // y. The fma maps a draw from 0..1 to -1..1, so with amount 2 a draw of 0.75 moves the point
    // by (2 * 0.75 - 1) * 2 = 1.
    const std::uint32_t h = vellum::random::fnv1a("b");
    const Vector expected{10 + std::fma(2.0f, vellum::random::unit(7, h, 0), -1.0f) * 2,
                          std::fma(2.0f, vellum::random::unit(7, h, 1), -1.0f) * 2};
    EXPECT_EQ(position(*shapes, "b_jitter"), expected);
    for (const char *name : {"a", "b", "c"}) {
        const Vector moved = position(*shapes, std::string(name) + "_jitter");
        const Vector from = position(*shapes, name);
        EXPECT_LE(std::fabs(moved.x - from.x), 2.0f) << name;
        EXPECT_LE(std::fabs(moved.y - from.y), 2.0f) << name;
    }
    // Without the other paths b lands in the same place: an offset does not depend on what else
    // the document contains.
    auto again = assemble(doc("## arm\ndraw M a L b L c\njitter 2 seed 7\n"));
    ASSERT_TRUE(again);
    EXPECT_EQ(position(*again, "b_jitter"), expected);
}

TEST(ModifierJitter, SeedsAndAmounts) {
    struct Case {
        const char *line;
        const char *message;
    };
    const char *negative = "failed to parse shapes: a spacing or amount in 'arm' must not be negative";
    const char *seed = "failed to parse shapes: a seed in 'arm' must be a whole number from 0 to 16777216";
    // Constants are refused where parameters are clamped, so neg passes both as amount and as
    // seed. (pow -1 0.5) is NaN and gets the same message as a bad number. 16777218 is the next
    // float after 16777216; 16777217 would round down to the accepted limit. Lines with several
    // faults fix the order of the checks: count, then seed, then amount or spacing, then the
    // region's name.
    const std::vector<Case> cases{
        {"jitter -1 seed 1", negative},
        {"jitter (pow -1 0.5) seed 1", negative},
        {"jitter 1 seed 1.5", seed},
        {"jitter 1 seed -1", seed},
        {"jitter 1 seed 16777218", seed},
        {"jitter 1 seed (pow -1 0.5)", seed},
        {"jitter -1 seed -1", seed},
        {"jitter 1 seed 16777216", "<ok>"},
        {"jitter -0 seed -0", "<ok>"},
        {"jitter neg seed neg", "<ok>"},
        {"scatter 0 seed -1 within arm spacing -1",
         "failed to parse shapes: modifier 'arm' needs a count of at least one"},
        {"scatter 1 seed -1 within arm spacing -1", seed},
        {"scatter 1 seed 1 within arm spacing -1", negative},
        {"scatter 1 seed 1 within nowhere spacing -1", "unknown region 'nowhere' scattered within in 'arm'"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vellum_test::assembly_message(doc(fmt::format("## arm\ndraw M a L b\n{}", c.line))),
                  c.message)
            << c.line;
    }
}

TEST(ModifierJitter, ParameterSeedsRoundAndClamp) {
    const auto moved = [](std::string_view line) {
        auto shapes = assemble(doc(fmt::format("## arm\ndraw M b\n{}", line)));
        EXPECT_TRUE(shapes) << line;
        return shapes ? position(*shapes, "b_jitter") : Vector{};
    };
    // half is 2.5 and acts as seed 3, so a tie goes up and not to the even 2. neg is -4 and acts
    // as seed 0. The inequality afterwards shows that the seed does change the position.
    EXPECT_EQ(moved("jitter 1 seed half"), moved("jitter 1 seed 3"));
    EXPECT_EQ(moved("jitter 1 seed neg"), moved("jitter 1 seed 0"));
    EXPECT_NE(moved("jitter 1 seed 3"), moved("jitter 1 seed 0"));
    // A negative amount over parameters counts as 0: nothing moves.
    auto still = assemble(doc("## arm\ndraw M b\njitter neg seed 1"));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->generated.empty());
}

TEST(ModifierScatter, CopiesInsideTheRegionWithStableNames) {
    const std::string text = doc("## blob\ndraw M p L q L r L s Z\n"
                                 "## leaves\ndraw M leaf L stem\nscatter 5 seed 1 within blob spacing 0");
    auto shapes = assemble(text);
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    // The suffix is the number of the sample, and the points of one copy are added together before
    // the next copy starts. The original leaf and stem do not appear in the outline.
    EXPECT_EQ(generated_names(*shapes),
              (std::vector<std::string>{
                  "leaf_scatter_0", "stem_scatter_0", "leaf_scatter_1", "stem_scatter_1", "leaf_scatter_2",
                  "stem_scatter_2", "leaf_scatter_3", "stem_scatter_3", "leaf_scatter_4", "stem_scatter_4"}));
    EXPECT_EQ(outline(*shapes, vellum_test::path_named(*shapes, "leaves")->commands),
              "M leaf_scatter_0 L stem_scatter_0 M leaf_scatter_1 L stem_scatter_1 M leaf_scatter_2 L "
              "stem_scatter_2 M leaf_scatter_3 L stem_scatter_3 M leaf_scatter_4 L stem_scatter_4");
    for (int k = 0; k < 5; ++k) {
        const Vector leaf = position(*shapes, fmt::format("leaf_scatter_{}", k));
        const Vector stem = position(*shapes, fmt::format("stem_scatter_{}", k));
        // The first attempt of every sample lands inside the square: the candidate itself.
        const Vector c{20 * vellum::random::unit(1, k, 0), 20 * vellum::random::unit(1, k, 1)};
        EXPECT_NEAR(leaf.x, c.x, 1e-4f) << k;
        EXPECT_NEAR(leaf.y, c.y, 1e-4f) << k;
        EXPECT_NEAR(stem.x - leaf.x, 0.0f, 1e-4f) << k;
        EXPECT_NEAR(stem.y - leaf.y, 1.0f, 1e-4f) << k;
    }
    auto again = assemble(text);
    ASSERT_TRUE(again);
    // Assembling the same text twice must give identical points and rules, names and order
    // included.
    EXPECT_EQ(again->points, shapes->points);
    EXPECT_EQ(again->generated, shapes->generated);
}

TEST(ModifierScatter, DegenerateRegionsAndSpacing) {
    const auto leaves = [](std::string_view region, std::string_view spacing) {
        return outline(
            assemble(doc(fmt::format("## blob\n{}\n## leaves\ndraw M leaf\nscatter 6 seed 3 within blob "
                                     "spacing {}",
                                     region, spacing))),
            "leaves");
    };
    // A region without area and a region without commands both leave an empty outline and no
    // error. A spacing of 100 exceeds the square's diagonal of about 28.3, so nothing can follow
    // the first sample.
    EXPECT_EQ(leaves("draw M l1 L l2 L l3 Z", "0"), "");
    EXPECT_EQ(leaves("draw", "0"), "");
    EXPECT_EQ(leaves("draw M p L q L r L s Z", "100"), "M leaf_scatter_0");
    const std::string spaced = leaves("draw M p L q L r L s Z", "6");
    EXPECT_NE(spaced, "");
    // Samples that are too close are skipped and their numbers unused.
    auto shapes = assemble(doc("## blob\ndraw M p L q L r L s Z\n## leaves\ndraw M leaf\n"
                               "scatter 40 seed 3 within blob spacing 6"));
    ASSERT_TRUE(shapes);
    std::vector<Vector> placed;
    for (const auto &[name, rule] : shapes->generated) {
        placed.push_back(position(*shapes, name));
    }
    ASSERT_GE(placed.size(), 2u);
    // Not all 40 can fit: circles of radius 3 around samples 6 apart do not overlap and lie in a
    // 26 by 26 square, and 676 / 28.3 leaves room for 23 at most.
    EXPECT_LT(placed.size(), 40u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            // The slack of 0.001 allows for float rounding in the stored positions.
            EXPECT_GE(std::hypot(placed[i].x - placed[j].x, placed[i].y - placed[j].y), 6.0f - 1e-3f);
        }
    }
}

TEST(ModifierScatter, SpacingMatchesATestAgainstEverySample) {
    // Inside the square every candidate is inside, so only the spacing decides; the samples placed
    // must be exactly those a test against every earlier sample accepts.
    auto shapes = assemble(doc("## blob\ndraw M p L q L r L s Z\n## leaves\ndraw M leaf\n"
                               "scatter 300 seed 4 within blob spacing 1.5"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    std::vector<Vector> placed;
    std::vector<std::string> names;
    for (std::uint32_t k = 0; k < 300; ++k) {
        // A sample has 32 attempts, and attempt t uses draws 2t and 2t + 1. The first candidate
        // that is clear is taken; if none is, the sample is dropped and its number k stays unused.
        // The loops must keep this order, since later samples are tested against those already
        // placed.
        for (std::uint32_t t = 0; t < 32; ++t) {
            const Vector c{std::fma(20.0f, vellum::random::unit(4, k, 2 * t), 0.0f),
                           std::fma(20.0f, vellum::random::unit(4, k, 2 * t + 1), 0.0f)};
            // Candidates on the left or lower edge of the square are not taken as inside, so the
            // model turns them down as well.
            bool clear = c.x > 0 && c.y > 0;
            for (const auto &p : placed) {
                clear = clear && std::hypot(c.x - p.x, c.y - p.y) >= 1.5f;
            }
            if (clear) {
                placed.push_back(c);
                names.push_back(fmt::format("leaf_scatter_{}", k));
                break;
            }
        }
    }
    // The names carry the sample numbers, so equal lists mean the same samples were accepted and
    // the same ones dropped. The two bounds below make sure that the spacing both admits and
    // rejects samples here.
    EXPECT_EQ(generated_names(*shapes), names);
    EXPECT_GT(names.size(), 50u);
    EXPECT_LT(names.size(), 300u);
}

// Both rings run in the same direction. In the inner square the winding number is therefore 2,
// which is inside under nonzero, while its two crossings are an even number and so outside under
// evenodd.
TEST(ModifierScatter, HolesUnderEvenOdd) {
    const auto inside_hole = [](std::string_view rule) {
        auto shapes =
            assemble(doc(fmt::format("## blob\nfill-rule {}\ndraw M p L q L r L s Z M h1 L h2 L h3 L h4 Z\n"
                                     "## leaves\ndraw M leaf\nscatter 60 seed 9 within blob spacing 0",
                                     rule)));
        EXPECT_TRUE(shapes) << vellum::to_string(shapes.error());
        int in_hole = 0;
        int all = 0;
        for (const auto &[name, g] : shapes->generated) {
            const Vector v = position(*shapes, name);
            // The comparison adds 1 or 0. The inner square is 100 of 400 units of area, so under
            // nonzero about 15 of the 60 copies are expected in it.
            in_hole += v.x > 5 && v.x < 15 && v.y > 5 && v.y < 15;
            ++all;
        }
        // Candidates that fall in the hole are tried again, so evenodd must still place the full
        // 60 and not merely lose those in the middle.
        EXPECT_EQ(all, 60) << rule;
        return in_hole;
    };
    EXPECT_EQ(inside_hole("evenodd"), 0);
    EXPECT_GT(inside_hole("nonzero"), 0);
}

TEST(ModifierScatter, InsideTreatsEveryPolylineAsARing) {
    using vellum::FillRule;
    using vellum::geometry::Polyline;
    // The polyline is marked as open, yet the edge from its last point back to the first counts.
    // Without that edge, {15, 5} could be taken for inside. A NaN position is outside.
    const std::vector<Polyline> open{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false}};
    EXPECT_TRUE(vellum::modifiers::procedural::inside(open, {5, 5}, FillRule::NonZero));
    EXPECT_FALSE(vellum::modifiers::procedural::inside(open, {15, 5}, FillRule::NonZero));
    EXPECT_FALSE(vellum::modifiers::procedural::inside(open, {NAN, 5}, FillRule::NonZero));
    const std::vector<Polyline> nested{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
                                       {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true}};
    // {5, 5} lies in both squares and {1, 5} only in the outer one, so evenodd rejects the first
    // and accepts the second.
    EXPECT_FALSE(vellum::modifiers::procedural::inside(nested, {5, 5}, FillRule::EvenOdd));
    EXPECT_TRUE(vellum::modifiers::procedural::inside(nested, {5, 5}, FillRule::NonZero));
    EXPECT_TRUE(vellum::modifiers::procedural::inside(nested, {1, 5}, FillRule::EvenOdd));
}

TEST(ModifierScatter, CopiesFollowTheRegionInAFrame) {
    auto shapes = assemble(doc("## blob\ndraw M p L q L r L s Z\n## leaves\ndraw M leaf L stem\n"
                               "scatter 3 seed 1 within blob spacing 0\n"
                               "# Animations\n## grow\n### 0\nduration 1\np 0 0\nq 40 0\nr 40 40\ns 0 40\n"
                               "leaf 5 5\nstem 5 7"));
    ASSERT_TRUE(shapes) << vellum::to_string(shapes.error());
    // The pose holds one position per point, generated ones included, in the order of the point
    // indexes. Generated points are worked out again from the frame's positions, so the frame need
    // not list them.
    const auto pose = shapes->frame_points(shapes->animations.begin()->second.frames[0]);
    for (int k = 0; k < 3; ++k) {
        const Vector rest = position(*shapes, fmt::format("leaf_scatter_{}", k));
        const Vector leaf = pose[*shapes->point_index(fmt::format("leaf_scatter_{}", k))];
        const Vector stem = pose[*shapes->point_index(fmt::format("stem_scatter_{}", k))];
        // The spanning triangle p, r, q doubled in size: the anchor's spot doubles too.
        EXPECT_NEAR(leaf.x, 2 * rest.x, 1e-3f) << k;
        EXPECT_NEAR(leaf.y, 2 * rest.y, 1e-3f) << k;
        // The copy keeps the path's own offsets in that pose: stem is 2 below leaf.
        EXPECT_NEAR(stem.x - leaf.x, 0.0f, 1e-3f) << k;
        EXPECT_NEAR(stem.y - leaf.y, 2.0f, 1e-3f) << k;
    }
}

TEST(ModifierScatter, TheRegionIsAnEarlierResultOrALaterBlocksOwnLines) {
    // An earlier region's final outline (mirrored into a whole square) is used; a later region
    // block is read from its own draw lines, not from what its modifiers make.
    auto earlier = assemble(doc("## half\ndraw M p L q L r L s\nmirror y\n"
                                "## leaves\ndraw M leaf\nscatter 4 seed 2 within half spacing 0"));
    // Both documents use the same blocks, seed and count, and differ only in which block comes
    // first.
    ASSERT_TRUE(earlier) << vellum::to_string(earlier.error());
    auto later = assemble(doc("## leaves\ndraw M leaf\nscatter 4 seed 2 within half spacing 0\n"
                              "## half\ndraw M p L q L r L s\nmirror y"));
    ASSERT_TRUE(later) << vellum::to_string(later.error());
    // Mirrored in y, the square spans -20..20: some copies land below the x axis.
    bool below = false;
    for (int k = 0; k < 4; ++k) {
        auto found = earlier->points.find(fmt::format("leaf_scatter_{}", k));
        // An absent copy is simply not counted as below. In the later document the copies must
        // exist, or the check that they stay at or above the axis would prove nothing.
        below = below || (found != earlier->points.end() && found->second.y < 0);
        auto plain = later->points.find(fmt::format("leaf_scatter_{}", k));
        ASSERT_NE(plain, later->points.end());
        EXPECT_GE(plain->second.y, 0.0f);
    }
    EXPECT_TRUE(below);
}

} // namespace
