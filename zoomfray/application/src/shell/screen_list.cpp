/*
 * Picks the fixed fraction at which each screen's list starts, with 0.24 for screens that have no
 * case of their own.
 */
#include <zoomfray/shell/screen_list.hpp>

namespace zoomfray::ui::layout {

float list_top(shell::Screen screen) {
    using shell::Screen;
    switch (screen) {
    case Screen::Title:
        return 0.32f;
    case Screen::StageSelect:
        return 0.27f;
    // One value for the three pause screens keeps their lists aligned.
    case Screen::VersusPaused:
    case Screen::LevelPaused:
    case Screen::EditorTestPaused:
        return 0.28f;
    case Screen::VersusResults:
    case Screen::ArcadeResults:
        return 0.66f;
    case Screen::LevelFinished:
        return 0.54f;
    case Screen::Credits:
        return 0.70f;
    default:
        return 0.24f;
    }
}

} // namespace zoomfray::ui::layout
