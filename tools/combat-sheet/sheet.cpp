// The combat sheet: fighters with trail ghosts, enemies by kind and state, and the status shapes.
#include <combat_sheet/sheet.hpp>

#include <array>
#include <optional>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <pictor/text/settings.hpp>
#include <pictor/text/textlayout.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/versus/battle/status.hpp>
#include <zoomfray/versus/battle/status_drawing.hpp>

namespace combat_sheet {

namespace {

using pictor::color::Color;
using quadrel::vector::Vector;
using zoomfray::character::Character;

// Both grids have to fit in this width: the fighters need 180 + 4 × 200 = 980 and the enemies 180
// + 6 × 136 = 996, so wider columns need a wider sheet.
constexpr float width = 1000.0f;
constexpr float label_width = 180.0f;
constexpr float header = 36.0f;
constexpr float fighter_row = 120.0f;
constexpr float fighter_column = 200.0f;
constexpr float fighter_zoom = 2.5f;
constexpr std::array<float, 3> run_speeds{64.0f, 160.0f, 256.0f};
constexpr float enemy_row = 140.0f;
constexpr float enemy_column = 136.0f;
constexpr float enemy_zoom = 1.6f;
constexpr std::array<EnemyState, 4> enemy_states{EnemyState::Idle, EnemyState::Windup, EnemyState::Hurt,
                                                 EnemyState::Down};
// Matched to enemy_states by index: draw_enemies labels row s with state_names[s], so the two
// lists must keep one order.
constexpr std::array<const char *, 4> state_names{"Idle", "Windup", "Hurt", "Down"};
// The index is cast to EnemyKind in draw_enemies, so the order here has to follow the enumerators;
// otherwise a column would carry another kind's name.
constexpr std::array<const char *, 6> kind_names{"Walker", "Hopper", "Flyer", "Turret", "Shield", "Boss"};
constexpr float status_row = 190.0f;

// The section tops are chained, so a longer roster pushes the later sections down. With 2 rows
// this gives 36 + 120 × 2 + 10 = 286, and status_top then gives 286 + 36 + 140 × 4 + 10 = 892.
float enemies_top(std::size_t rows) {
    return header + fighter_row * static_cast<float>(rows) + 10.0f;
}
float status_top(std::size_t rows) {
    return enemies_top(rows) + header + enemy_row * static_cast<float>(enemy_states.size()) + 10.0f;
}

// A camera that puts the world origin at a canvas point, `zoom` pixels per unit, at view scale 1.
zoomfray::camera::Camera camera_at(Vector origin, float zoom) {
    zoomfray::camera::Camera camera;
    camera.translation = origin;
    camera.rotor = {zoom, 0.0f};
    camera.layer = 0.0f;
    return camera;
}

// Text styles shared by the sections. The result of fill_text is dropped in both methods, so a
// label that fails to draw does not stop the sheet.
struct Labels {
    pictor::paint::TextSettings title;
    pictor::paint::TextSettings caption;
    pictor::paint::Paint ink = pictor::paint::Paint::color(Color::rgb(0.12f, 0.13f, 0.2f));

