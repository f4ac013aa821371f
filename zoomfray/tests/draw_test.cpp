// Character and combat drawing on the recording renderer: the trail ghosts, the squash, the salto
// turn, culling, the body point dots, the layer projection, enemies, shots, syringes and dosage.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/versus/battle/status_drawing.hpp>
#include <zoomfray/world/cull.hpp>

#include "box_figure_fixture.hpp"
#include "scene_fixture.hpp"

namespace {

using quadrel::vector::Vector;
using scene_test::Box;
using scene_test::box_of;
using scene_test::Draw;
using scene_test::draws;
using scene_test::Kind;
using scene_test::solid_color;
using zoomfray::character::Character;
using zoomfray::combat::enemy::Enemy;
using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;
using zoomfray::world::view::ViewTransform;

constexpr float pi = std::numbers::pi_v<float>;

// The pose is 20 units wide and 40 tall with its origin at the feet. Under the view ten, the
// default position (64, 36) puts the feet at pixel (640, 360), and the numbers in the character
// tests start from there.
Character box_character(Vector position = {64, 36}) { return box_figure::character(position); }

// World units to pixels at 10 px per unit from the canvas origin.
const ViewTransform ten{{0, 0}, {10, 0}};

// Returns the recorded draws in paint order: the ghosts from the oldest to the newest, then the
// figure, then the point dots if show_points is set. Tests without dots can therefore take the
// figure from the back of the list.
std::vector<Draw> render(const Character &c, std::uint8_t ghosts = 6, const ViewTransform &view = ten,
                         bool show_points = false, const zoomfray::world::World &world = {}) {
    auto canvas = scene_test::make_canvas();
    c.render_with_ghosts(world, canvas, view, show_points, ghosts);
    // A count of one means that each state saved while drawing was restored again, so a transform
    // or alpha set for a ghost cannot leak into what is drawn next.
    EXPECT_EQ(canvas.state_count(), 1u);
    return draws(canvas);
}

// Element 3 of a solid color is its alpha, so this turns a list of draws into the row of opacities
// that the ghost cases spell out.
std::vector<float> alphas(const std::vector<Draw> &list) {
    std::vector<float> out;
    for (const Draw &d : list) {
        out.push_back(solid_color(d)[3]);
    }
    return out;
}

Vector middle(const Box &b) {
    return {(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2};
}

void expect_alphas(const std::vector<Draw> &list, const std::vector<float> &expected) {
    const std::vector<float> actual = alphas(list);
    // The assertion guards the indexing below. It returns from this helper only, so the calling
    // test goes on with its next case after a size mismatch.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 5e-4f) << "draw " << i;
    }
}

// The strength follows smoothstep of t = (speed - 64) / 192, held between 0 and 1, which is why
// 256 and 400 give the same list. At 120, t = 56 / 192 = 0.2917 and smoothstep gives 0.2056, so a
// slot with peak 0.1223 is drawn at 0.025.
TEST(CharacterDrawing, GhostsFadeInWithSpeedAndSpreadOverTheSlots) {
    struct Case {
        float speed;
        std::uint8_t ghosts;
        std::vector<float> alphas; // the ghosts oldest first, then the figure
    };
    // The peaks agree with 0.2 × sin²(πu / 7) for slot u: slot 1 gives 0.2 × 0.1883 = 0.0377. The
    // curve is symmetric, so slots 6, 5 and 4 repeat the values of slots 1, 2 and 3.
    const float a1 = 0.0377f, a2 = 0.1223f, a3 = 0.1901f;
    // Faint ghosts are skipped and not drawn at a tiny alpha. The cut lies between 0.0188, which
    // is left out at speed 160, and 0.0250, which is kept at speed 120. At speed 100 even the
    // strongest slot reaches just 0.1901 × 0.092 = 0.0175, so the figure stands alone.
    const Case cases[] = {
        {256, 6, {a1, a2, a3, a3, a2, a1, 1}},
        {400, 6, {a1, a2, a3, a3, a2, a1, 1}},
        {64, 6, {1}},
        {100, 6, {1}},
        // t = 0.2917: slots 5 to 2 only.
        {120, 6, {0.0250f, 0.0390f, 0.0390f, 0.0250f, 1}},
        // smoothstep 0.5: slots 6 and 1 at 0.0188 are left out.
        {160, 6, {a2 / 2, a3 / 2, a3 / 2, a2 / 2, 1}},
        {256, 3, {a1, a3, a2, 1}}, // slots 6, 4, 2
        {256, 1, {a1, 1}},         // slot 6
        {256, 0, {1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << " ghosts " << int(k.ghosts));
        Character c = box_character();
        c.state.movement.movement.velocity = {k.speed, 0};
        expect_alphas(render(c, k.ghosts), k.alphas);
    }
}

// Slot u shows the body 0.05 × u / 7 seconds ago, found by going back along the present velocity.
// No past positions are recorded, so a character that was just given a velocity already has its
// full trail.
TEST(CharacterDrawing, AGhostStandsWhereTheBodyWasAlongItsVelocity) {
    Character c = box_character({64, 36});
    c.state.movement.movement.velocity = {256, -128};
    const auto list = render(c);
    ASSERT_EQ(list.size(), 7u);
    // The figure's middle is half its 40 units above the feet, hence 200 px above y = 360.
    const Vector figure = middle(box_of(list.back().vertices));
    EXPECT_NEAR(figure.x, 640, 0.6f);
    EXPECT_NEAR(figure.y, 360 - 200, 0.6f);
    // Slot 6 is the oldest and comes first in the list. Its d is -0.0429, which puts it 109.7 px
    // to the left of the figure and, as the body is rising, 54.9 px below it.
    for (int u = 6; u >= 1; --u) {
        const float d = -0.05f * float(u) / 7.0f;
        const Vector ghost = middle(box_of(list[std::size_t(6 - u)].vertices));
        EXPECT_NEAR(ghost.x, figure.x + 10 * 256 * d, 0.6f) << "slot " << u;
        EXPECT_NEAR(ghost.y, figure.y - 10 * 128 * d, 0.6f) << "slot " << u;
    }
}

// The animation rate stretches the height and narrows the width by the same factor, keeping the
// area: 1.25 gives 400 × 1.25 = 500 and 200 / 1.25 = 160. A surface flip changes the width alone.
TEST(CharacterDrawing, TheFigureIsSquashedAboutItsFeet) {
    struct Case {
        const char *what;
        float rate;
        std::optional<float> flip_age;
        float width; // pixels at 10 px per unit
        float height;
    };
    // The flip ages fit a flip of 0.18 seconds. A quarter of the way through, the figure is seen
    // edge on but keeps 0.06 of its width, 12 px, so it never vanishes; at the half it is back to
    // the full 200.
    const Case cases[] = {
        {"at rest", 1.0f, std::nullopt, 200, 400},
        {"rate 1.25", 1.25f, std::nullopt, 160, 500},
        {"a quarter through a surface flip", 1.0f, 0.045f, 12, 400},
        {"half through a surface flip", 1.0f, 0.09f, 200, 400},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Character c = box_character();
        c.anim_rate = k.rate;
        if (k.flip_age) {
            c.surface_flip = zoomfray::character::SurfaceFlip{0, {}, {0, -1}, *k.flip_age};
        }
        const auto list = render(c);
        // The character has no velocity, so there are no ghosts and the single draw is the figure
        // itself.
        ASSERT_EQ(list.size(), 1u);
        const Box b = box_of(list[0].vertices);
        // Fills carry a fringe of one pixel around the shape.
        EXPECT_NEAR(b.max_x - b.min_x, k.width + 1, 0.6f);
        EXPECT_NEAR(b.max_y - b.min_y, k.height + 1, 0.6f);
        EXPECT_NEAR(middle(b).x, 640, 0.6f);
        // The feet are at y = 360 and half of the one-pixel fringe lies below them. The value is
        // the same for the 400 px and the 500 px figure, which shows that the scaling is anchored
        // at the feet and not at the middle.
        EXPECT_NEAR(b.max_y, 360.5f, 0.6f); // the feet stay
    }
}

// The turn eases out with time and is over at 0.125 seconds: 0.04375 is 0.35 of that, and 0.35 of
// a full turn of 2π is 0.7π. A salto that is still set after its time, as at 0.5, leaves the
// figure upright.
TEST(CharacterDrawing, ASaltoTurnsTheFigureAboutItsMiddle) {
    struct Case {
        float elapsed;
        float turn; // of the figure against the body
    };
    for (const Case k : {Case{0.04375f, -0.7f * pi}, Case{0.125f, 0.0f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(k.elapsed);
        Character c = box_character({64, 36});
        c.salto = zoomfray::character::Salto{2 * pi, k.elapsed};
        const auto list = render(c);
        ASSERT_EQ(list.size(), 1u);
        const Box b = box_of(list[0].vertices);
        // The pivot is half the standing height above the feet; the box's middle is 4 units above it.
        const float h = c.settings.stand.height;
        const Vector pivot{640, 360 - 10 * h / 2};
        // The box's middle swings on an arm of 4 units, 40 px, around the pivot. For -0.7π the
        // sine is -0.809 and the cosine -0.588, so the middle moves 32.4 px left of the pivot and
        // 23.5 px below it.
        const Vector expected{pivot.x + 40 * std::sin(k.turn), pivot.y - 40 * std::cos(k.turn)};
        EXPECT_NEAR(middle(b).x, expected.x, 0.6f);
        EXPECT_NEAR(middle(b).y, expected.y, 0.6f);
        // This is the width of the upright box around a turned 200 by 400 rectangle. At -0.7π it
        // is 200 × 0.588 + 400 × 0.809 + 1, about 442 px; without a turn it is 201.
        EXPECT_NEAR(b.max_x - b.min_x,
                    200 * std::fabs(std::cos(k.turn)) + 400 * std::fabs(std::sin(k.turn)) + 1, 0.6f);
    }
}

// A symmetric box would look the same on both sides, so the pose reaches 10 units one way and 30
// the other. The edge at x = 30 lands at 640 + 300 facing right and at 640 - 300 facing left,
// while the feet's origin stays at 640.
TEST(CharacterDrawing, FacingLeftMirrorsTheFigure) {
    Character c = box_character();
    c.animator.display_pose = {{-10, -40}, {30, -40}, {30, 0}, {-10, 0}}; // leans to +x
    const Box right = box_of(render(c)[0].vertices);
    c.air_side = zoomfray::side::Side::Left;
    const Box left = box_of(render(c)[0].vertices);
    EXPECT_NEAR(right.min_x, 640 - 100 - 0.5f, 0.6f);
    EXPECT_NEAR(left.max_x, 640 + 100 + 0.5f, 0.6f);
    EXPECT_NEAR(left.min_x, 640 - 300 - 0.5f, 0.6f);
}

// The origin may lie up to 48 + 2r pixels outside the 1280 by 720 canvas, where r is the distance
// of the farthest pose point in pixels. With r = 10 the limit is 68, so 60 px outside is still
// drawn and 70 is not. Without points r is 0 and the limit is 48.
TEST(CharacterDrawing, OnCanvasKeepsAMarginOf48PixelsAroundTheReach) {
    struct Case {
        const char *what;
        float x, y;
        std::vector<Vector> points;
        bool expected;
    };
    const Case cases[] = {
        {"40 px left, r = 0", -40, 300, {}, true},
        {"50 px left, r = 0", -50, 300, {}, false},
        {"50 px below", 600, 770, {{0, 0}}, false},
        {"60 px right with r = 10", 1340, 300, {{6, 8}}, true},
        {"70 px right with r = 10", 1350, 300, {{6, 8}}, false},
        {"a NaN point is skipped", -50, 300, {{NAN, 0}}, false},
    };
    for (const Case &k : cases) {
        auto canvas = scene_test::make_canvas();
        // The translation stands for the character's origin on the canvas, so x and y in the table
        // are pixel positions and on_canvas needs nothing but the transform and the pose.
        canvas.translate(k.x, k.y);
        EXPECT_EQ(Character::on_canvas(k.points, canvas), k.expected) << k.what;
    }
    // The margin scales with the transform: r = 10 at scale 2 reaches 40 px further.
    auto scaled = scene_test::make_canvas();
    // At 80 px outside, the unscaled limit of 48 + 2 × 10 = 68 would cull the figure, while the
    // scaled one of 48 + 2 × 20 = 88 keeps it. The translation comes before the scale, so it is
    // not doubled.
    scaled.translate(-80, 300);
    scaled.scale(2, 2);
    const std::vector<Vector> ten_units{{0, -10}};
    EXPECT_TRUE(Character::on_canvas(ten_units, scaled));
}

TEST(CharacterDrawing, CullingFollowsThePaneAndAGoneImageTarget) {
    // One pixel per unit: the box reaches r = 41.2, so the margin is 130.5 px.
    const ViewTransform one{{0, 0}, {1, 0}};
    Character c = box_character({640, 360});
    // The pane starts at x = 700, so with the margin of 130.5 px a figure is drawn from about x =
    // 569.5 on. Position 640 passes and 560 does not, although both lie on the canvas.
    const zoomfray::cull::Rect right_half{700, 0, 1280, 720};
    // The pane holds while the lambda runs. render makes its own canvas, so the limit reaches the
    // character through cull::within and not through a clip on the canvas.
    EXPECT_EQ(zoomfray::cull::within(right_half, [&] { return render(c, 6, one).size(); }), 1u);
    c.state.movement.transform.position.x = 560;
    EXPECT_EQ(zoomfray::cull::within(right_half, [&] { return render(c, 6, one).size(); }), 0u);
    // The same position is drawn once the pane's scope has ended, so within must put the former
    // limit back.
    EXPECT_EQ(render(c, 6, one).size(), 1u);

    auto canvas = scene_test::make_canvas();
    // No image was made for this id, so the target has no size to test against and nothing counts
    // as on it. At (100, 100) the same call would pass on the ordinary canvas.
    canvas.set_render_target(pictor::RenderTarget::image(pictor::image::ImageId{7, 12345}));
    canvas.translate(100, 100);
    EXPECT_FALSE(Character::on_canvas({}, canvas));
}

// The first render fills prepared, and a later render compares it with the animator's pose. Nobody
// has to announce a change: writing into display_pose is enough, as the moved corner shows.
TEST(CharacterDrawing, TheCacheIsRebuiltOnlyWhenThePoseChanges) {
    Character c = box_character();
    EXPECT_FALSE(c.prepared.has_value());
    render(c);
    ASSERT_TRUE(c.prepared.has_value());
    const auto first = c.prepared->points;
    render(c);
    EXPECT_EQ(c.prepared->points, first);
    // Moving a single corner from -10 to -12 units must count as a new pose. The left edge then
    // follows to 640 - 120 px, less half the fringe.
    c.animator.display_pose[0] = {-12, -40};
    const Box b = box_of(render(c)[0].vertices);
    EXPECT_EQ(c.prepared->points[0], (Vector{-12, -40}));
    EXPECT_NEAR(b.min_x, 640 - 120 - 0.5f, 0.6f);
}

TEST(CharacterDrawing, BodyPointDotsAreRedInTheAirAndGreenOnGround) {
    zoomfray::world::World world;
    world.layers.assign(2, {});
    // The polygon sits on layer 1, the character's own, while layer 0 stays empty; a lookup on the
    // wrong layer would lose both ground dots. Three points make three edges, the last one running
    // from (20, 10) back to (0, 0).
    world.layers[1].objects.push_back({{{0, 0}, {20, 0}, {20, 10}}, {}});
    Character c = box_character();
    c.state.layer = 1;
    using zoomfray::character::state::PointState;
    c.state.points = {
        PointState::Free{{5, 6}},
        PointState::Ground{0, 0, 0.25f, zoomfray::side::Side::Right}, // (5, 0)
        PointState::Ground{0, 2, 0.5f, zoomfray::side::Side::Right},  // the closing edge: (10, 5)
        PointState::Ground{1, 0, 0.5f, zoomfray::side::Side::Right},  // no object 1
        PointState::Ground{0, 3, 0.5f, zoomfray::side::Side::Right},  // no edge 3
    };
    // This view sends (x, y) to (100 - 2y, 50 + 2x). The free point (5, 6) therefore lands at (88,
    // 60), and the middle of the closing edge, (10, 5), at (90, 70).
    const ViewTransform view{{100, 50}, {0, 2}}; // turned a quarter, 2 px per unit
    const auto list = render(c, 6, view, true, world);
    // The two points naming an object or edge that does not exist are skipped without a dot, and
    // the valid points before them keep their order.
    ASSERT_EQ(list.size(), 4u); // the figure and three dots
    struct Dot {
        Vector at;
        std::array<float, 4> color;
    };
    const Dot dots[] = {{{100 - 12, 50 + 10}, {1, 0, 0, 1}},
                        {{100, 50 + 10}, {0, 1, 0, 1}},
                        {{100 - 10, 50 + 20}, {0, 1, 0, 1}}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Box b = box_of(list[i + 1].vertices);
        EXPECT_NEAR(middle(b).x, dots[i].at.x, 0.05f) << i;
        EXPECT_NEAR(middle(b).y, dots[i].at.y, 0.05f) << i;
        EXPECT_NEAR(b.max_x - b.min_x, 2 * 2 + 1, 0.3f) << i; // radius |q| = 2 px
        scene_test::expect_color(solid_color(list[i + 1]), dots[i].color);
    }
    // On a layer the world does not have, only the free point is drawn.
    c.state.layer = 2;
    EXPECT_EQ(render(c, 6, view, true, world).size(), 2u);
    EXPECT_EQ(render(c, 6, view, false, world).size(), 1u);
}

// Combat drawing.

zoomfray::camera::Camera camera_at_scale(float s) {
    // The rotor's 1 / s cancels the view scale s, which makes world coordinates on the viewed
    // layer equal to pixels. That holds only if the drawing call gets the same s. The perspective
    // of 0.5 shrinks things by √0.5, about 0.707, for each layer behind.
    zoomfray::camera::Camera camera;
    camera.translation = {0, 0};
    camera.rotor = {1 / s, 0}; // one pixel per world unit at view scale s
    camera.layer = 0;
    camera.perspective = 0.5f;
    return camera;
}

// The viewed layer is the camera times s: 0.1 × 720 = 72 and 0.003 × 720 = 2.16. One layer behind
// multiplies this by 0.707 and lifts it by 0.035 × 720 = 25.2 px, so y = -144 becomes -127. A
// layer in front is divided by 0.707 and not shifted.
TEST(LayerView, LayersBehindShrinkAndRiseLayersInFrontGrow) {
    zoomfray::camera::Camera camera;
    camera.translation = {0.1f, -0.2f};
    camera.rotor = {0.003f, 0.004f};
    camera.layer = 1;
    camera.perspective = 0.5f;
    const float s = 720;
    const ViewTransform same = zoomfray::scene::layer_view(camera, s, 1);
    EXPECT_FLOAT_EQ(same.translation.x, 72);
    EXPECT_FLOAT_EQ(same.translation.y, -144);
    EXPECT_FLOAT_EQ(same.rotor.s, 2.16f);
    EXPECT_FLOAT_EQ(same.rotor.b, 2.88f);
    const ViewTransform behind = zoomfray::scene::layer_view(camera, s, 2);
    const float g = std::sqrt(0.5f);
    EXPECT_NEAR(behind.scale(), g * same.scale(), 1e-5f);
    EXPECT_NEAR(behind.translation.x, g * 72, 1e-4f);
    EXPECT_NEAR(behind.translation.y, g * -144 - 0.035f * s, 1e-4f);
    const ViewTransform front = zoomfray::scene::layer_view(camera, s, 0);
    EXPECT_NEAR(front.scale(), same.scale() / g, 1e-5f);
    EXPECT_NEAR(front.translation.y, -144 / g, 1e-4f);
    // Half a layer behind gives the factor 2^-0.25 = 0.841 and half the lift, 12.6 px, so the view
    // moves smoothly while the camera changes layers.
    const ViewTransform between = zoomfray::scene::layer_view(camera, s, 1.5f);
    EXPECT_NEAR(between.translation.y, std::exp2(-0.25f) * -144 - 0.0175f * s, 1e-4f);
}

Enemy enemy(EnemyKind kind, Vector at, EnemyState state = EnemyState::Idle, float timer = 0) {
    Enemy e = Enemy::make(kind, at, 0, 1);
    // With facing false an enemy looks towards +x. It is set here so that the expected positions
    // do not depend on what make chooses.
    e.facing = false;
    e.state = state;
    e.timer = timer;
    return e;
}

// Draws the combat at one pixel per unit on layer 0. The checks after the call require that the
// saved states are balanced and the alpha is 1 again, so a fading enemy cannot tint later drawing.
std::vector<Draw> draw_combat(const zoomfray::combat::Combat &combat, float time = 0, float s = 200,
                              float viewed_layer = 0) {
    auto canvas = scene_test::make_canvas();
    zoomfray::camera::Camera camera = camera_at_scale(s);
    camera.layer = viewed_layer;
    zoomfray::combat::draw::draw(canvas, combat, camera, s, time);
    EXPECT_EQ(canvas.state_count(), 1u);
    EXPECT_EQ(canvas.state().alpha, 1.0f);
    return draws(canvas);
}

TEST(CombatDrawing, AWalkerIsShadowFeetBodyAndEye) {
    zoomfray::combat::Combat combat;
    combat.enemies.push_back(enemy(EnemyKind::Walker, {400, 300}));
    const auto list = draw_combat(combat);
    // Shadow; two feet and the body, each filled and outlined; white, pupil, glint.
    ASSERT_EQ(list.size(), 10u);
    // The order matters to the other tests: index 0 is the shadow, 1 to 4 the feet, 5 the body's
    // fill, and 7, 8 and 9 the white, pupil and glint. A part added in between moves the indices
    // they use.
    const Kind kinds[] = {Kind::Fill, Kind::Fill,   Kind::Stroke, Kind::Fill, Kind::Stroke,
                          Kind::Fill, Kind::Stroke, Kind::Fill,   Kind::Fill, Kind::Fill};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].kind, kinds[i]) << i;
    }
    scene_test::expect_color(solid_color(list[0]), {0, 0, 0, 0.18f});
    // The feet have 60 % of the body's color and 40 % of the outline's: 0.6 × 0.86 + 0.4 × 0.08 =
    // 0.548.
    scene_test::expect_color(solid_color(list[1]), {0.548f, 0.24f, 0.24f, 1});
    scene_test::expect_color(solid_color(list[2]), {0.08f, 0.06f, 0.12f, 1});
    scene_test::expect_color(solid_color(list[5]), {0.86f, 0.36f, 0.32f, 1});
    EXPECT_NEAR(scene_test::stroke_width(list[2]), 1.4f, 1e-4f);
    const Box body = box_of(list[5].vertices);
    EXPECT_NEAR(middle(body).x, 400, 0.05f);
    EXPECT_NEAR(middle(body).y, 300 - 9.9f, 0.05f);
    EXPECT_NEAR(body.max_x - body.min_x, 20 + 1, 0.1f);
}

TEST(CombatDrawing, AnEnemyOneLayerBehindIsSmallerAndHigher) {
    const float s = 200;
    zoomfray::combat::Combat combat;
    combat.enemies.push_back(enemy(EnemyKind::Walker, {400, 300}));
    const auto near = draw_combat(combat, 0, s);
    combat.enemies[0].layer = 1;
    const auto far = draw_combat(combat, 0, s);
    ASSERT_EQ(near.size(), far.size());
    const float g = std::sqrt(0.5f);
    // Shadow and body are compared. The body's middle at (400, 290.1) goes to about (282.8,
    // 198.1): 0.707 times each coordinate, with a lift of 0.035 × 200 = 7 px.
    for (std::size_t i : {0u, 5u}) {
        const Box a = box_of(near[i].vertices);
        const Box b = box_of(far[i].vertices);
        EXPECT_NEAR(middle(b).x, g * middle(a).x, 0.1f) << i;
        EXPECT_NEAR(middle(b).y, g * middle(a).y - 0.035f * s, 0.1f) << i;
        // The fringe stays one pixel at any scale, so it is taken off both widths before they are
        // compared: 20 px becomes 14.1.
        EXPECT_NEAR(b.max_x - b.min_x - 1, g * (a.max_x - a.min_x - 1), 0.15f) << i;
    }
}

TEST(CombatDrawing, AWalkerFacingBackIsTheMirrorImage) {
    zoomfray::combat::Combat combat;
    combat.enemies.push_back(enemy(EnemyKind::Walker, {400, 300}));
    combat.enemies[0].age = 0.1f; // the feet apart
    const auto forward = draw_combat(combat);
    combat.enemies[0].facing = true;
    const auto back = draw_combat(combat);
    ASSERT_EQ(forward.size(), back.size());
    // Mirroring about the enemy's x = 400 sends x to 800 - x, which swaps the left and right
    // edges: a box from 390 to 411 becomes one from 389 to 410. Matching by index also requires
    // that the parts keep their drawing order.
    for (std::size_t i = 0; i < forward.size(); ++i) {
        const Box a = box_of(forward[i].vertices);
        const Box b = box_of(back[i].vertices);
        EXPECT_NEAR(b.min_x, 800 - a.max_x, 0.05f) << i;
        EXPECT_NEAR(b.max_x, 800 - a.min_x, 0.05f) << i;
        EXPECT_NEAR(b.min_y, a.min_y, 0.05f) << i;
    }
    // The eye looks forward: its pupil lies ahead of the eye's white.
    EXPECT_GT(middle(box_of(forward[8].vertices)).x, middle(box_of(forward[7].vertices)).x);
    EXPECT_LT(middle(box_of(back[8].vertices)).x, middle(box_of(back[7].vertices)).x);
}

TEST(CombatDrawing, ADownEnemyFadesAndLaterDrawingIsNot) {
    zoomfray::combat::Combat combat;
    // With 0.25 left on its timer the enemy is half faded. Fading multiplies each part's own
    // alpha, so the shadow goes from 0.18 to 0.09 and the body from 1 to 0.5.
    combat.enemies.push_back(enemy(EnemyKind::Walker, {400, 300}, EnemyState::Down, 0.25f));
    combat.enemies.push_back(enemy(EnemyKind::Walker, {600, 300}));
    combat.shots.push_back({1, {100, 100}, {0, 0}, 0, 3, 1, 0});
    const auto list = draw_combat(combat);
    // Two walkers of 10 draws and a shot of 3 make 23. The second walker thus starts at index 10
    // with its body at 15, and the shot at 20.
    ASSERT_EQ(list.size(), 23u);
    EXPECT_NEAR(solid_color(list[5])[3], 0.5f, 1e-5f);  // the faded body
    EXPECT_NEAR(solid_color(list[0])[3], 0.09f, 1e-5f); // its shadow
    EXPECT_NEAR(solid_color(list[15])[3], 1.0f, 1e-5f); // the next one's body
    EXPECT_NEAR(solid_color(list[20])[3], 0.3f, 1e-5f); // the shot's glow
}

TEST(CombatDrawing, ShotsGlowAroundAnOutlinedCore) {
    // Seen from layer 1, a shot on layer 0 lies in front: √2 larger, not shifted.
    zoomfray::combat::Combat combat;
    combat.shots.push_back({1, {100, 100}, {0, 0}, 0, 3, 1, 0});
    const auto list = draw_combat(combat, 0, 200, 1);
    ASSERT_EQ(list.size(), 3u);
    const float g = std::sqrt(2.0f);
    const Box glow = box_of(list[0].vertices);
    const Box core = box_of(list[1].vertices);
    EXPECT_NEAR(middle(glow).x, 100 * g, 0.05f);
    EXPECT_NEAR(middle(glow).y, 100 * g, 0.05f);
    EXPECT_NEAR(middle(core).y, 100 * g, 0.05f);
    // The core is 6 units across and the glow 12, here drawn √2 larger at 8.5 and 17 px. The
    // outline's width scales with them, while the fringe stays at one pixel.
    EXPECT_NEAR(glow.max_x - glow.min_x, 12 * g + 1, 0.1f);
    EXPECT_NEAR(core.max_x - core.min_x, 6 * g + 1, 0.1f);
    scene_test::expect_color(solid_color(list[0]), {1, 0.55f, 0.2f, 0.3f});
    scene_test::expect_color(solid_color(list[1]), {1, 0.85f, 0.4f, 1});
    EXPECT_EQ(list[2].kind, Kind::Stroke);
    EXPECT_NEAR(scene_test::stroke_width(list[2]), 1.4f * g, 1e-4f);
}

// The tell runs over the last half second with p = 1 - 2 × timer. The glow's radius is 2 + 3p, its
// alpha 0.5 + 0.5p, and the barrel moves back by 2p. At 0.25, p = 0.5 gives 3.5, 0.75 and 1; at
// 0.5, p is 0 and there is no glow yet.
TEST(CombatDrawing, ATurretsTellGrowsItsMuzzleGlowAndPullsTheBarrelBack) {
    struct Case {
        float timer;
        std::optional<float> glow_radius;
        float recoil;
    };
    const Case cases[] = {
        {0.8f, std::nullopt, 0}, {0.5f, std::nullopt, 0}, {0.25f, 3.5f, 1}, {0.0f, 5.0f, 2}};
    float rest_barrel = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.timer);
        zoomfray::combat::Combat combat;
        combat.enemies.push_back(enemy(EnemyKind::Turret, {400, 300}, EnemyState::Windup, k.timer));
        const auto list = draw_combat(combat);
        // Base, barrel and dome outlined, the eye (a brow with the tell), the glow.
        ASSERT_EQ(list.size(), k.glow_radius ? 11u : 9u);
        const float barrel = box_of(list[2].vertices).min_x;
        // The first case is the barrel at rest and must stay first, since the others measure their
        // recoil against it.
        if (k.timer == 0.8f) {
            rest_barrel = barrel;
        }
        EXPECT_NEAR(barrel, rest_barrel - k.recoil, 0.02f);
        if (k.glow_radius) {
            const Box glow = box_of(list.back().vertices);
            EXPECT_NEAR(glow.max_x - glow.min_x, 2 * *k.glow_radius + 1, 0.1f);
            // The glow keeps its place 15 px ahead of the turret even when the barrel has moved
            // back.
            EXPECT_NEAR(middle(glow).x, 400 + 11 + 4, 0.05f);
            EXPECT_NEAR(solid_color(list.back())[3], 0.5f + 0.5f * (1 - 2 * k.timer), 1e-5f);
            EXPECT_EQ(list[list.size() - 2].kind, Kind::Stroke); // the angry brow
        }
    }
}

