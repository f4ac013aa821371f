#pragma once
// The fighter-select lobby: the title, the category header with its arrows and dots, the grid of
// fighter cells with portraits and the players' cursors, the line under the grid, one panel per player
// slot and the control hint. The pieces each part derives are exposed so that they can be checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens::select {

using quadrel::vector::Vector;

// The shown category's name; "Fighters" without categories.
std::string_view category_title(const shell::Shell &shell);

// The header's arrows and dots, drawn only for two categories or more.
struct Diamond {
    Vector centre;
    float radius = 0.0f;
    bool shown = false; // the category on view: larger and gold
};
struct CategoryMarks {
    std::array<std::array<Vector, 6>, 2> chevrons; // left, then its mirror image
    std::vector<Diamond> diamonds;
};
std::optional<CategoryMarks> category_marks(Vector view, std::size_t count, std::size_t shown);

// The panel of a fighter's cell: Selected for the lobby's own fighter while nobody has joined, else the
// roster colour, else Plain.
kit::Accent cell_accent(const shell::Shell &shell, std::size_t fighter);

// One player's cursor on a cell: the outline around it, the badge's left end and centre line, its text.
struct CellCursor {
    std::size_t slot = 0;
    layout::Rect outline;
    Vector badge;
    std::string text;
};
// The cursors of the slots that chose the fighter, in slot order, nested 4 px apart.
std::vector<CellCursor> cell_cursors(const shell::Shell &shell, std::size_t fighter,
                                     const layout::Rect &cell);

// What the line under the grid shows.
enum class UnderGrid : std::uint8_t { ReadyBanner, Description, Nothing };
UnderGrid under_grid(const shell::Shell &shell);

// "Arrows", "WASD", "Pad {}" or "CPU {level}".
std::string device_label(versus::device::Device device);
// The ratings of the six rows: speed, power, jump, air, weight, then the dash rating.
std::array<std::uint8_t, 6> rating_values(const roster::CharacterDef &def);
inline constexpr std::array<std::string_view, 6> rating_labels{"Speed", "Power",  "Jump",
                                                               "Air",   "Weight", "Dash"};

// The slot panels: one wide panel in a lobby of one slot, else four.
std::vector<layout::Rect> slot_rects(const shell::Shell &shell, Vector view);

void draw_select(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);
void draw_slot(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell, std::size_t index,
               const layout::Rect &rect);

} // namespace zoomfray::ui::screens::select
