// The fighter scene: a stand-in fighter from a small shape document, tracked by the effect state
// along a scripted path, in six 320 × 360 frames on High (top row) and the same six on Low (bottom
// row): a dash along a curve, a charging special winding up, three spell impacts, a dodge, a fast run
// with speed lines and the vignette, and a streak special thrown while dashing. Each frame is drawn
// into an image of its own, so the vignette and the window-space layers stay inside their frame.
#include <fxgallery/scenes.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include <pictor_forms/prepared.hpp>
#include <vellum/assembly.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>

namespace fxgallery {

namespace {

namespace fx = zoomfray::fx;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::ActionKind;
using zoomfray::character::state::PointState;

// Six cells across and two down fill the 1920 by 720 canvas that the scene list gives this scene,
// so a new cell size needs that entry changed as well.
constexpr float CELL_W = 320.0f;
constexpr float CELL_H = 360.0f;
constexpr float STEP = 1.0f / 60.0f;
constexpr float ZOOM = 1.6f;
const pictor::color::Color GROUND = pictor::color::Color::rgb(0.07f, 0.065f, 0.12f);
const pictor::color::Color FLOOR = pictor::color::Color::rgb(0.16f, 0.15f, 0.24f);

// A 34 px figure, feet at the origin.
constexpr std::string_view STAND_IN = R"(# Points
foot_l -6 0
foot_r 6 0
hip 0 -14
neck 0 -26
head_r 6 -30
head_l -6 -30
crown_l -6 -38
crown_r 6 -38
hand_l -10 -18
hand_r 10 -18

# Paths
## legs
stroke 203070 4 cap round
draw M foot_l L hip L foot_r
## body
stroke 3060d0 6 cap round
draw M hip L neck
## arms
stroke 3060d0 3.5 cap round
draw M hand_l L neck L hand_r
## head
fill f0c8a0
stroke 101830 1.2
draw M head_r C head_r head_l head_l C crown_l crown_r head_r Z
)";

// The import callback answers each request with an empty optional, so no other document is pulled
// in. If the text fails to resolve, the result is an empty Shapes instead of an error, and the
// scene carries on with it.
vellum::Shapes stand_in() {
    auto shapes = vellum::imports::resolve_imports_with(
        STAND_IN, std::nullopt,
        [](const std::filesystem::path &, bool) { return std::optional<std::string>(); });
    return shapes ? std::move(*shapes) : vellum::Shapes{};
}

// One frame: the effect state after its script, the fighter as it stands at the end, and the world
// point the frame centres on.
struct Shot {
    fx::Fx state;
    Character body;
    Vector centre;
};

// The body gets empty shapes because draw_shot draws the shared figure itself. The character is
// here to feed position, velocity, mode and attack state to the effects.
Character fighter(Vector at, Vector velocity, bool grounded) {
    Character c(at, vellum::Shapes{});
    c.state.movement.transform.position = at;
    c.state.movement.movement.velocity = velocity;
    c.state.points.at(0) = grounded ? PointState{PointState::Ground{}} : PointState{PointState::Free{at}};
    return c;
}

// Runs the effect state for `steps` steps with the fighter placed by `place(step)` before each track.
void run(Shot &shot, int steps, const std::function<void(int, Character &)> &place) {
    // Ageing comes first, so track sees the fighter where it was just placed, and the last
    // placement is not aged again before drawing. Something started inside `place` at step k has
    // had steps - 1 - k updates by the end.
    for (int k = 0; k < steps; ++k) {
        shot.state.update(STEP);
        place(k, shot.body);
        shot.state.track(std::vector<fx::CharacterRef>{shot.body});
    }
}

// The whole move table holds one move, so the result does not depend on which special key the
// script sets.
fx::magic::Caster caster(std::string_view id, zoomfray::combat::special::SpecialMove move) {
    fx::magic::Caster c = fx::magic::Caster::of(id, true);
    c.special.moves.fill(move);
    return c;
}

// Writes the attack clock directly instead of playing an animation. The scripts call it after
// `run`, so no update or track comes between these values and the drawing. The 0.3 s recovery is
// written twice, and both must agree for the total to stay the sum of the three phases.
void attack(Character &c, AnimationKey key, float elapsed, float windup, float active) {
    c.animator.action = ActionKind::Attack;
    c.animator.key = key;
    c.animator.time = elapsed;
    c.animator.windup = windup;
    c.animator.active = active;
    c.animator.recovery = 0.3f;
    c.animator.total = windup + active + 0.3f;
}

Shot dash_curve(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, false), {}};
    run(shot, 18, [](int k, Character &c) {
        // The path is a circle of radius 110 through the origin, and the velocity points along its
        // tangent. At the last step, k = 17, a is 1.53, which puts the fighter at about (110,
        // -105), nearly a quarter turn on and up the screen.
        const float a = 0.09f * static_cast<float>(k);
        c.state.movement.transform.position = Vector{std::sin(a), std::cos(a) - 1.0f} * 110.0f;
        c.state.movement.movement.velocity = Vector{std::cos(a), -std::sin(a)} * 650.0f;
        c.state.dash.active = k > 2;
    });
    shot.centre = {45, -75};
    return shot;
}

