// The fighter-select screen: banner, category header, the grid of fighters with the players' cursors,
// the line under the grid, the slot panels and the hint.
#include <zoomfray/ui/screens/select/lobby.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <pictor_forms/render.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/layout/grid.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens::select {

namespace {

using pictor::paint::Align;
using theme::pack;

constexpr theme::Packed dim = pack(156, 152, 192);
// Name plate colour for a fighter that has no definition to take a colour from.
constexpr theme::Packed plate_default = pack(80, 74, 144);

theme::Packed def_color(const roster::CharacterDef &def) {
    return pack(def.color[0], def.color[1], def.color[2]);
}

// Null both for an index past the list and for a fighter without a definition, so callers need one
// test for the two cases.
const roster::CharacterDef *definition(const shell::Shell &shell, std::size_t fighter) {
    return fighter < shell.fighters.size() ? shell.fighters[fighter].def : nullptr;
}

// The band starts at 0.19 of the height and is 0.07 of it high. category_marks works out the same
// band for itself, so a change to either number has to be made in both places or the title and the
// marks drift apart.
void draw_header(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float b = 0.07f * frame.height;
    frame.display(canvas, {frame.width / 2.0f, 0.19f * frame.height + 0.4f * b}, category_title(shell),
                  TextStyle{28.0f, ink::gold, Align::Center, Face::ExtraBold});
    const auto marks = category_marks({frame.width, frame.height}, shell.categories.size(),
                                      shell.lobby.category(shell.categories));
    if (!marks) {
        return;
    }
    for (const auto &chevron : marks->chevrons) {
        kit::fill_polygon(canvas, chevron, theme::to_color(ink::gold));
    }
    for (const Diamond &d : marks->diamonds) {
        // Left, top, right, bottom: the corners go round the edge. In another order the outline
        // would cross itself.
        const std::array<Vector, 4> corners{
            Vector{d.centre.x - d.radius, d.centre.y}, Vector{d.centre.x, d.centre.y - d.radius},
            Vector{d.centre.x + d.radius, d.centre.y}, Vector{d.centre.x, d.centre.y + d.radius}};
        kit::fill_polygon(canvas, corners, theme::to_color(d.shown ? ink::gold : dim));
    }
}

void draw_portrait(pictor::Canvas &canvas, const shell::Fighter &fighter, const layout::Rect &cell) {
    canvas.save();
    // The shapes' origin lands on the middle of the cell, 76 percent down. The move comes before
    // the scaling so that it is measured in view pixels and not in the shapes' units.
    canvas.translate(cell.x + 0.5f * cell.w, cell.y + 0.76f * cell.h);
    // 52 units of the shapes span the cell's height: a cell 104 high draws them at twice their
    // size.
    canvas.scale(cell.h / 52.0f, cell.h / 52.0f);
    const std::vector<Vector> rest = fighter.shapes.base_points();
    pictor_forms::render::render_with(canvas, fighter.shapes, rest, {}, {});
    canvas.restore();
}

// Drawn from back to front: panel, streaks, portrait, plate, then the cursors, so that the
// outlines and tags stay visible. `index` goes into the fighters without a check; draw_select
// tests it first.
void draw_cell(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell, std::size_t index,
               const layout::Rect &cell) {
    const shell::Fighter &fighter = shell.fighters[index];
    kit::slanted_panel(canvas, frame, cell, cell_accent(shell, index));
    if (fighter.def != nullptr) {
        kit::streaks(canvas, frame, {cell.x + 8.0f, cell.y + 8.0f, cell.w - 16.0f, cell.h - 16.0f}, 6,
                     def_color(*fighter.def));
    }
    draw_portrait(canvas, fighter, cell);
    // In a cell 100 high the plate runs from 76 to 96, its top level with the portrait's origin.
    kit::name_plate(canvas, frame,
                    {cell.x + 0.12f * cell.w, cell.y + 0.8f * cell.h - 4.0f, 0.8f * cell.w, 0.2f * cell.h},
                    fighter.def != nullptr ? def_color(*fighter.def) : plate_default, fighter.name);
    for (const CellCursor &cursor : cell_cursors(shell, index, cell)) {
        // The colour follows the slot and not the fighter, so two players on one fighter can be
        // told apart.
        const theme::Packed color = theme::player_color(std::uint32_t(cursor.slot));
        kit::slanted_outline(canvas, cursor.outline, color, 3.5f);
        kit::badge(canvas, frame, cursor.badge, cursor.text, color);
    }
}

// `shown` is the number of fighters in the grid; it decides where the grid ends, and the line goes
// 24 px below that.
void draw_under_grid(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell,
                     std::size_t shown) {
    const Vector at{frame.width / 2.0f, layout::grid_bottom({frame.width, frame.height}, shown) + 24.0f};
    switch (under_grid(shell)) {
    case UnderGrid::ReadyBanner:
        canvas.save();
        // The sine is brought to 0..1 and then to 0.7..1, so the banner pulses about every 1.26 s
        // without fading out. The save and restore around it keep the alpha off whatever is drawn
        // next.
        canvas.set_global_alpha(0.7f + 0.3f * (0.5f + 0.5f * std::sin(5.0f * frame.time)));
        frame.display(canvas, at, "Ready! Press A / Start / Enter to fight",
                      TextStyle{22.4f, ink::gold, Align::Center, Face::ExtraBold});
        canvas.restore();
        return;
    case UnderGrid::Description:
        // The pointer is used without a test because under_grid answers Description only after
        // finding a definition for this same focus. Loosening that condition would need a check
        // here.
        frame.text(canvas, at, definition(shell, shell.lobby.focus())->description,
                   TextStyle{18.0f, dim, Align::Center, Face::Light});
        return;
    case UnderGrid::Nothing:
        return;
    }
}

} // namespace

