/*
 * Samples assembled shapes: point positions at rest and in animation frames, group opacity, and
 * which paths serve only as stencils. Most tests assemble the same limb document, then ask the
 * shapes for positions under a frame's overrides and a list of parameter values. Points and
 * parameters are addressed by position, so the order of lines in limb decides which index means
 * what. The last test loads fixture files from the source tree instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <testkit/paths.hpp>

#include "assembly_helpers.hpp"

namespace {

using quadrel::vector::Vector;
using vellum_test::assemble;

// Point order is a, b, m, free (0 to 3) and parameter order is t, fade (0 and 1); the expected
// vectors below rely on both. Groups appears in two sections, so cg is defined after the paths
// that name it.
const char *limb =
    "# Parameters\nt 0.5\nfade 0.5\n"
    "# Points\na 0 0\nb 10 0\nm segment a b t orthogonal 2\nfree 7 7\n"
    "# Groups\n## outer\nopacity fade\n## inner\nparent outer\nopacity 0.5\n## loose\n"
    "# Paths\n## arm\ngroup inner\ndraw M a L m L b\n## mask_src\ndraw M a L b\n"
    "## masked\nmask mask_src\ndraw M a\n## clipper\ngroup loose\ndraw M a\n"
    "## in_clip_group\ngroup cg\ndraw M a\n## user\nclip cg\ndraw M a\n"
    "## tile_src\ndraw M a\n"
    "# Groups\n## cg\n"
    "# Patterns\n## pat\ntile tile_src\n"
    "# Animations\n## wave\n### 0\nduration 0.25\nb 20 0\nt 0.25\nfree 1 2\n### 1\nduration 0.5\n";

TEST(AssemblySampling, RestAndFramePosesRecomputeDerivedPoints) {
    auto shapes = assemble(limb);
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    // Assembly stores the measured rest position, not (0, 0).
    EXPECT_EQ(shapes->points.at("m"), (Vector{5, 2}));
    EXPECT_EQ(shapes->base_points(), (std::vector<Vector>{{0, 0}, {10, 0}, {5, 2}, {7, 7}}));

    const auto &wave = shapes->animations.at("wave");
    // Frame 0 moves b to (20, 0) and sets t to 0.25, so m is 20 * 0.25 = 5 along and 2 across.
    // That equals its rest position by coincidence of the numbers, not because m was left alone.
    EXPECT_EQ(shapes->frame_points(wave.frames[0]), (std::vector<Vector>{{0, 0}, {20, 0}, {5, 2}, {1, 2}}));
    EXPECT_EQ(shapes->frame_points(wave.frames[1]), shapes->base_points());
    // Given values stand for parameters by position; the frame's own override wins over them.
    const std::vector<float> given{0.75f, 1.0f, 99.0f};
    // With t given as 0.75, m lies at 10 * 0.75 = 7.5. Frame 0 sets t itself, so there the given
    // 0.75 has no effect.
    EXPECT_EQ(shapes->frame_points_with(wave.frames[1], given)[2], (Vector{7.5f, 2}));
    EXPECT_EQ(shapes->frame_points_with(wave.frames[0], given)[2], (Vector{5, 2}));
    // The result has one value per declared parameter: the surplus 99 is cut off, and in the next
    // check the missing fade falls back to its declared 0.5.
    EXPECT_EQ(shapes->parameter_values(given), (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(shapes->parameter_values(std::vector<float>{0.1f}), (std::vector<float>{0.1f, 0.5f}));

    // Between frames the animator blends two sampled poses; each sample stands on its own.
    auto first = shapes->frame_points(wave.frames[0]);
    auto second = shapes->frame_points(wave.frames[1]);
    std::vector<Vector> halfway;
    for (std::size_t i = 0; i < first.size(); ++i) {
        halfway.push_back((first[i] + second[i]) * 0.5f);
    }
    // b goes from 20 to 10, giving 15; free goes from (1, 2) to (7, 7), giving (4, 4.5).
    EXPECT_EQ(halfway[1], (Vector{15, 0}));
    EXPECT_EQ(halfway[3], (Vector{4, 4.5f}));
}

TEST(AssemblySampling, OutOfRangeOverridesAndRulesAreIgnored) {
    auto shapes = assemble(limb);
    ASSERT_TRUE(shapes);
    vellum::Frame frame;
    // The document has four points and two parameters, so neither 99 nor 42 refers to anything.
    // Such entries must neither grow the result nor change it.
    frame.points.insert_or_assign(99, Vector{1, 1});
    frame.parameters.insert_or_assign(42, 3.0f);
    EXPECT_EQ(shapes->frame_points(frame), shapes->base_points());

    // A generated rule: the midpoint of two points follows them in every frame; a missing weight
    // index counts as the zero vector.
    vellum::modifiers::Generated mid;
    mid.weights = {{0, 0.5f}, {1, 0.5f}};
    EXPECT_EQ(mid.place(std::vector<Vector>{{0, 0}, {20, 0}}), (Vector{10, 0}));
    // Only point 0 exists, so the sum is (4, 2) * 0.5 plus zero.
    EXPECT_EQ(mid.place(std::vector<Vector>{{4, 2}}), (Vector{2, 1}));
    // The rule reflects x about point 3 at (10, 0): 10 - (4 - 10) = 16, with y kept at 7.
    vellum::modifiers::Generated mirror{3, {{0, 1.0f}}, {-1, 0, 0, 1}, {}};
    EXPECT_EQ(mirror.place(std::vector<Vector>{{4, 7}, {}, {}, {10, 0}}), (Vector{16, 7}));

    // The zero vector only reserves a slot at the end of the points; the generated rule under the
    // same name supplies the position. In frame 0, b is at (20, 0), so the midpoint is (10, 0).
    shapes->points.insert_or_assign("mid", Vector{});
    shapes->generated.insert_or_assign("mid", mid);
    auto moved = shapes->frame_points(shapes->animations.at("wave").frames[0]);
    EXPECT_EQ(moved.back(), (Vector{10, 0}));
}

TEST(AssemblySampling, GroupOpacityAndStencils) {
    auto shapes = assemble(limb);
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    // Returns a reference into shapes->paths, valid while that list is unchanged. An unknown name
    // throws, which fails the test.
    const auto path = [&](std::string_view name) -> const vellum::ShapePath & {
        for (const auto &p : shapes->paths) {
            if (p.name == name) {
                return p;
            }
        }
        throw std::runtime_error("no path");
    };
    // Opacity multiplies up the parent chain: inner 0.5 times outer's fade 0.5 gives 0.25. With
    // fade given as 0.2 it gives 0.1, and a path without a group keeps 1.
    EXPECT_EQ(shapes->path_opacity_with(path("arm")), 0.25f);
    EXPECT_EQ(shapes->path_opacity_with(path("arm"), std::vector<float>{0, 0.2f}), 0.1f);
    EXPECT_EQ(shapes->path_opacity_with(path("mask_src")), 1.0f);
    // A path counts as a stencil when it, or the group it belongs to, is named by a mask, clip or
    // tile. The path doing the naming does not, and neither does clipper, whose group nothing
    // refers to.
    EXPECT_TRUE(shapes->is_stencil(path("mask_src")));
    EXPECT_TRUE(shapes->is_stencil(path("in_clip_group")));
    EXPECT_TRUE(shapes->is_stencil(path("tile_src")));
    EXPECT_FALSE(shapes->is_stencil(path("arm")));
    EXPECT_FALSE(shapes->is_stencil(path("masked")));
    EXPECT_FALSE(shapes->is_stencil(path("clipper")));
    EXPECT_FALSE(shapes->is_stencil(path("user")));
    EXPECT_TRUE(shapes->stencil_target("cg"));
    EXPECT_FALSE(shapes->stencil_target("loose"));
}

TEST(AssemblySampling, CopiesAreIndependent) {
    auto shapes = assemble(limb);
    ASSERT_TRUE(shapes);
    vellum::Shapes copy = *shapes;
    copy.points.insert_or_assign("a", Vector{100, 100});
    // Changes a value nested inside a map entry, so a copy that shared its groups would show up in
    // the original.
    copy.groups.at("inner").opacity = vellum::values::Value::number(1.0f);
    EXPECT_EQ(shapes->points.at("a"), (Vector{0, 0}));
    EXPECT_EQ(shapes->groups.at("inner").opacity.resolve({}), 0.5f);
    EXPECT_NE(copy, *shapes);
}

TEST(AssemblySampling, FixtureFighterLoadsWithItsImports) {
    const auto fixtures = testkit::source_dir() / "tools/shapes-info/fixtures";
    auto shapes = vellum::Shapes::load(fixtures / "fighter.shapes", vellum::imports::read_source);
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    std::vector<std::string> animations;
    for (const auto &[name, animation] : shapes->animations) {
        animations.push_back(name);
    }
    // The order is part of the check, and arms::idle stands beside idle as a separate animation
    // with its own duration.
    EXPECT_EQ(animations, (std::vector<std::string>{"idle", "run", "punch", "arms::idle"}));
    EXPECT_EQ(shapes->animations.at("idle").duration(), 0.8f);
    EXPECT_EQ(shapes->animations.at("arms::idle").duration(), 9.0f);
    EXPECT_EQ(shapes->points.begin()->first, "hip");
    EXPECT_EQ(std::prev(shapes->points.end())->first, "visor");
    // The root's colour wins over the base's.
    EXPECT_EQ(shapes->colors.at("skin"), (tincture::Color{0xc0, 0x80, 0x60, 0xff}));
    // The root's path is drawn over the imported ones.
    EXPECT_EQ(shapes->paths.back().name, "visor");

    // An unknown point in a file that can be read and a file that cannot be read at all fail with
    // different messages; the second names the path as it was passed in.
    auto broken = vellum::Shapes::load(fixtures / "broken.shapes", vellum::imports::read_source);
    EXPECT_EQ(vellum_test::message(broken), "unknown point 'nowhere' referenced in 'visor'");
    auto missing = vellum::Shapes::load(fixtures / "absent.shapes", vellum::imports::read_source);
    EXPECT_EQ(vellum_test::message(missing),
              fmt::format("root file '{}' could not be loaded", (fixtures / "absent.shapes").string()));
}

} // namespace
