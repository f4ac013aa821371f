/*
 * Checks the rectangle and frame arithmetic used in combat. A Rect is a centre, two half extents
 * and an axis; overlap and contact both work along that axis and its perpendicular. A Frame holds
 * a forward and a rise direction, built against gravity, and converts points between world and
 * local coordinates. Standing rectangles join the two, taking their axis and upward direction from
 * a frame.
 */
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/geometry.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using zoomfray::combat::frame::Frame;
using zoomfray::combat::frame::pull;
using zoomfray::combat::frame::Vector;
using zoomfray::combat::geometry::Rect;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

void expect_near(Vector got, Vector want, const std::string &what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// Takes half extents, so box(10, 0, 5, 5) spans x from 5 to 15.
Rect box(float x, float y, float half_x, float half_y, Vector axis = {1.0f, 0.0f}) {
    return Rect{{x, y}, {half_x, half_y}, axis};
}

TEST(CombatRect, OverlapCountsTouchingEdgesAndNoGap) {
    const Vector diagonal{std::sqrt(0.5f), std::sqrt(0.5f)};
    struct Case {
        const char *name;
        Rect a;
        Rect b;
        bool overlaps;
    };
    // The diamond reaches 7.07 and the box 5, so they meet up to a centre distance of 12.07: 12.5
    // is apart, 12.0 is not. At (2.3, 2.3) the box's axes see 2.3 against a reach of 2.41, an
    // overlap, while the diamond's axis sees 3.25 against 2.41, a gap. Comparisons with NaN are
    // false, so a check that only looks for a gap would report an overlap there.
    const std::vector<Case> cases{
        {"edges touch side by side", box(0, 0, 5, 5), box(10, 0, 5, 5), true},
        {"edges touch one above the other", box(0, 0, 5, 5), box(0, -10, 5, 5), true},
        {"gap of 0.001 sideways", box(0, 0, 5, 5), box(10.001f, 0, 5, 5), false},
        {"gap of 0.001 above", box(0, 0, 5, 5), box(0, -10.001f, 5, 5), false},
        {"itself", box(3, 4, 2, 1), box(3, 4, 2, 1), true},
        {"one inside the other", box(0, 0, 10, 10), box(1, 1, 1, 1), true},
        // A diamond whose corner (7.07 from its centre) points at a box's side.
        {"diamond short of a side", box(0, 0, 5, 5, diagonal), box(12.5f, 0, 5, 5), false},
        {"diamond corner reaching in", box(0, 0, 5, 5, diagonal), box(12.0f, 0, 5, 5), true},
        // Beside a box's corner only the diamond's own axes see the gap.
        {"diamond beside a corner", box(0, 0, 1, 1), box(2.3f, 2.3f, 1, 1, diagonal), false},
        {"diamond touching a corner", box(0, 0, 1, 1), box(1.6f, 1.6f, 1, 1, diagonal), true},
        {"a NaN centre is apart", box(nan, 0, 5, 5), box(0, 0, 5, 5), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.overlaps) << c.name;
        // Swapping the two catches a test that tries the axes of just one rectangle.
        EXPECT_EQ(c.b.overlaps(c.a), c.overlaps) << c.name << " (swapped)";
    }
}

TEST(CombatRect, ContactIsThePointInsideAndTheEdgeMiddleFarAlongTheAxis) {
    const Vector axis{0.6f, 0.8f};
    const Rect turned{{10.0f, 20.0f}, {4.0f, 2.0f}, axis};
    const Vector inside{10.5f, 20.5f};
    EXPECT_EQ(turned.contact(inside), inside);
    // The offset of 1000 is clamped to the half extent 4, giving (12.4, 23.2).
    expect_near(turned.contact(Vector{10.0f, 20.0f} + axis * 1000.0f), Vector{10.0f, 20.0f} + axis * 4.0f,
                "far along the axis");
    expect_near(turned.contact(Vector{10.0f, 20.0f} - axis * 1000.0f), Vector{10.0f, 20.0f} - axis * 4.0f,
                "far against the axis");
    // Across the axis, the perpendicular (axis.y, -axis.x) bounds the second extent.
    expect_near(turned.contact(Vector{10.0f, 20.0f} + turned.perp() * 50.0f),
                Vector{10.0f, 20.0f} + turned.perp() * 2.0f, "far across");
    // A corner: clamped on both extents.
    expect_near(box(0, 0, 3, 2).contact({100.0f, -100.0f}), {3.0f, -2.0f}, "corner");
}

TEST(CombatRect, ContactTreatsNegativeOrNaNHalvesAsZero) {
    // A negative half would put a clamp's lower bound above its upper one, and a NaN half would
    // spread into the result. Counted as zero, both halves collapse to the centre here; below,
    // only the second does, leaving x = 5 + 2.
    const Rect broken{{5.0f, 6.0f}, {-3.0f, nan}, {1.0f, 0.0f}};
    EXPECT_EQ(broken.contact({100.0f, 100.0f}), (Vector{5.0f, 6.0f}));
    const Rect flat{{5.0f, 6.0f}, {2.0f, -1.0f}, {1.0f, 0.0f}};
    EXPECT_EQ(flat.contact({100.0f, 100.0f}), (Vector{7.0f, 6.0f}));
}

TEST(CombatRect, StandingRectangleRisesFromItsPosition) {
    // The size is the full width and height: the halves are 6 and 16, and the centre lies 16 along
    // the rise, at y = 50 - 16 = 34.
    const Rect upright = Rect::standing({10.0f, 50.0f}, {12.0f, 32.0f}, Frame::identity());
    EXPECT_EQ(upright, (Rect{{10.0f, 34.0f}, {6.0f, 16.0f}, {1.0f, 0.0f}}));
    // Gravity towards +x: rise points to -x, forward down the screen.
    const Rect sideways = Rect::standing({0.0f, 0.0f}, {12.0f, 32.0f}, Frame::against({1.0f, 0.0f}));
    expect_near(sideways.center, {-16.0f, 0.0f}, "centre");
    expect_near(sideways.axis, {0.0f, -1.0f}, "axis");
}

TEST(CombatFrame, IdentityPassesPointsThroughUntouched) {
    const Frame identity = Frame::identity();
    // Through the arithmetic, -0 would turn into +0 and a NaN y would spoil x.
    for (const Vector p : {Vector{-0.0f, 5.0f}, Vector{3.0f, nan}, Vector{1e30f, -1e-30f}}) {
        const Vector local = identity.local(p);
        const Vector world = identity.world(p);
        // The sign bit is compared as well because -0 and +0 are equal to EXPECT_EQ.
        EXPECT_EQ(std::signbit(local.x), std::signbit(p.x));
        EXPECT_EQ(local.x, p.x);
        EXPECT_EQ(std::signbit(world.x), std::signbit(p.x));
        EXPECT_EQ(world.x, p.x);
        EXPECT_EQ(std::isnan(local.y), std::isnan(p.y));
    }
    // Frame::against of a plain downward pull is the identity, so it takes the shortcut too.
    EXPECT_TRUE(Frame::against({0.0f, 256.0f}).is_identity());
    // The identity's rise is (0, -1), as y grows downwards; a rise of (0, 1) is a flipped frame.
    EXPECT_FALSE((Frame{{1.0f, 0.0f}, {0.0f, 1.0f}}).is_identity());
}

TEST(CombatFrame, LocalUndoesWorldForFramesAgainstGravity) {
    for (const Vector g :
         {Vector{1.0f, 0.0f}, Vector{-3.0f, 4.0f}, Vector{0.2f, -7.0f}, Vector{0.0f, -1.0f}}) {
        // The pull need not have unit length: (-3, 4) gives the rise (0.6, -0.8). The round trips
        // hold only if the frame's axes are unit length and perpendicular.
        const Frame frame = Frame::against(g);
        for (const Vector p : {Vector{10.0f, -20.0f}, Vector{-0.5f, 3.25f}}) {
            expect_near(frame.local(frame.world(p)), p, "local of world");
            expect_near(frame.world(frame.local(p)), p, "world of local");
        }
        // Local y runs along gravity: a point one unit down the pull is local (0, 1).
        expect_near(frame.local(pull(g)), {0.0f, 1.0f}, "down is +y");
    }
}

TEST(CombatFrame, AgainstAShortVectorIsTheIdentityAndPullIsZero) {
    for (const Vector g : {Vector{0.0f, 0.0f}, Vector{1.1920929e-7f, 0.0f}, Vector{-1e-8f, 1e-8f}}) {
        // Vectors this short have no usable direction, and normalising zero would give NaN. The
        // frame falls back to a valid orientation, while the pull reports none.
        EXPECT_EQ(Frame::against(g), Frame::identity());
        EXPECT_EQ(pull(g), (Vector{0.0f, 0.0f}));
    }
    const Frame sideways = Frame::against({2.0f, 0.0f});
    EXPECT_EQ(sideways.forward, (Vector{0.0f, -1.0f}));
    EXPECT_EQ(sideways.rise, (Vector{-1.0f, 0.0f}));
    expect_near(pull({3.0f, -4.0f}), {0.6f, -0.8f}, "pull");
}

TEST(CombatFrame, ComponentsAndReplacedComponents) {
    const Frame frame = Frame::against({-3.0f, 4.0f}); // forward (0.8, 0.6), rise (0.6, -0.8)
    const Vector v{10.0f, 5.0f};
    // Forward gives 0.8 * 10 + 0.6 * 5 = 11 and rise 0.6 * 10 - 0.8 * 5 = 2. The second component
    // is positive against gravity, unlike local y. Replacing one component below must leave the
    // other at its value here.
    const Vector c = frame.along(v);
    expect_near(c, {11.0f, 2.0f}, "along");
    expect_near(frame.vector(c), v, "vector of along");
    expect_near(frame.along(frame.with_forward(v, -4.0f)), {-4.0f, 2.0f}, "with_forward");
    expect_near(frame.along(frame.with_rise(v, 9.0f)), {11.0f, 9.0f}, "with_rise");
}

} // namespace