std::string_view category_title(const shell::Shell &shell) {
    if (shell.categories.empty()) {
        return "Fighters";
    }
    return shell.categories[shell.lobby.category(shell.categories)].name;
}

// With fewer than two categories there is nothing to switch between, so there are no marks. The
// early return also keeps `count - 1` below from wrapping round at zero.
std::optional<CategoryMarks> category_marks(Vector view, std::size_t count, std::size_t shown) {
    if (count < 2) {
        return std::nullopt;
    }
    // Half the view, 520 at most: a view 1280 wide gives 520 with its left edge at 380, one 800
    // wide gives 400 with its left edge at 200.
    const float cw = std::min(0.5f * view.x, 520.0f);
    const float left = (view.x - cw) / 2.0f;
    const float b = 0.07f * view.y;
    const float v = 1.2f * b;
    const float cy = 0.19f * view.y + 0.5f * b;
    const float cx = left + 0.5f * v - 0.18f * v;
    CategoryMarks marks;
    // A chevron pointing left, with its tip at cx - 7.15 and the notch of its back at cx. The six
    // points go round the edge, which the filled polygon relies on.
    marks.chevrons[0] = {Vector{cx + 13.0f, cy - 13.0f}, Vector{cx + 5.85f, cy - 13.0f},
                         Vector{cx - 7.15f, cy},         Vector{cx + 5.85f, cy + 13.0f},
                         Vector{cx + 13.0f, cy + 13.0f}, Vector{cx, cy}};
    for (std::size_t i = 0; i < 6; ++i) {
        // The right chevron is the left one mirrored about the middle of the view, so only the
        // first needs editing.
        marks.chevrons[1][i] = {view.x - marks.chevrons[0][i].x, marks.chevrons[0][i].y};
    }
    const float y = 0.19f * view.y + 0.85f * b;
    for (std::size_t k = 0; k < count; ++k) {
        // Centres the row for odd and even counts: three diamonds sit at -18, 0 and 18 from the
        // middle, four at -27, -9, 9 and 27.
        const float x = view.x / 2.0f + 18.0f * (float(k) - float(count - 1) / 2.0f);
        marks.diamonds.push_back({{x, y}, k == shown ? 5.0f : 3.5f, k == shown});
    }
    return marks;
}