Shot charging(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, true), {0, -20}};
    shot.state.magic.set_casters(std::vector{caster("gummet", zoomfray::combat::special::Strike{})});
    run(shot, 4, [](int, Character &) {});
    // Set after the run, so no update or track can change the charge before it is drawn. The
    // single entry belongs to the single fighter.
    shot.state.magic.charges = {1.0f};
    // At 0.07 s of a 0.12 s windup, the attack is still 0.05 s short of its active phase.
    attack(shot.body, AnimationKey::Special, 0.07f, 0.12f, 0.08f);
    return shot;
}

Shot impacts(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, true), {0, -20}};
    shot.state.magic.set_casters(std::vector{fx::magic::Caster::of("pip", true)});
    const std::array<Vector, 3> spots{{{-40, -30}, {35, -50}, {10, 10}}};
    run(shot, 16, [&](int k, Character &) {
        // Casts fall on steps 0, 6 and 12 with last values 1.0, 1.2 and 1.4, and have had 15, 9
        // and 3 updates by the end. The index k / 6 stays inside the three spots for runs of up to
        // 18 steps; a longer run needs more spots.
        if (k % 6 == 0) {
            shot.state.magic.cast({spots[static_cast<std::size_t>(k / 6)], fx::magic::roster_color("pip"),
                                   1.0f + 0.2f * static_cast<float>(k / 6)});
        }
    });
    return shot;
}

Shot dodging(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, true), {}};
    run(shot, 20, [](int k, Character &c) {
        // Moving 5 px a step at 60 steps a second matches the velocity of 300. The run ends at x =
        // 5, and the centre is put 30 px behind that to leave room for what trails the fighter.
        c.state.movement.transform.position = {-90.0f + 5.0f * static_cast<float>(k), 0.0f};
        c.state.movement.movement.velocity = {300, 0};
        c.mode = MovementMode::Run;
    });
    shot.state.dodging = {0.9f};
    shot.centre = shot.body.state.movement.transform.position + Vector{-30, -20};
    return shot;
}

Shot fast_run(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, true), {}};
    run(shot, 20, [](int k, Character &c) {
        // Position and velocity are separate inputs here. The fighter covers 171 px in all, less
        // than the 200 px a frame shows at this zoom, while the effects are told 1700.
        c.state.movement.transform.position = {-150.0f + 9.0f * static_cast<float>(k), 0.0f};
        c.state.movement.movement.velocity = {1700, 0};
        c.mode = MovementMode::Run;
    });
    shot.centre = shot.body.state.movement.transform.position + Vector{-50, -20};
    return shot;
}

