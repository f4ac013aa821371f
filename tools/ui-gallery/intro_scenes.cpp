// The `intro` and `outro` scenes: the versus intro over the fixture match at twelve moments, and the
// outro of a win and of a draw.
#include <ui_gallery/intro_view.hpp>
#include <ui_gallery/panes_view.hpp>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/shell/versus/intro_setup.hpp>
#include <zoomfray/shell/versus/outro_of.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/outro_draw.hpp>

namespace ui_gallery {

namespace {

using quadrel::vector::Vector;
namespace intro = zoomfray::ui::intro;
namespace shot = zoomfray::ui::intro::shot;

// The shape passed to the camera, the overlays and the magenta fallback, in floats because they
// work on Vector while the scene's grid is laid out in whole pixels.
constexpr Vector cell_size{static_cast<float>(INTRO_CELL_WIDTH), static_cast<float>(INTRO_CELL_HEIGHT)};
// The shorter side of a cell. The fighters and the name tags must use the same scale, or the tags
// drift off the fighters they belong to.
constexpr float view_scale = static_cast<float>(std::min(INTRO_CELL_WIDTH, INTRO_CELL_HEIGHT));
constexpr float falloff = 0.5f; // the fixture camera's

// The intro of the fixture's fighters in `slots`, at the clock.
intro::MatchIntro intro_of(const FixtureMatch &fixture, const std::vector<std::size_t> &slots, float clock) {
    // Built for the whole match, not just for `slots`, so that a slot number indexes it directly.
    // An id the roster does not know is shown as it stands instead of failing.
    const auto everyone = zoomfray::shell::versus::intro_entrants(fixture.match, [](std::string_view id) {
        const auto *def = zoomfray::roster::find(id);
        return std::string(def != nullptr ? def->name : id);
    });
    // Also taken from the whole match: a two-fighter intro keeps the wide shot and height of the
    // full stage, and just the spawns are narrowed down below.
    const intro::Stage all = zoomfray::shell::versus::intro_stage(fixture.match, fixture.base.camera(0, falloff));
    std::vector<intro::Entrant> entrants;
    intro::Stage stage{{}, all.wide, all.height};
    // Entrants and spawns are pushed in the same pass, so position k in both lists is the same
    // fighter. Each slot must be a valid fighter index of the match, since nothing here checks it.
    for (const std::size_t i : slots) {
        entrants.push_back(everyone[i]);
        stage.spawns.push_back(all.spawns[i]);
    }
    intro::MatchIntro match = intro::MatchIntro::versus(std::move(entrants), std::move(stage));
    // The clock is assigned, not advanced, so a cell shows exactly this moment whatever was drawn
    // before it.
    match.clock = clock;
    return match;
}

// Paints the sky once over the full cell, then lets draw_shot call back with each camera it needs
// to put the fighters on top. The sky has to come first or it would cover them.
void draw_match(pictor::Canvas &canvas, const FixtureMatch &fixture, const shot::Shot &frame) {
    zoomfray::scene::draw_sky(canvas, fixture.match.world, cell_size);
    shot::draw_shot(canvas, cell_size, frame, 0.0f, falloff,
                    [&](pictor::Canvas &c, const zoomfray::camera::Camera &camera) {
                        zoomfray::render::draw_fighters(c, fixture.match, camera, view_scale, false, nullptr);
                    });
}

// A cell of the fixture match; magenta when the fighters or the fonts do not load.
testkit::Scene cell(std::function<void(pictor::Canvas &, const FixtureMatch &, const zoomfray::ui::Fonts &)> draw) {
    // The cell is drawn long after this function has returned, so the closure owns `draw`. The
    // fixture and the fonts are obtained anew on each draw, which keeps one cell's match from
    // affecting another's.
    return [draw = std::move(draw)](pictor::Canvas &canvas) {
        const auto fixture = fixture_match();
        zoomfray::ui::Ui ui;
        const auto fonts = ui.fonts(canvas);
        // Both are checked before `draw` runs, which is why the callbacks can take plain
        // references and have no failure path of their own.
        if (!fixture || !fonts) {
            canvas.clear_rect(0, 0, cell_size.x, cell_size.y, pictor::color::Color::rgb(1, 0, 1));
            return;
        }
        draw(canvas, *fixture, *fonts);
    };
}

// Draws one moment of the intro in layers: fighters, pane frames, tags, then the overlay on top.
// The slots are captured by value because the caller's vectors are gone by the time the cell is
// drawn.
testkit::Scene intro_cell(std::vector<std::size_t> slots, float clock) {
    return cell([slots = std::move(slots), clock](pictor::Canvas &canvas, const FixtureMatch &fixture,
                                                  const zoomfray::ui::Fonts &fonts) {
        const intro::MatchIntro match = intro_of(fixture, slots, clock);
        // This one shot places the fighters, the frames and the tags, so all three agree on where
        // everything stands.
        const shot::Shot frame = match.camera(cell_size);
        draw_match(canvas, fixture, frame);
        // In the order of `slots`, which is also the order of the entrants in `match`. The
        // pointers refer into the fixture's fighters and hold just for this draw.
        std::vector<const vellum::Shapes *> portraits;
        for (const std::size_t i : slots) {
            portraits.push_back(&fixture.match.fighters[i].character.shapes);
        }
        const intro::IntroOverlay overlay = match.overlay();
        intro::draw::draw_frames(canvas, cell_size, match, frame);
        // The overlay decides whether tags show at this clock. Their points come from the narrowed
        // spawns, so there is one for each chosen slot and none for fighters left out.
        if (overlay.tags) {
            const auto points = intro::draw::tag_positions(frame, cell_size, view_scale, match.stage.spawns,
                                                           match.stage.height);
            intro::draw::draw_tags(canvas, fonts, match, points, overlay.tags_time);
        }
        intro::draw::draw_overlay(canvas, fonts, cell_size, match, portraits, overlay, overlay.clock);
    });
}

testkit::Scene outro_cell(bool draw, float clock) {
    return cell([draw, clock](pictor::Canvas &canvas, const FixtureMatch &fixture, const zoomfray::ui::Fonts &fonts) {
        intro::outro::Outro outro = zoomfray::shell::versus::outro_of(fixture.match, draw, 0);
        // Set before camera() and overlay() are called, so both are taken from an outro that
        // already stands at this moment.
        outro.clock = clock;
        // The outro has one view for the whole cell, starting from the fixture's base shot, so it
        // is wrapped as a Single to go through the same drawing as the intro.
        draw_match(canvas, fixture, shot::Single{outro.camera(fixture.base)});
        intro::outro::draw_outro(canvas, fonts, cell_size, outro, outro.overlay());
    });
}

} // namespace

// Lays the moments out row by row on a grid of four by three. The two four-fighter moments take
// the last places, so intro_clocks can hold at most ten entries before cells fall below the
// picture and are cut off by render().
Scene intro_scene() {
    Scene scene{"intro", 4 * INTRO_CELL_WIDTH, 3 * INTRO_CELL_HEIGHT, {}};
    const std::vector<std::size_t> two{0, 1}; // Gummet and Pip, both on the front layer
    const std::vector<std::size_t> four{0, 1, 2, 3};
    std::vector<std::pair<std::vector<std::size_t>, float>> moments;
    for (const float clock : intro_clocks) {
        moments.emplace_back(two, clock);
    }
    moments.emplace_back(four, 0.6f);
    moments.emplace_back(four, 1.6f);
    for (std::size_t k = 0; k < moments.size(); ++k) {
        // Cell k goes to column k % 4 and row k / 4: k = 6 lands in column 2 of row 1.
        scene.cells.push_back({std::uint32_t(k % 4) * INTRO_CELL_WIDTH, std::uint32_t(k / 4) * INTRO_CELL_HEIGHT,
                               INTRO_CELL_WIDTH, INTRO_CELL_HEIGHT,
                               intro_cell(moments[k].first, moments[k].second)});
    }
    return scene;
}

Scene outro_scene() {
    Scene scene{"outro", 3 * INTRO_CELL_WIDTH, INTRO_CELL_HEIGHT, {}};
    // A win just after the start, the same win later, and a draw at that later clock, so the last
    // two cells differ in the result alone.
    const std::array<std::pair<bool, float>, 3> moments{{{false, 0.06f}, {false, 0.8f}, {true, 0.8f}}};
    for (std::size_t k = 0; k < moments.size(); ++k) {
        scene.cells.push_back({std::uint32_t(k) * INTRO_CELL_WIDTH, 0, INTRO_CELL_WIDTH, INTRO_CELL_HEIGHT,
                               outro_cell(moments[k].first, moments[k].second)});
    }
    return scene;
}

} // namespace ui_gallery