    void title_at(pictor::Canvas &canvas, float x, float y, std::string_view text) const {
        (void)canvas.fill_text(x, y, text, title, ink);
    }
    void caption_at(pictor::Canvas &canvas, float x, float y, std::string_view text) const {
        (void)canvas.fill_text(x, y, text, caption, ink);
    }
};

// The run animation's middle frame, else the rest pose.
zoomfray::character::animation::Pose running_pose(const Character &c) {
    namespace animation = zoomfray::character::animation;
    const vellum::Animation *run = animation::find(c.shapes, c.animator.side, animation::AnimationKey::Run);
    if (run == nullptr) {
        return c.shapes.base_points();
    }
    // Half the length is one fixed moment of the cycle, so the picture does not depend on a clock
    // and can be compared with a golden image.
    return animation::sample(c.shapes, *run, animation::animation_length(*run) / 2.0f, false);
}

// Draws a row per character, with a column for rest and one for each run speed. The characters are
// changed on the way: pose and velocity are set directly before each render, with no simulation
// step between.
void draw_fighters(pictor::Canvas &canvas, const Labels &labels, std::vector<Row> &rows) {
    const zoomfray::world::World world;
    labels.caption_at(canvas, label_width + 20.0f, 24.0f, "rest");
    for (std::size_t i = 0; i < run_speeds.size(); ++i) {
        labels.caption_at(canvas, label_width + fighter_column * static_cast<float>(i + 1) + 20.0f, 24.0f,
                          fmt::format("run {} px/s", run_speeds[i]));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float top = header + fighter_row * static_cast<float>(r);
        if (r % 2 == 1) {
            canvas.clear_rect(0.0f, top, width, fighter_row, Color::rgb(0.87f, 0.89f, 0.94f));
        }
        labels.title_at(canvas, 16.0f, top + fighter_row * 0.55f, rows[r].name);
        Character &c = rows[r].character;
        const auto rest = c.shapes.base_points();
        const auto run = running_pose(c);
        for (std::size_t column = 0; column <= run_speeds.size(); ++column) {
            // The three running columns share one pose and differ in velocity, which makes their
            // trail ghosts comparable.
            c.animator.display_pose = column == 0 ? rest : run;
            c.state.movement.movement.velocity = {column == 0 ? 0.0f : run_speeds[column - 1], 0.0f};
            // The world origin is placed here. Row 0, column 1 gives x = 180 + 200 + 120 = 500 and
            // y = 36 + 120 - 14 = 142.
            const Vector feet{label_width + fighter_column * static_cast<float>(column) + 120.0f,
                              top + fighter_row - 14.0f};
            const auto camera = camera_at(feet, fighter_zoom);
            c.render(world, canvas, zoomfray::scene::layer_view(camera, 1.0f, 0.0f), false);
        }
        // draw_status draws the first of these characters again as a figure at rest, so the last
        // column's 256 px/s must not stay behind.
        c.state.movement.movement.velocity = {0.0f, 0.0f};
    }
}

void draw_enemies(pictor::Canvas &canvas, const Labels &labels, float top) {
    for (std::size_t k = 0; k < kind_names.size(); ++k) {
        labels.caption_at(canvas, label_width + enemy_column * static_cast<float>(k) + 40.0f, top + 24.0f,
                          kind_names[k]);
    }
    for (std::size_t s = 0; s < enemy_states.size(); ++s) {
        const float row_top = top + header + enemy_row * static_cast<float>(s);
        if (s % 2 == 1) {
            canvas.clear_rect(0.0f, row_top, width, enemy_row, Color::rgb(0.87f, 0.89f, 0.94f));
        }
        labels.title_at(canvas, 16.0f, row_top + enemy_row * 0.55f, state_names[s]);
        for (std::size_t k = 0; k < kind_names.size(); ++k) {
            // A new Combat per cell holds a single enemy, so the cells can share world coordinates
            // and be placed by the camera alone.
            zoomfray::combat::Combat combat;
            combat.enemies.push_back(posed({static_cast<EnemyKind>(k), enemy_states[s], false}));
            const Vector feet{label_width + enemy_column * (static_cast<float>(k) + 0.5f),
                              row_top + enemy_row - 16.0f};
            zoomfray::combat::draw::draw(canvas, combat, camera_at(feet, enemy_zoom), 1.0f, 0.0f);
        }
    }
}

void draw_status(pictor::Canvas &canvas, const Labels &labels, float top, Character &figure) {
    namespace draw = zoomfray::combat::draw;
    const float floor = top + status_row - 20.0f;
    labels.title_at(canvas, 16.0f, top + 28.0f, "Status");

    // Shots of three sizes.
    labels.caption_at(canvas, 20.0f, top + 60.0f, "shots");
    zoomfray::combat::Combat shots;
    // The distance grows with the radius, so the shots do not touch: at 3 pixels per unit they lie
    // at x = 66, 90 and 138 with radii of 6, 9 and 15 pixels.
    for (const float radius : {2.0f, 3.0f, 5.0f}) {
        shots.shots.push_back({0, {radius * 8.0f - 4.0f, -12.0f}, {0.0f, 0.0f}, 0.0f, radius, 1.0f, 0});
    }
    draw::draw(canvas, shots, camera_at({30.0f, floor}, 3.0f), 1.0f, 0.0f);

    // Syringes at rest, flying up and forward, flying back.
    labels.caption_at(canvas, 190.0f, top + 60.0f, "syringes");
    const std::array<Vector, 3> velocities{{{0.0f, 0.0f}, {200.0f, -200.0f}, {-300.0f, 0.0f}}};
    for (std::size_t i = 0; i < velocities.size(); ++i) {
        zoomfray::versus::battle::status::Syringe syringe;
        syringe.position = {static_cast<float>(i) * 18.0f, -12.0f};
        syringe.velocity = velocities[i];
        syringe.radius = 4.0f;
        draw::draw_syringe(canvas, camera_at({210.0f, floor}, 3.0f), 1.0f, syringe);
    }

    // Dosage glows over a figure at rest.
    const zoomfray::world::World world;
    // draw_fighters leaves the running pose on the character, so the rest pose has to be put back
    // before it is drawn here.
    figure.animator.display_pose = figure.shapes.base_points();
    for (std::size_t i = 0; i < 3; ++i) {
        const float ratio = std::array{0.2f, 0.5f, 1.0f}[i];
        const float x = 430.0f + 120.0f * static_cast<float>(i);
        labels.caption_at(canvas, x - 40.0f, top + 60.0f, fmt::format("dosage {}", ratio));
        const auto camera = camera_at({x, floor}, fighter_zoom);
        figure.render(world, canvas, zoomfray::scene::layer_view(camera, 1.0f, 0.0f), false);
        draw::draw_dosage(canvas, camera, 1.0f, 0, {0.0f, 0.0f}, ratio);
    }

    // The debug overlay over a walker and a shield, with the player's boxes.
    labels.caption_at(canvas, 790.0f, top + 60.0f, "debug");
    zoomfray::combat::Combat debug;
    debug.enemies.push_back(posed({EnemyKind::Walker, EnemyState::Idle, false}));
    debug.enemies.push_back(posed({EnemyKind::Shield, EnemyState::Idle, true}));
    // Moves the shield beside the walker: 40 units at zoom 2 are 80 pixels, so it stands at x =
    // 850 + 80 = 930, still inside the width of 1000.
    debug.enemies[1].position = {40.0f, 0.0f};
    debug.hurtbox = zoomfray::combat::geometry::Rect{{-30.0f, -16.0f}, {8.0f, 16.0f}, {1.0f, 0.0f}};
    // The last pair is a direction of length 1, as 0.96² + 0.28² = 1, and gives a tilted box
    // beside the upright hurtbox.
    debug.hitbox = zoomfray::combat::geometry::Rect{{-14.0f, -20.0f}, {9.0f, 6.0f}, {0.96f, -0.28f}};
    const auto camera = camera_at({850.0f, floor}, 2.0f);
    draw::draw(canvas, debug, camera, 1.0f, 0.0f);
    draw::draw_debug(canvas, debug, camera, 1.0f);
}

} // namespace

// Returns the roster in order, followed by a row for each fighter that has a form. A successful
// result is never empty, which render_sheet relies on when it takes rows.front().
std::expected<std::vector<Row>, std::string> load_rows() {
    std::string errors;
    auto fighters = zoomfray::load_fighters([&](std::string_view line) { errors += line; });
    if (fighters.empty()) {
        return std::unexpected(errors.empty() ? std::string("no fighter loaded") : errors);
    }
    std::vector<Row> rows;
    std::vector<Row> forms;
    for (const auto &fighter : fighters) {
        rows.push_back({fighter.name, fighter.spawn({0.0f, 0.0f})});
        if (fighter.def != nullptr && fighter.def->form) {
            // A second spawn, because set_form changes the character and the row added above has
            // to keep the first form.
            Character other = fighter.spawn({0.0f, 0.0f});
            std::string failure;
            other.set_form(1, zoomfray::assets::shapes_source,
                           [&](std::string_view line) { failure += line; });
            // set_form reports trouble through the callback, so a non-empty text is the sign of
            // failure and ends the whole load.
            if (!failure.empty()) {
                return std::unexpected(failure);
            }
            forms.push_back(
                {fmt::format("{} ({})", fighter.name, fighter.def->form->name), std::move(other)});
        }
    }
    // Added last so that the forms follow the whole roster: fighters A and B, where A has a form,
    // give A, B, A (form).
    for (Row &row : forms) {
        rows.push_back(std::move(row));
    }
    return rows;
}

std::expected<testkit::Pixels, std::string> render_sheet(const testkit::CanvasHarness &harness,
                                                         std::vector<Row> &rows) {
    const auto height = static_cast<std::uint32_t>(status_top(rows.size()) + status_row);
    // The drawing callback returns nothing, so a font failure is carried out through this
    // variable. It is checked before the pixels are returned, since they would hold a bare
    // background.
    std::optional<std::string> failure;
    auto pixels = harness.render(static_cast<std::uint32_t>(width), height, [&](pictor::Canvas &canvas) {
        canvas.clear_rect(0.0f, 0.0f, width, static_cast<float>(height), Color::rgb(0.93f, 0.94f, 0.97f));
        zoomfray::ui::Ui ui;
        const auto fonts = ui.fonts(canvas);
        if (!fonts) {
            failure = "the UI fonts could not be registered";
            return;
        }
        const Labels labels{pictor::paint::TextSettings::create({fonts->extra_bold}, 20.0f),
                            pictor::paint::TextSettings::create({fonts->light}, 16.0f)};
        draw_fighters(canvas, labels, rows);
        draw_enemies(canvas, labels, enemies_top(rows.size()));
        draw_status(canvas, labels, status_top(rows.size()), rows.front().character);
    });
    if (failure) {
        return std::unexpected(*failure);
    }
    return pixels;
}

} // namespace combat_sheet
