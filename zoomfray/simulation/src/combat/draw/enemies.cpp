// Enemies in their layer's view and their own frame, then the enemy shots.
#include <algorithm>
#include <array>
#include <cmath>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>

namespace zoomfray::combat::draw {

namespace {

using enemy::Enemy;
using enemy::EnemyKind;
using enemy::EnemyState;

// Draws the enemies and then the shots over them. For an enemy, draw_enemy sets the canvas to its
// layer and frame, works out the windup tell and the colour, and passes a Body to draw_parts,
// which works in local pixels with the feet at the origin. Shots skip that local frame: their
// centre goes through the view and their radii are scaled by hand. This table is indexed by the
// kind's value, so its rows must keep the order of the kinds.
constexpr std::array<Color, enemy::kind_count> base_colors{{
    {0.86f, 0.36f, 0.32f, 1.0f}, // Walker
    {0.44f, 0.78f, 0.36f, 1.0f}, // Hopper
    {0.42f, 0.56f, 0.92f, 1.0f}, // Flyer
    {0.62f, 0.58f, 0.66f, 1.0f}, // Turret
    {0.66f, 0.42f, 0.78f, 1.0f}, // Shield
    {0.3f, 0.2f, 0.36f, 1.0f},   // Boss
}};
constexpr Color tell_color{1.0f, 0.95f, 0.6f, 1.0f};

// The parts of one enemy in its local frame (world pixels, y down, x times the facing sign m).
struct Body {
    // Borrowed for the drawing of one enemy; a Body must not outlive the canvas.
    pictor::Canvas &canvas;
    // Either 1 or -1; it multiplies local x, so the shapes are written once, for an enemy facing
    // positive x.
    float m;

