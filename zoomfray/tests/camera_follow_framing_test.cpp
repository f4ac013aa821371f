// The follow camera's framing: extent, zoom limit, the low anchor, room ahead of a moving character,
// smoothing, and keeping points inside the view.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/utils.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::camera::Camera;
using zoomfray::camera::Framed;

constexpr Vector down{0, 256};

float extent(const Camera &camera) {
    return 1.0f / std::hypot(camera.rotor.s, camera.rotor.b);
}

Vector in_view(const Camera &camera, Vector world) {
    return zoomfray::utils::apply_transform(camera.view(), world);
}

TEST(CameraFraming, ANewCameraHasTheBaseView) {
    const Camera camera;
    EXPECT_EQ(camera.translation, (Vector{0, 0}));
    EXPECT_EQ(camera.rotor.s, 0.0052083335f);
    EXPECT_EQ(camera.rotor.b, 0.0f);
    EXPECT_EQ(camera.offset, (Vector{0, 0}));
    EXPECT_EQ(camera.radius, 192.0f);
    EXPECT_EQ(camera.layer, 0.0f);
    EXPECT_EQ(camera.perspective, 0.5f);
    EXPECT_EQ(camera.height, 1.0f);
    EXPECT_TRUE(std::isinf(camera.zoom_limit));
    EXPECT_EQ(camera.anchor, 0.25f);
}

// Standing still at (100, 50): the base extent, centred across, a quarter of the height above the
// bottom edge; a taller view keeps the same share of its height.
TEST(CameraFraming, SnapSitsAStillCharacterLowInTheFrame) {
    for (const float height : {1.0f, 1.5f}) {
        Camera camera;
        camera.height = height;
        const std::vector<Framed> one{{{100, 50}, {0, 0}}};
        camera.snap(one, down, 0, 0.5f);
        EXPECT_NEAR(extent(camera), 192.0f, 1e-3f) << height;
        const Vector seen = in_view(camera, {100, 50});
        EXPECT_NEAR(seen.x, 0.0f, 1e-6f) << height;
        EXPECT_NEAR(0.5f * height - seen.y, 0.25f * height, 1e-5f) << height;
    }
}

TEST(CameraFraming, SpreadCharactersWidenTheViewUpToTheZoomLimit) {
    const std::vector<Framed> apart{{{0, 0}, {0, 0}}, {{1000, 0}, {0, 0}}};
    Camera free;
    free.snap(apart, down, 0, 0.5f);
    EXPECT_NEAR(extent(free), 2.0f * (64.0f + 500.0f) / 0.85f, 0.01f); // 1327.06

    // Capped at 1.5 × 192 = 288, the followed positions no longer fit; contain zooms further out until
    // they span 85 % of the width, and centres them.
    Camera capped;
    capped.zoom_limit = 1.5f;
    capped.snap(apart, down, 0, 0.5f);
    EXPECT_NEAR(extent(capped), 1000.0f / 0.85f, 0.01f);
    EXPECT_NEAR(in_view(capped, {0, 0}).x, -0.425f, 1e-5f);
    EXPECT_NEAR(in_view(capped, {1000, 0}).x, 0.425f, 1e-5f);
}

// Moving at 600 px/s the framing spans one second ahead: the character sits behind the centre.
TEST(CameraFraming, AFastCharacterKeepsRoomAhead) {
    Camera camera;
    const std::vector<Framed> running{{{0, 0}, {600, 0}}};
    camera.snap(running, down, 0, 0.5f);
    const float e = 2.0f * (64.0f + 300.0f) / 0.85f;
    EXPECT_NEAR(extent(camera), e, 0.01f);
    EXPECT_NEAR(in_view(camera, {0, 0}).x, -300.0f / e, 1e-5f);
    EXPECT_NEAR(in_view(camera, {600, 0}).x, 300.0f / e, 1e-5f);
}

TEST(CameraFraming, ZoomAndOffsetSmoothAtFourPerSecond) {
    const std::vector<Framed> apart{{{0, 0}, {0, 0}}, {{1000, 0}, {0, 0}}};
    const std::vector<Framed> one{{{0, 0}, {0, 0}}};
    Camera camera;
    camera.snap(apart, down, 0, 0.5f);
    const float wide = extent(camera);
    // A quarter second halves the way in the logarithm: the geometric mean of the two extents.
    camera.follow(one, down, 0, 0.5f, 0.25f);
    EXPECT_NEAR(extent(camera), std::sqrt(wide * 192.0f), 0.01f);

    // Starting to run at 600 px/s: the offset toward the framing centre 300 px ahead goes half way.
    Camera still;
    still.snap(one, down, 0, 0.5f);
    EXPECT_NEAR(still.offset.x, 0.0f, 1e-6f);
    const std::vector<Framed> running{{{0, 0}, {600, 0}}};
    still.follow(running, down, 0, 0.5f, 0.25f);
    EXPECT_NEAR(still.offset.x, 150.0f, 1e-3f);
}

