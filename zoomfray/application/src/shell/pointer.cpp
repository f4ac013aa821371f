/*
 * Turns pointer movement and presses into menu or lobby actions. pointer_target() maps a window
 * position to an index whose meaning depends on the screen: a fighter, an arena, a level or a menu
 * item. pointer_moved() uses it to move the highlight, and pointer_pressed() to choose. A press on
 * a list moves the cursor and returns Confirm for the caller to carry out, whereas the fighter
 * select goes through the lobby.
 */
#include <zoomfray/shell/shell.hpp>

#include <algorithm>

#include <zoomfray/shell/screen_list.hpp>
#include <zoomfray/ui/layout/grid.hpp>
#include <zoomfray/ui/layout/stage.hpp>

namespace zoomfray::shell {
namespace {

using quadrel::vector::Vector;
using ui::layout::Rect;
using ui::nav::MenuAction;
using ui::nav::MenuNav;

// The fighter select's category arrows: either side of a band of min(W/2, 520), at 0.19 of the height.
struct Arrows {
    Rect left;
    Rect right;
};

// For a 1280 by 720 view the band is 520 wide and starts at 380. Both arrows are 60.48 by 50.4 at
// height 136.8, the right one starting at 839.52.
Arrows category_arrows(Vector view) {
    const float band = std::min(0.5f * view.x, 520.0f);
    const float l0 = (view.x - band) / 2.0f;
    const float w = 1.2f * 0.07f * view.y;
    const float h = 0.07f * view.y;
    const float top = 0.19f * view.y;
    return {Rect{l0, top, w, h}, Rect{l0 + band - w, top, w, h}};
}

} // namespace

std::optional<std::size_t> Shell::pointer_target(Vector window, Vector at) const {
    // The screens are laid out in the interface's view and drawn scaled up to the window.
    const float u = ui::layout::ui_scale(window);
    const Vector view = window / u;
    const Vector position = at / u;
    switch (screen) {
    case Screen::FighterSelect: {
        if (categories.empty()) {
            return std::nullopt;
        }
        const auto &shown = categories[lobby.category(categories)].fighters;
        const auto cell = ui::layout::grid_hit(view, shown.size(), position);
        if (!cell || *cell >= shown.size()) {
            return std::nullopt;
        }
        // The cell counts places on the shown page; the lobby needs the fighter's index in the
        // whole roster.
        return shown[*cell];
    }
    case Screen::StageSelect:
        // Two or more slots choose among arenas, fewer among levels.
        if (lobby.slots.size() >= 2) {
            return ui::layout::stage_hit(view, arenas.size(), menu_cursor, position);
        }
        return ui::layout::list_hit(Screen::StageSelect, levels.size(), menu_cursor, view, position);
    case Screen::LevelPlay:
    case Screen::VersusPlay:
    case Screen::Editor:
        return std::nullopt;
    default:
        return ui::layout::list_hit(screen, menu(screen).size(), menu_cursor, view, position);
    }
}

void Shell::pointer_moved(Vector view, Vector position) {
    const auto target = pointer_target(view, position);
    if (!target) {
        return;
    }
    if (screen == Screen::FighterSelect) {
        // Ticks only on a change, so moving within one cell stays silent.
        if (lobby.point(*target)) {
            play(audio::CueKind::Tick);
        }
        return;
    }
    if (*target != menu_cursor) {
        menu_cursor = *target;
        play(audio::CueKind::Tick);
    }
}

MenuNav Shell::pointer_pressed(Vector view, Vector position) {
    if (screen == Screen::FighterSelect) {
        const float u = ui::layout::ui_scale(view);
        const Arrows arrows = category_arrows(view / u);
        const bool left = arrows.left.contains(position / u);
        // A press on an arrow ends here even with a single category, so it can't also pick a
        // fighter beneath it.
        if (left || arrows.right.contains(position / u)) {
            if (categories.size() >= 2) {
                lobby.cycle(!left, categories);
                play(audio::CueKind::Tick);
            }
            return {};
        }
        const auto target = pointer_target(view, position);
        if (!target) {
            return {};
        }
        const auto event = lobby.click(*target, fighters.size());
        if (!event) {
            return {};
        }
        if (event->is<lobby::LobbyEvent::Start>()) {
            // The start is handed back as Confirm, without a sound from here.
            return MenuNav::of(MenuAction::Confirm);
        }
        play(audio::CueKind::Confirm);
        return {};
    }
    const auto target = pointer_target(view, position);
    if (!target) {
        return {};
    }
    // A press may come without a movement before it, so the cursor must reach the target before
    // Confirm acts on it.
    if (*target != menu_cursor) {
        menu_cursor = *target;
        play(audio::CueKind::Tick);
    }
    return MenuNav::of(MenuAction::Confirm);
}

} // namespace zoomfray::shell
