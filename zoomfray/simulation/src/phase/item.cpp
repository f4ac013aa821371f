/*
 * Gives the display text of a menu item by using the enumerator's number as an index, so the table
 * must follow the enum's order. A number past the end yields an empty text.
 */
#include <zoomfray/phase/item.hpp>

#include <array>

namespace zoomfray::phase {
namespace {

constexpr std::array<std::string_view, item_count> labels{
    "Play",       "Level Editor",   "Settings",     "Credits",         "Quit",
    "Resume",     "Restart",        "Level Select", "Title Screen",    "Retry",
    "Next Level", "Volume",         "Effects",      "Fullscreen",      "Show Debug",
    "Back",       "Back to Editor", "Rematch",      "Change Fighters", "Arcade",
    "Continue",   "Tutorial",
};

} // namespace

std::string_view label(Item item) {
    const auto index = static_cast<std::size_t>(item);
    return index < labels.size() ? labels[index] : std::string_view{};
}

} // namespace zoomfray::phase