TEST(CameraFraming, WithoutCharactersOnlyLayerAndPerspectiveMove) {
    Camera camera;
    const std::vector<Framed> one{{{40, 40}, {0, 0}}};
    camera.snap(one, down, 0, 0.5f);
    const Camera before = camera;
    camera.follow({}, down, 2, 1.5f, 0.25f);
    EXPECT_EQ(camera.translation, before.translation);
    EXPECT_EQ(camera.rotor, before.rotor);
    EXPECT_EQ(camera.offset, before.offset);
    EXPECT_FLOAT_EQ(camera.layer, 1.0f); // half way from 0 to 2
    EXPECT_FLOAT_EQ(camera.perspective, 1.0f);
}

TEST(CameraFraming, SnapSettlesLayerAndPerspective) {
    Camera camera;
    const std::vector<Framed> one{{{0, 0}, {0, 0}}};
    camera.snap(one, down, 3, 0.25f);
    EXPECT_NEAR(camera.layer, 3.0f, 1e-6f);
    EXPECT_NEAR(camera.perspective, 0.25f, 1e-6f);
}

// A pane camera (a quarter of the window: half its height) in an arena with gravity sources: a fast
// character under any gravity pulls the capped view ahead, and the camera keeps the character inside
// 85 % of its own pane, one unit wide and half a unit tall, not of a unit square.
TEST(CameraFraming, APaneCameraKeepsAFastCharacterInsideItsPane) {
    struct Case {
        Vector gravity;
        Vector velocity;
    };
    const Case cases[] = {
        {down, {2000, 0}},          {down, {0, -1500}},      {{256, 0}, {0, 2400}},
        {{-180, -180}, {-900, 1700}}, {{0, -256}, {1200, 1200}}, {{90, 240}, {-2500, -300}},
    };
    for (const Case &c : cases) {
        Camera pane;
        pane.height = 0.5f;
        pane.zoom_limit = 1.5f;
        const std::vector<Framed> one{{{300, -200}, c.velocity}};
        pane.snap(one, c.gravity, 0, 0.5f);
        for (int step = 0; step < 30; ++step) {
            pane.follow(one, c.gravity, 0, 0.5f, 1.0f / 60.0f);
            const Vector seen = in_view(pane, {300, -200});
            EXPECT_LE(std::fabs(seen.x), 0.85f * 0.5f + 1e-4f) << c.velocity.x << "," << c.velocity.y;
            EXPECT_LE(std::fabs(seen.y), 0.85f * 0.25f + 1e-4f) << c.velocity.x << "," << c.velocity.y;
        }
    }
}

TEST(CameraContain, PointsAlreadyInsideChangeNothing) {
    Camera camera;
    camera.translation = {0.1f, -0.05f};
    camera.rotor = {0.004f, 0.001f};
    const Camera before = camera;
    const std::vector<Vector> inside{{0, 0}, {50, 20}, {-40, -60}};
    camera.contain(inside, {1.0f, 16.0f / 9.0f});
    EXPECT_EQ(camera.translation, before.translation);
    EXPECT_EQ(camera.rotor, before.rotor);
}

TEST(CameraContain, MovesOnlyAsFarAsNeededAndZoomsOutToFit) {
    struct Case {
        const char *name;
        std::vector<Vector> points;
        Vector aspect;
        float zoom;                   // the zoom after
        std::vector<Vector> expected; // where the points are seen after
    };
    const float z = 1.0f / 192.0f;
    const Case cases[] = {
        // 192 px right is view x 1: moved left just to the inner edge 0.85 × 0.5.
        {"one point right", {{192, 0}}, {1, 1}, z, {{0.425f, 0}}},
        // Wide aspect: the half width is 0.5 × 16/9 and the point fits without a move.
        {"wide view", {{96, 0}}, {16, 9}, z, {{0.5f, 0}}},
        // Below and left at once: both axes move to their inner edges.
        {"below left", {{-192, 192}}, {1, 1}, z, {{-0.425f, 0.425f}}},
        // Two points 1.7 view units apart: zoomed out by 2 to span the inner box, then moved into it.
        {"too wide", {{-192, 0}, {134.4f, 0}}, {1, 1}, z / 2.0f, {{-0.425f, 0}, {0.425f, 0}}},
    };
    for (const Case &c : cases) {
        Camera camera;
        camera.contain(c.points, c.aspect);
        EXPECT_NEAR(std::hypot(camera.rotor.s, camera.rotor.b), c.zoom, 1e-7f) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const Vector seen = in_view(camera, c.points[i]);
            EXPECT_NEAR(seen.x, c.expected[i].x, 1e-5f) << c.name << " point " << i;
            EXPECT_NEAR(seen.y, c.expected[i].y, 1e-5f) << c.name << " point " << i;
        }
    }
}

TEST(CameraContain, NoPointsChangeNothing) {
    Camera camera;
    camera.translation = {3, 4};
    camera.contain({}, {1, 1});
    EXPECT_EQ(camera.translation, (Vector{3, 4}));
}

} // namespace
