/*
 * Combines a list of menu actions into one MenuNav, starting from a default one.
 */
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::ui::nav {

MenuNav MenuNav::of(std::span<const MenuAction> actions) {
    MenuNav nav;
    for (const MenuAction action : actions) {
        nav = nav | of(action);
    }
    return nav;
}

} // namespace zoomfray::ui::nav