TEST(CombatDrawing, EveryKindDrawsItsPartsInOrder) {
    struct Case {
        EnemyKind kind;
        EnemyState state;
        std::size_t draws;
    };
    // The counts are written as sums of the parts, beginning with the shadow. The states matter:
    // an attacking hopper needs one draw more than an idle one.
    const Case cases[] = {
        {EnemyKind::Hopper, EnemyState::Idle, 1 + 2 + 2 + 3},
        {EnemyKind::Hopper, EnemyState::Attack, 1 + 2 + 2 + 4},
        {EnemyKind::Flyer, EnemyState::Idle, 1 + 2 + 2 + 3},
        {EnemyKind::Shield, EnemyState::Hurt, 1 + 2 + 3 + 2},
        {EnemyKind::Boss, EnemyState::Idle, 1 + 2 + 2 + 1 + 8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.kind));
        zoomfray::combat::Combat combat;
        combat.enemies.push_back(enemy(k.kind, {400, 300}, k.state, 1));
        EXPECT_EQ(draw_combat(combat, 0.3f).size(), k.draws);
    }
    // A hurt shield drops 6 px and is half clear; a flashing enemy is white.
    zoomfray::combat::Combat combat;
    combat.enemies.push_back(enemy(EnemyKind::Shield, {400, 300}, EnemyState::Hurt, 1));
    combat.enemies[0].flash = 0.1f;
    const auto hurt = draw_combat(combat);
    combat.enemies[0].state = EnemyState::Idle;
    const auto idle = draw_combat(combat);
    // Index 6 is the first draw after the shadow and the two groups of 2 and 3, so it is the same
    // part in both lists. Only the state differs between them, so the shift of 6 px comes from
    // being hurt.
    EXPECT_NEAR(box_of(hurt[6].vertices).min_y - box_of(idle[6].vertices).min_y, 6, 0.02f);
    EXPECT_NEAR(solid_color(hurt[6])[3], 0.5f, 1e-5f);
    scene_test::expect_color(solid_color(hurt[1]), {1, 1, 1, 1});
}

