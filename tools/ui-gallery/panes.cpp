// The `panes` scene: the fixture match through a single view and through the opening live split.
#include <ui_gallery/combat_view.hpp>
#include <ui_gallery/panes_view.hpp>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/shot.hpp>

namespace ui_gallery {

namespace {

using quadrel::vector::Vector;
using zoomfray::versus::battle::Match;
namespace shot = zoomfray::ui::intro::shot;

constexpr Vector cell_size{static_cast<float>(PANE_WIDTH), static_cast<float>(PANE_HEIGHT)};
// The shorter side of a pane scene cell. Fighters, edge markers and arrows all take this same
// scale, so the pointers match what is drawn.
constexpr float view_scale = static_cast<float>(std::min(PANE_WIDTH, PANE_HEIGHT));
constexpr float falloff = 0.5f;       // the fixture camera's
constexpr float close_radius = 90.0f; // a pane's framing of its fighter

const std::vector<std::size_t> two_fighters{0, 2}; // gummet on layer 0, darkelf on layer 1
const std::vector<std::size_t> four_fighters{0, 1, 2, 3};

// Draws the sky and the fighters through the given shot, then the aids that go with its kind: edge
// markers for a single view, or arrows, frames and badges for a split.
void draw_view(pictor::Canvas &canvas, const Match &match, const shot::Shot &frame) {
    zoomfray::scene::draw_sky(canvas, match.world, cell_size);
    shot::draw_shot(canvas, cell_size, frame, 0.0f, falloff,
                    [&](pictor::Canvas &c, const zoomfray::camera::Camera &camera) {
                        zoomfray::render::draw_fighters(c, match, camera, view_scale, false, nullptr);
                    });
    // A single view has no panes, so it is finished after its markers.
    if (const auto *single = std::get_if<shot::Single>(&frame)) {
        zoomfray::render::draw_edge_markers(canvas, single->shot, cell_size, view_scale, match);
        return;
    }
    // std::get throws on the wrong alternative, so this relies on the return above: what is not a
    // Single must be a Split here.
    const auto &split = std::get<shot::Split>(frame);
    const auto arrows = zoomfray::render::pane_arrows(
        split.panes, cell_size, zoomfray::render::arrow_bound(cell_size), match, view_scale, falloff);
    // The frames go over the arrows and the badges over the frames, so an arrow that reaches a
    // pane's edge cannot cover either.
    zoomfray::render::draw_pane_arrows(canvas, arrows);
    zoomfray::ui::intro::draw::draw_pane_frames(canvas, cell_size, frame);
    zoomfray::ui::Ui ui;
    // Missing fonts cost just the badges; the panes are still drawn. The magenta fill in cell()
    // stands for a fixture that failed to load.
    if (const auto fonts = ui.fonts(canvas)) {
        zoomfray::ui::intro::draw::draw_pane_badges(canvas, *fonts, cell_size, frame);
    }
}

// A cell of the fixture match under the frame shot; magenta when the fighters do not load.
testkit::Scene cell(std::function<shot::Shot(const FixtureMatch &)> frame) {
    // The shot is worked out at draw time by `frame`, because it may depend on where the loaded
    // fighters stand.
    return [frame = std::move(frame)](pictor::Canvas &canvas) {
        const auto fixture = fixture_match();
        if (!fixture) {
            canvas.clear_rect(0, 0, cell_size.x, cell_size.y, pictor::color::Color::rgb(1, 0, 1));
            return;
        }
        draw_view(canvas, fixture->match, frame(*fixture));
    };
}

// A cell with the split at the given amount, from the fixture's base shot towards a close shot of
// each chosen fighter. The slots are copied into the closure, which outlives this call.
testkit::Scene split_cell(const std::vector<std::size_t> &slots, float amount) {
    return cell([slots, amount](const FixtureMatch &fixture) {
        return zoomfray::ui::intro::live_split(cell_size, fixture.base, fighter_shots(fixture.match, slots),
                                               amount);
    });
}

} // namespace

// Turns the combat view into a real match with the same fighters, places and status, so that match
// drawing can be used on it. A failed load is passed on with its error text.
std::expected<FixtureMatch, std::string> fixture_match() {
    auto view = combat_view();
    if (!view) {
        return std::unexpected(view.error());
    }
    // In the order of the combat view's characters, which are matched to these ids by index; there
    // may be no more characters than ids.
    constexpr std::string_view ids[] = {"gummet", "pip", "darkelf", "wisp"};
    std::vector<std::pair<zoomfray::versus::battle::Entrant, zoomfray::character::Character>> entrants;
    for (std::size_t i = 0; i < view->characters.size(); ++i) {
        // The characters are copied here, not moved, because the originals are needed again once
        // the match has been built.
        entrants.emplace_back(
            zoomfray::versus::battle::Entrant{std::string(ids[i]), static_cast<std::uint8_t>(i),
                                              zoomfray::versus::device::Device::arrow_keys()},
            view->characters[i]);
    }
    Match match(view->world, {}, std::move(entrants));
    // The arena's spawns moved them: back where the fixture has them, as they are.
    for (std::size_t i = 0; i < view->characters.size(); ++i) {
        // This is the last use of the characters, so they can be moved. The rest of the view, read
        // below, is untouched by it.
        match.fighters[i].character = std::move(view->characters[i]);
    }
    match.status.syringes = view->syringes;
    // The ratio is a share of 3, so 0.5 becomes a dosage of 1.5. It is given to the first entry
    // alone.
    match.status.dosage[0] = 3.0f * view->dose.ratio;
    return FixtureMatch{std::move(match), view->camera.shot()};
}

// Makes one close shot per entry of `slots`, in that order; each entry must be a valid fighter
// index.
std::vector<zoomfray::ui::intro::LiveShot> fighter_shots(const Match &match,
                                                         const std::vector<std::size_t> &slots) {
    std::vector<zoomfray::ui::intro::LiveShot> shots;
    for (const std::size_t i : slots) {
        const auto &c = match.fighters[i].character;
        const Vector at = c.state.movement.transform.position;
        // The shot keeps the fighter's own index, not its place in `slots`: for {0, 2} the second
        // shot carries 2. Its center is 30 units less in y than the fighter's position, so a
        // fighter at (100, 0) is framed around (100, -30).
        shots.push_back({i, {{at.x, at.y - 30.0f}, close_radius, 0.0f}, static_cast<float>(c.state.layer)});
    }
    return shots;
}

Scene panes_scene() {
    Scene scene{"panes", 3 * PANE_WIDTH, 2 * PANE_HEIGHT, {}};
    // Turns a column and row into pixels: (2, 1) starts at x = 2 * PANE_WIDTH, y = PANE_HEIGHT. It
    // holds the scene by reference, so it must not outlive this function.
    auto place = [&](std::uint32_t column, std::uint32_t row, testkit::Scene draw) {
        scene.cells.push_back(
            {column * PANE_WIDTH, row * PANE_HEIGHT, PANE_WIDTH, PANE_HEIGHT, std::move(draw)});
    };
    // Close on Gummet: Pip to the right and Quorrin to the left are out of view.
    place(0, 0, cell([](const FixtureMatch &) { return shot::Single{{{-20.0f, -40.0f}, 80.0f, 0.0f}}; }));
    // The two-fighter split at its start, halfway and fully open. Four fighters follow at the last
    // two amounts, which fills the six places of the grid.
    place(1, 0, split_cell(two_fighters, 0.0f));
    place(2, 0, split_cell(two_fighters, 0.5f));
    place(0, 1, split_cell(two_fighters, 1.0f));
    place(1, 1, split_cell(four_fighters, 0.5f));
    place(2, 1, split_cell(four_fighters, 1.0f));
    return scene;
}

} // namespace ui_gallery