// The lobby's own current fighter is highlighted only while no slot is taken. Once someone has
// joined, the players' cursors mark the choices and the cells go back to their fighters' colours.
kit::Accent cell_accent(const shell::Shell &shell, std::size_t fighter) {
    if (shell.lobby.slots.empty() && fighter == shell.lobby.current) {
        return kit::Accent::selected();
    }
    if (const roster::CharacterDef *def = definition(shell, fighter)) {
        return kit::Accent::custom(def_color(*def));
    }
    return kit::Accent::plain();
}

// Players on the same fighter are nested in slot order: the first outline stands 3 px outside the
// cell, the second 7, and their badges sit 16 and 38 px below the cell's top. The count is of
// cursors already placed in this cell, so slots on other fighters leave no gap.
std::vector<CellCursor> cell_cursors(const shell::Shell &shell, std::size_t fighter,
                                     const layout::Rect &cell) {
    std::vector<CellCursor> cursors;
    const float s = kit::slant(cell.w, cell.h);
    for (std::size_t i = 0; i < shell.lobby.slots.size(); ++i) {
        const auto &slot = shell.lobby.slots[i];
        if (slot.fighter != fighter) {
            continue;
        }
        const float k = float(cursors.size());
        const float d = 3.0f + 4.0f * k;
        cursors.push_back({i,
                           {cell.x - d, cell.y - d, cell.w + 2.0f * d, cell.h + 2.0f * d},
                           {cell.x + 14.0f + 0.6f * s, cell.y + 16.0f + 22.0f * k},
                           // A cell narrower than the tag "P1 READY" (about 74 px past its slant)
                           // tags the player only; the slot's panel still says it is ready.
                           slot.ready && cell.w >= 120.0f ? fmt::format("P{} READY", i + 1)
                                                          : fmt::format("P{}", i + 1)});
    }
    return cursors;
}

// Being able to start wins over the description, so the line never has to hold both.
UnderGrid under_grid(const shell::Shell &shell) {
    if (shell.lobby.can_start()) {
        return UnderGrid::ReadyBanner;
    }
    return definition(shell, shell.lobby.focus()) != nullptr ? UnderGrid::Description : UnderGrid::Nothing;
}

// One panel for a lobby of one player, otherwise the four panels whatever the capacity; draw_slot
// fills those without a player with the join prompt.
std::vector<layout::Rect> slot_rects(const shell::Shell &shell, Vector view) {
    if (shell.lobby.capacity <= 1) {
        return {layout::solo_panel(view)};
    }
    const auto four = layout::slot_panels(view);
    return {four.begin(), four.end()};
}

void draw_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const Vector view{frame.width, frame.height};
    kit::title_banner(canvas, frame, "Choose Your Fighters", 0.12f * frame.height);
    draw_header(canvas, frame, shell);
    const std::vector<std::size_t> shown = shell.shown_fighters();
    const std::vector<layout::Rect> cells = layout::grid(view, shown.size());
    // Stops at the shorter of the two lists, and the test inside drops indices past the fighters,
    // because draw_cell uses the index as it is.
    for (std::size_t i = 0; i < cells.size() && i < shown.size(); ++i) {
        if (shown[i] < shell.fighters.size()) {
            draw_cell(canvas, frame, shell, shown[i], cells[i]);
        }
    }
    draw_under_grid(canvas, frame, shell, shown.size());
    const std::vector<layout::Rect> panels = slot_rects(shell, view);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        draw_slot(canvas, frame, shell, i, panels[i]);
    }
    hint(canvas, frame,
         shell.lobby.capacity <= 1
             ? "A / Jump: join, ready  \xC2\xB7  B / Esc: leave  \xC2\xB7  X / Punch: unready"
             : "A / Jump: join, ready  \xC2\xB7  Start / Enter: fight  \xC2\xB7  B / Esc: leave  \xC2\xB7  X "
               "/ "
               "Punch: unready  \xC2\xB7  RB / Q / PgDn: add CPU  \xC2\xB7  LB / E / PgUp: remove CPU  "
               "\xC2\xB7  Y "
               "/ Special: CPU fighter  \xC2\xB7  R3 / 2 / R: CPU level  \xC2\xB7  Select / 4 / U: next "
               "category  "
               "\xC2\xB7  5 / I: previous category");
}

} // namespace zoomfray::ui::screens::select