TEST(CombatDrawing, DebugOutlinesThePlayersBoxesAroundTheEnemies) {
    zoomfray::combat::Combat combat;
    combat.layer = 1;
    combat.hurtbox = zoomfray::combat::geometry::Rect{{100, 100}, {10, 20}, {1, 0}};
    combat.hitbox = zoomfray::combat::geometry::Rect{{150, 100}, {5, 5}, {0, 1}};
    combat.enemies.push_back(enemy(EnemyKind::Walker, {400, 300}));
    auto canvas = scene_test::make_canvas();
    const float s = 200;
    zoomfray::combat::draw::draw_debug(canvas, combat, camera_at_scale(s), s);
    const auto list = draws(canvas);
    ASSERT_EQ(list.size(), 6u);
    const std::array<std::array<float, 3>, 3> colors{{{0.2f, 0.6f, 1}, {0.2f, 0.9f, 0.3f}, {1, 0.2f, 0.2f}}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto c = colors[i];
        scene_test::expect_color(solid_color(list[2 * i]), {c[0], c[1], c[2], 0.25f});
        scene_test::expect_color(solid_color(list[2 * i + 1]), {c[0], c[1], c[2], 1});
        EXPECT_NEAR(scene_test::stroke_width(list[2 * i + 1]), 1.5f, 1e-4f);
    }
    const float g = std::sqrt(0.5f);
    const Box hurt = box_of(list[0].vertices);
    // The rectangle holds half sizes: 10 and 20 mean a box of 20 by 40, drawn at 0.707 on layer 1,
    // so about 14.1 by 28.3 px before the fringe.
    EXPECT_NEAR(hurt.max_x - hurt.min_x, 20 * g + 1, 0.05f);
    EXPECT_NEAR(hurt.max_y - hurt.min_y, 40 * g + 1, 0.05f);
    const Box body = box_of(list[2].vertices); // standing on its feet, on layer 0
    EXPECT_NEAR(body.min_x, 390 - 0.5f, 0.05f);
    EXPECT_NEAR(body.max_y, 300 + 0.5f, 0.05f);
    EXPECT_NEAR(body.min_y, 282 - 0.5f, 0.05f);
}