Shot streak_special(fx::Quality q) {
    Shot shot{fx::Fx(q), fighter({0, 0}, {}, false), {}};
    shot.state.magic.set_casters(std::vector{caster("darkelf", zoomfray::combat::special::Lunge{})});
    run(shot, 16, [](int k, Character &c) {
        c.state.movement.transform.position = {-120.0f + 8.0f * static_cast<float>(k),
                                               -2.0f * static_cast<float>(k)};
        c.state.movement.movement.velocity = {480, -120};
        c.state.dash.active = true;
    });
    // Elapsed time 0.14 s lies between the end of the windup at 0.08 s and the end of the active
    // phase at 0.28 s, so the special is caught mid-strike.
    attack(shot.body, AnimationKey::SpecialSide, 0.14f, 0.08f, 0.2f);
    shot.centre = shot.body.state.movement.transform.position + Vector{-40, -20};
    return shot;
}

using Script = Shot (*)(fx::Quality);
// The order here is the column order in both rows.
constexpr std::array<Script, 6> SCRIPTS{dash_curve, charging, impacts, dodging, fast_run, streak_special};

void draw_shot(pictor::Canvas &canvas, Shot &shot, const vellum::Shapes &figure) {
    canvas.clear_rect(0, 0, CELL_W, CELL_H, GROUND);
    const Vector middle{CELL_W / 2, CELL_H / 2 + 40};
    // Maps a world point p to middle + (p - centre) * ZOOM, so the shot's centre lands at (160,
    // 220), a little below the middle of the frame.
    const kinema::transform::Transform view{middle - shot.centre * ZOOM, {ZOOM, 0.0f}};
    pictor::path::Path floor;
    // The floor is world height 0 put through the same mapping: with the centre at y = -20 it lies
    // at 220 + 32 = 252.
    const float y = middle.y + (0.0f - shot.centre.y) * ZOOM;
    floor.move_to(Vector{0, y});
    floor.line_to(Vector{CELL_W, y});
    floor.line_to(Vector{CELL_W, CELL_H});
    floor.line_to(Vector{0, CELL_H});
    floor.close();
    canvas.fill_path(floor, pictor::paint::Paint::color(FLOOR));

    const Vector feet = view.position + shot.body.state.movement.transform.position * ZOOM;
    // The figure is prepared at its base points, so it has the same pose in each shot; just its
    // position follows the body.
    auto prepared = pictor_forms::prepared::prepare(figure, figure.base_points());
    prepared.draw_at(canvas, {ZOOM, 0.0f, 0.0f, ZOOM, feet.x, feet.y}, 1.0f);

    const Character *slots[] = {&shot.body};
    shot.state.draw_world_slots(canvas, view, slots);
}

} // namespace

void draw_fighter(pictor::Canvas &canvas) {
    namespace flags = pictor::image::flags;
    const vellum::Shapes figure = stand_in();
    for (std::size_t row = 0; row < 2; ++row) {
        const fx::Quality quality = row == 0 ? fx::Quality::High : fx::Quality::Low;
        for (std::size_t i = 0; i < SCRIPTS.size(); ++i) {
            auto image = canvas.create_image(
                {std::size_t(CELL_W), std::size_t(CELL_H), flags::FLIP_Y, pictor::image::PixelFormat::Rgba8});
            // A failed image ends the scene quietly, leaving the frames drawn so far.
            if (!image) {
                return;
            }
            Shot shot = SCRIPTS[i](quality);
            canvas.set_render_target(pictor::RenderTarget::image(*image));
            draw_shot(canvas, shot, figure);
            // Drawing must go back to the screen before the fill below, or the frame would be
            // painted into its own image.
            canvas.set_render_target(pictor::RenderTarget::screen());
            const float x = static_cast<float>(i) * CELL_W;
            const float y = static_cast<float>(row) * CELL_H;
            pictor::path::Path place;
            place.rounded_rect({x, y}, {CELL_W, CELL_H}, 0.0f);
            // The image's origin and size equal those of the rectangle, so the frame is copied at
            // its own scale and not tiled.
            canvas.fill_path(place, pictor::paint::Paint::image_tint(*image, {x, y}, {CELL_W, CELL_H}, 0.0f,
                                                                     pictor::color::Color::white()));
        }
    }
}

} // namespace fxgallery
