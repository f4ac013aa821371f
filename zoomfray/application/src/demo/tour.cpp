// The beats of the menu tour.
#include <zoomfray/demo/tour.hpp>

namespace zoomfray::demo::tour {

namespace {

constexpr std::uint8_t up = 0;
constexpr std::uint8_t down = 1;
constexpr std::uint8_t right = 3;
constexpr std::uint8_t confirm = 4;
constexpr std::uint8_t back = 5;

} // namespace

ui::nav::MenuNav TourBeat::press() const {
    if (action >= ui::nav::menu_action_count) {
        return {};
    }
    return ui::nav::MenuNav{static_cast<std::uint8_t>(1u << action)};
}

const std::array<TourBeat, 18> TOUR = {{
    {"title", 1.6f, no_action, 0.0f},
    {"title-down-1", 0.0f, down, 0.25f},
    {"title-down-2", 0.0f, down, 0.25f},
    {"title-up", 0.0f, up, 0.25f},
    {"title-up-2", 0.0f, up, 0.6f},
    {"open-fighter-select", 0.0f, confirm, 1.2f},
    {"select-right", 0.0f, right, 0.3f},
    {"select-right-2", 0.0f, right, 0.8f},
    {"open-level-select", 0.0f, confirm, 1.2f},
    {"level-down", 0.0f, down, 0.3f},
    {"level-down-2", 0.0f, down, 0.8f},
    {"back-to-fighter-select", 0.0f, back, 0.8f},
    {"back-to-title", 0.0f, back, 1.0f},
    // Settings is the fifth of seven title rows: three ups from Play wrap round to it (three downs
    // would stop on Level Editor).
    {"title-to-settings-1", 0.0f, up, 0.25f},
    {"title-to-settings-2", 0.0f, up, 0.25f},
    {"title-to-settings-3", 0.0f, up, 0.25f},
    {"open-settings", 0.0f, confirm, 1.2f},
    {"back-to-title-end", 0.0f, back, 1.4f},
}};

} // namespace zoomfray::demo::tour