TEST(CombatDrawing, ASyringePointsAlongItsFlight) {
    struct Case {
        Vector velocity;
        Vector needle; // unit direction from the barrel to the needle
    };
    // Without a velocity there is no direction to take, and the syringe points to +x. The 1e-8
    // case shows that a tiny speed is treated the same way. The other cases lie along an axis, so
    // lengths can be read from boxes.
    for (const Case k :
         {Case{{0, 0}, {1, 0}}, Case{{1e-8f, 0}, {1, 0}}, Case{{0, 50}, {0, 1}}, Case{{-30, 0}, {-1, 0}}}) {
        SCOPED_TRACE(testing::Message() << k.velocity.x << "," << k.velocity.y);
        zoomfray::versus::battle::status::Syringe syringe;
        syringe.position = {400, 300};
        syringe.velocity = k.velocity;
        syringe.radius = 5;
        auto canvas = scene_test::make_canvas();
        const float s = 200;
        zoomfray::combat::draw::draw_syringe(canvas, camera_at_scale(s), s, syringe);
        const auto list = draws(canvas);
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0].kind, Kind::Stroke);
        EXPECT_NEAR(scene_test::stroke_width(list[0]), 1.5f, 1e-4f); // 0.3 × u
        // Plunger and needle reach from a = −2.2 to 2.2 along the flight; the barrel is 2.4 long,
        // the dose ahead of its middle.
        const Box ends = box_of(list[0].vertices);
        const Box barrel = box_of(list[1].vertices);
        const Box dose = box_of(list[2].vertices);
        // One of the two components is 0 and the other 1 in size, so the sum picks the box's side
        // along the flight. With a unit of 5 px, from -2.2 to 2.2 is 22 px.
        const float along_ends = std::fabs(k.needle.x) * (ends.max_x - ends.min_x) +
                                 std::fabs(k.needle.y) * (ends.max_y - ends.min_y);
        EXPECT_NEAR(along_ends, 22 + 1, 0.3f); // butt ends carry the fringe too
        const Vector barrel_mid = middle(barrel);
        EXPECT_NEAR(barrel_mid.x, 400 - 1 * k.needle.x, 0.05f); // a = −0.2
        EXPECT_NEAR(barrel_mid.y, 300 - 1 * k.needle.y, 0.05f);
        EXPECT_NEAR(middle(dose).x, 400 - 0.5f * k.needle.x, 0.05f); // a = −0.1
        scene_test::expect_color(solid_color(list[1]), {0.82f, 0.97f, 0.9f, 0.95f});
        scene_test::expect_color(solid_color(list[2]), {0.3f, 0.9f, 0.45f, 1});
        EXPECT_NEAR(scene_test::stroke_width(list[3]), 1.0f, 1e-4f); // max(0.2 × u, 1)
    }
}

