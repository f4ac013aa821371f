// The screens that are a banner and a list: the pause menus, the settings with the controls panel and
// the credits.
#include <zoomfray/ui/screens/menus.hpp>

#include <algorithm>
#include <array>

#include <pictor/canvas.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/list.hpp>
#include <zoomfray/ui/screens/rows.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Align;
using theme::pack;

// Private to this file; the select screens define their own constants with the same three
// components, so a change here does not reach them.
constexpr theme::Packed dim = pack(156, 152, 192);

} // namespace

// Rebuilds the rows on each call from the items the shell lists for `screen`, so a setting changed
// in the shell shows the next time the list is drawn. The cursor is read from the shell, not
// looked up per screen, so it has to be an index into the menu of the `screen` passed in.
void draw_menu_list(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell,
                    shell::Screen screen) {
    const std::vector<Row> rows = item_rows(shell.menu(screen), shell);
    draw_list(canvas, frame, rows, shell.menu_cursor, screen);
}

// Serves more than one pause screen, so it passes on the shell's current screen where settings and
// credits name their own.
void draw_paused(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    kit::title_banner(canvas, frame, "Paused", 0.12f * frame.height);
    draw_menu_list(canvas, frame, shell, shell.screen);
    hint(canvas, frame, standard_hint);
}

void draw_settings(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float cx = frame.width / 2.0f;
    const float y = 0.74f * frame.height;
    kit::title_banner(canvas, frame, "Settings", 0.12f * frame.height);
    draw_menu_list(canvas, frame, shell, shell::Screen::Settings);
    // 860 wide, narrower in a narrow view, its lines shrunk to it.
    const float pw = std::min(860.0f, frame.width - 24.0f);
    // The panel runs from 18 px above the first line to 18 px below the third: the lines sit at y,
    // y + 26 and y + 52, and the panel ends at y + 70. A fourth line needs a taller panel.
    kit::slanted_panel(canvas, frame, {cx - pw / 2.0f, y - 18.0f, pw, 88.0f}, kit::Accent::plain());
    static constexpr std::array<std::string_view, 3> controls{
        "Move: Arrows / D-pad  \xC2\xB7  Jump: 1 / A  \xC2\xB7  Turn: 2 / Pad B  \xC2\xB7  Flip: 3 / Y",
        "Punch: J / Z / Pad X  \xC2\xB7  Kick: K / X / RB  \xC2\xB7  Up + Punch: launcher  \xC2\xB7  Kick "
        "while "
        "running: rush",
        "Switch layer: Page Up / Down, right stick  \xC2\xB7  Restart: Select  \xC2\xB7  Pause: Esc / P / "
        "Start"};
    const TextStyle style{18.0f, dim, Align::Center, Face::Light};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Each line is fitted by itself, so a long one can end up smaller than its neighbours. The
        // 60 px taken off leave 30 on each side of centred text: 800 px of room in the full 860
        // panel.
        frame.text(canvas, {cx, y + 26.0f * float(i)}, controls[i], frame.fit(canvas, controls[i], style, pw - 60.0f));
    }
    hint(canvas, frame, "Left / Right: change a value  \xC2\xB7  B / Esc: back");
}

void draw_credits(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float cx = frame.width / 2.0f;
    kit::title_banner(canvas, frame, "Credits", 0.12f * frame.height);
    static constexpr std::array<std::string_view, 4> lines{
        "Design & code: Quorrin", "Built with pictor, hostloop and glyphweave",
        "Font: Rubik (SIL Open Font License)", "Thanks for playing!"};
    const TextStyle style{22.4f, ink::paper, Align::Center, Face::Light};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The start scales with the view but the step is fixed: a view 720 high puts the lines at
        // about 202, 242, 282 and 322.
        frame.text(canvas, {cx, 0.28f * frame.height + 40.0f * float(i)}, lines[i], style);
    }
    draw_menu_list(canvas, frame, shell, shell::Screen::Credits);
}

} // namespace zoomfray::ui::screens
