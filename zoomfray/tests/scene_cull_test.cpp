/*
 * Tests the rectangle a canvas can be drawn to, which starts as the whole target and narrows while
 * a pane's callback runs, and the helpers that bound points and compare rectangles.
 */
#include <gtest/gtest.h>
#include <limits>
#include <zoomfray/world/cull.hpp>

#include "scene_fixture.hpp"

using zoomfray::cull::Rect;
namespace cull = zoomfray::cull;

TEST(Cull, ReachIsTheTargetOutsideEveryPane) {
    auto canvas = scene_test::make_canvas(1280, 720);
    EXPECT_EQ(cull::reach(canvas), (Rect{0, 0, 1280, 720}));
}

TEST(Cull, PanesClipToTheTargetAndNestedPanesRestore) {
    auto canvas = scene_test::make_canvas(1280, 720);
    // The pane sticks out of the target on the left and below, so -50 becomes 0 and 900 becomes
    // 720. The callback's 7 must come back as the call's own value.
    const int result = cull::within(Rect{-50, 100, 700, 900}, [&] {
        EXPECT_EQ(cull::reach(canvas), (Rect{0, 100, 700, 720}));
        cull::within(Rect{10, 20, 30, 40}, [&] { EXPECT_EQ(cull::reach(canvas), (Rect{10, 20, 30, 40})); });
        EXPECT_EQ(cull::reach(canvas), (Rect{0, 100, 700, 720}));
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(cull::reach(canvas), (Rect{0, 0, 1280, 720}));
}

TEST(Cull, ReachOfAnImageTargetThatIsGoneIsEmpty) {
    auto canvas = scene_test::make_canvas(1280, 720);
    canvas.set_render_target(pictor::RenderTarget::image(pictor::image::ImageId{7, 99}));
    EXPECT_EQ(cull::reach(canvas), (Rect{0, 0, 0, 0}));
}

TEST(Cull, AroundSkipsNaNAndOverlapCountsTouching) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN drops out alone, not with its point: -1 still sets the left edge and 9 the bottom one.
    EXPECT_EQ(cull::around({{{3, 4}, {-1, nan}, {nan, 9}, {2, -5}}}), (Rect{-1, -5, 3, 9}));
    EXPECT_TRUE(cull::overlaps(Rect{0, 0, 10, 10}, Rect{10, 10, 20, 20}));
    EXPECT_FALSE(cull::overlaps(Rect{0, 0, 10, 10}, Rect{10.001f, 0, 20, 20}));
    EXPECT_FALSE(cull::overlaps(Rect{0, 0, 10, 10}, Rect{0, -5, 10, -0.001f}));
}