TEST(CombatDrawing, TheDosageGlowIsAtLeastAsStrongAsAt04) {
    const float s = 200;
    // The alpha is 0.3 × max(ratio, 0.4), so 0.2 and 0.4 both give 0.12 and a small dose remains
    // visible.
    for (const auto &[ratio, alpha] : {std::pair{0.2f, 0.12f}, {0.4f, 0.12f}, {0.7f, 0.21f}, {1.0f, 0.3f}}) {
        SCOPED_TRACE(ratio);
        auto canvas = scene_test::make_canvas();
        zoomfray::combat::draw::draw_dosage(canvas, camera_at_scale(s), s, 0, {400, 300}, ratio);
        const auto list = draws(canvas);
        ASSERT_EQ(list.size(), 3u);
        scene_test::expect_color(solid_color(list[0]), {0.3f, 0.9f, 0.45f, alpha});
        const Box glow = box_of(list[0].vertices);
        EXPECT_NEAR(middle(glow).y, 300 - 16, 0.05f);
        // The pulse uses the ratio itself, not the raised one. At 0.2 the sine of 4.8 is -0.996,
        // which gives a radius of 14 px; at 0.4 it is 16.5 px, although both have the same alpha.
        EXPECT_NEAR(glow.max_y - glow.min_y, 2 * (0.85f + 0.15f * std::sin(24 * ratio)) * 20 + 1, 0.1f);
        const Box plus = box_of(list[1].vertices);
        EXPECT_NEAR(middle(plus).x, 400, 0.05f);
        EXPECT_NEAR(middle(plus).y, 300 - 39, 0.05f);
        EXPECT_NEAR(plus.max_x - plus.min_x, 5.2f + 1, 0.1f);
    }
}

} // namespace