    // An ellipse added to a path, its centre mirrored.
    void ellipse(pictor::path::Path &path, float x, float y, float rx, float ry) const {
        path.ellipse(Vector{m * x, y}, Vector{rx, ry});
    }
    // A rounded rectangle given by its corner nearest negative x and y before mirroring.
    void rounded(pictor::path::Path &path, float x, float y, float w, float h, float r) const {
        // A mirrored rectangle starts at its former far edge. With x = -10 and w = 17 it spans -10
        // to 7, and mirrored it starts at -(−10 + 17) = -7 and spans -7 to 10.
        const float left = m > 0.0f ? x : -(x + w);
        path.rounded_rect(Vector{left, y}, Vector{w, h}, r);
    }
    void outlined_ellipse(float x, float y, float rx, float ry, Color color) const {
        pictor::path::Path path;
        ellipse(path, x, y, rx, ry);
        fill(canvas, path, color, 1.0f);
    }
    // Leaves out the ink outline, for wings, glows and the boss's belly.
    void plain_ellipse(float x, float y, float rx, float ry, Color color) const {
        pictor::path::Path path;
        ellipse(path, x, y, rx, ry);
        canvas.fill_path(path, pictor::paint::Paint::color(color));
    }
    void outlined_rounded(float x, float y, float w, float h, float r, Color color) const {
        pictor::path::Path path;
        rounded(path, x, y, w, h, r);
        fill(canvas, path, color, 1.0f);
    }
    // Puts the shared shadow and eye steps at the feet with scale 1. They apply the mirror
    // themselves, so the offsets given to eye_at stay unmirrored.
    Anchor anchor() const { return {{0.0f, 0.0f}, 1.0f, m}; }
    void shadow_of(float width) const { shadow(canvas, anchor(), width); }
    void eye_at(float x, float y, float r, bool angry) const { eye(canvas, anchor(), {x, y}, r, angry); }
};

// 1 − min(2·timer, 1) during a windup, 0 otherwise.
float tell_of(const Enemy &e) {
    // The tell stays 0 until half a second is left and then climbs towards 1: a timer of 0.55
    // gives 0, and 0.25 gives 0.5.
    return e.state == EnemyState::Windup ? 1.0f - std::min(2.0f * e.timer, 1.0f) : 0.0f;
}

// The hit flash wins over the windup pulse, and the pulse wins over the base colour. The kind must
// already be checked, since it indexes the table.
Color color_of(const Enemy &e, float tell, float time) {
    if (e.flash > 0.0f) {
        return Color::white();
    }
    const Color base = base_colors[static_cast<std::size_t>(e.kind)];
    if (tell > 0.0f) {
        // The sine is first moved into 0 to 1, so the blend swings between 0.25 and 0.7 and never
        // reaches the full tell colour.
        const float pulse = std::clamp(0.25f + 0.45f * (0.5f + 0.5f * std::sin(30.0f * time)), 0.0f, 1.0f);
        return mix(base, tell_color, pulse);
    }
    return base;
}

// Paints one kind from back to front, so the order of calls in a case decides what covers what.
// Negative y is up from the feet, and most sizes are fractions of the kind's width and height, so
// they follow the kind table.
void draw_parts(const Body &body, const Enemy &e, Color color, float tell, bool angry, float time) {
    const float w = e.info().width;
    const float h = e.info().height;
    const float b = std::sin(8.0f * e.age);
    switch (e.kind) {
    case EnemyKind::Walker: {
        body.shadow_of(w);
        // The feet swing against each other: as step runs from -3 to 3, one moves from -8 to -2
        // and the other from 8 to 2.
        const float step = 3.0f * std::sin(10.0f * e.age);
        const Color foot = mix(color, ink, 0.4f);
        body.outlined_ellipse(step - 5.0f, -2.0f, 4.0f, 2.5f, foot);
        body.outlined_ellipse(5.0f - step, -2.0f, 4.0f, 2.5f, foot);
        // The centre sits slightly higher than the radius, which leaves room for the feet. At
        // height 18 the body spans about 1.3 to 18.5 above the ground, before the bob of half a
        // pixel.
        body.outlined_ellipse(0.0f, -0.55f * h + 0.5f * b, 0.5f * w, 0.48f * h, color);
        body.eye_at(4.0f, -0.62f * h + 0.5f * b, 3.2f, angry);
        break;
    }
    case EnemyKind::Hopper: {
        body.shadow_of(w);
        // Stretch factor: squashed while winding up, drawn out in the leap, and otherwise
        // breathing by five percent.
        const float q = e.state == EnemyState::Windup   ? 0.7f
                        : e.state == EnemyState::Attack ? 1.2f
                                                        : 1.0f + 0.05f * b;
        const float tall = h * q;
        // Dividing the width by the root of q widens a squashed body, and centring at half of tall
        // keeps its underside on the ground. In a windup q = 0.7 makes a height of 16 into 11.2
        // and a half width of 8.8 into about 10.5.
        body.outlined_ellipse(0.0f, -0.5f * tall, 0.55f * w / std::sqrt(q), 0.5f * tall, color);
        pictor::path::Path ears;
        body.ellipse(ears, -3.0f, -3.0f - tall, 2.0f, 4.5f);
        body.ellipse(ears, 3.0f, -2.0f - tall, 2.0f, 4.5f);
        fill(body.canvas, ears, color, 1.0f);
        body.eye_at(3.0f, -0.62f * tall, 2.8f, angry);
        break;
    }
    case EnemyKind::Flyer:
        // The absolute sine folds the wings in and out, and the added 1 keeps them from vanishing.
        // It runs on the shared time, not the age, so all flyers beat together.
        body.plain_ellipse(0.0f, -3.0f - h, 0.6f * w * std::fabs(std::sin(40.0f * time)) + 1.0f, 1.2f,
                           {0.9f, 0.95f, 1.0f, 0.8f});
        body.outlined_ellipse(0.0f, -0.5f * h, 0.5f * w, 0.45f * h, color);
        body.outlined_ellipse(-0.5f * w, -0.4f * h, 3.0f, 2.0f, mix(color, ink, 0.3f));
        body.eye_at(3.0f, -0.5f * h, 3.4f, angry);
        break;
    case EnemyKind::Turret:
        body.outlined_rounded(-0.5f * w, -0.45f * h, w, 0.45f * h, 3.0f, mix(color, ink, 0.25f));
        // The barrel draws back by up to 2 pixels as the tell grows.
        body.outlined_rounded(2.0f - 2.0f * tell, -0.78f * h, 0.55f * w, 6.0f, 3.0f, mix(color, ink, 0.45f));
        body.outlined_ellipse(0.0f, -0.6f * h, 0.4f * w, 0.32f * h, color);
        body.eye_at(2.0f, -0.62f * h, 3.0f, angry);
        if (tell > 0.0f) {
            // The muzzle glow grows from radius 2 towards 5 and turns opaque as the shot nears.
            // Its centre is 3 below the barrel's top edge, half of the barrel's height of 6.
            const float r = 2.0f + 3.0f * tell;
            body.plain_ellipse(0.55f * w + 4.0f, -0.78f * h + 3.0f, r, r,
                               {1.0f, 0.7f, 0.3f, 0.5f + 0.5f * tell});
        }
        break;
    case EnemyKind::Shield: {
        body.shadow_of(w);
        body.outlined_rounded(-0.5f * w, -h, 0.85f * w, h, 9.0f, color);
        body.eye_at(2.0f, -0.72f * h, 3.4f, angry);
        const bool hurt = e.state == EnemyState::Hurt;
        // The plate drops and turns half transparent in the Hurt state, the same state in which
        // take_hit stops blocking.
        body.outlined_rounded(0.3f * w, -0.9f * h + (hurt ? 6.0f : 0.0f), 7.0f, 0.8f * h, 3.5f,
                              {0.78f, 0.8f, 0.86f, hurt ? 0.5f : 1.0f});
        break;
    }
    case EnemyKind::Boss: {
        body.shadow_of(w);
        // Centre and radius take the same factor, so the body swells upwards while its underside
        // stays on the ground.
        const float breath = 1.0f + 0.03f * std::sin(3.0f * e.age);
        pictor::path::Path horns;
        body.ellipse(horns, -0.3f * w, -1.02f * h, 5.0f, 10.0f);
        body.ellipse(horns, 0.3f * w, -1.02f * h, 5.0f, 10.0f);
        fill(body.canvas, horns, {0.95f, 0.85f, 0.7f, 1.0f}, 1.0f);
        body.outlined_ellipse(0.0f, -0.5f * h * breath, 0.5f * w, 0.5f * h * breath, color);
        body.plain_ellipse(0.08f * w, -0.35f * h, 0.3f * w, 0.28f * h, mix(color, Color::white(), 0.35f));
        body.eye_at(-4.0f, -0.7f * h, 5.5f, true);
        body.eye_at(12.0f, -0.68f * h, 5.5f, true);
        break;
    }
    }
}

void draw_enemy(pictor::Canvas &canvas, const Enemy &e, const camera::Camera &camera, float s, float time) {
    // Must come before color_of and draw_parts, which index tables by kind.
    if (static_cast<std::size_t>(e.kind) >= enemy::kind_count) {
        return;
    }
    canvas.save();
    canvas.set_transform(scene::layer_view(camera, s, static_cast<float>(e.layer)).affine());
    const frame::Frame &f = e.frame;
    // Local x runs along forward and local y against rise, with the origin at the enemy's
    // position. For forward (1, 0) and rise (0, -1) the axes are unchanged.
    canvas.set_transform({f.forward.x, f.forward.y, -f.rise.x, -f.rise.y, e.position.x, e.position.y});
    const float tell = tell_of(e);
    const Color color = color_of(e, tell, time);
    if (e.state == EnemyState::Down) {
        // The fade follows the down timer: 0.5 is opaque, 0.25 is half, and a timer below zero is
        // held at invisible.
        canvas.set_global_alpha(std::clamp(2.0f * e.timer, 0.0f, 1.0f));
    }
    const bool angry = e.state == EnemyState::Attack || tell > 0.0f;
    draw_parts(Body{canvas, e.facing ? -1.0f : 1.0f}, e, color, tell, angry, time);
    canvas.set_global_alpha(1.0f);
    canvas.restore();
}

void draw_shot(pictor::Canvas &canvas, const Projectile &shot, const camera::Camera &camera, float s) {
    const world::view::ViewTransform view = scene::layer_view(camera, s, static_cast<float>(shot.layer));
    const Vector p = view.apply(shot.position);
    const float k = view.scale();
    pictor::path::Path glow;
    // The glow has twice the core's radius and goes first so the core covers its middle. A radius
    // of 4 at scale 2 gives a glow of 16 and a core of 8.
    glow.ellipse(p, Vector{2.0f * shot.radius * k, 2.0f * shot.radius * k});
    canvas.fill_path(glow, pictor::paint::Paint::color({1.0f, 0.55f, 0.2f, 0.3f}));
    pictor::path::Path core;
    core.ellipse(p, Vector{shot.radius * k, shot.radius * k});
    fill(canvas, core, {1.0f, 0.85f, 0.4f, 1.0f}, k);
}

} // namespace

void draw(pictor::Canvas &canvas, const Combat &combat, const camera::Camera &camera, float s, float time) {
    for (const Enemy &e : combat.enemies) {
        draw_enemy(canvas, e, camera, s, time);
    }
    for (const Projectile &shot : combat.shots) {
        draw_shot(canvas, shot, camera, s);
    }
}

} // namespace zoomfray::combat::draw
