/*
 * Converts a screen to its text name and back through one table indexed by the enum's numeric
 * value.
 */
#include <zoomfray/shell/screen.hpp>

#include <array>
#include <utility>

namespace zoomfray::shell {

namespace {

// The order must match the numeric values of Screen, because both functions below cast between
// index and enum.
constexpr std::array<std::string_view, 14> names{
    "Title",        "FighterSelect", "StageSelect",   "LevelPlay",        "VersusPlay",
    "VersusPaused", "VersusResults", "ArcadeResults", "LevelPaused",      "LevelFinished",
    "Settings",     "Credits",       "Editor",        "EditorTestPaused",
};

} // namespace

std::string_view name(Screen screen) {
    const auto index = static_cast<std::size_t>(screen);
    // An index past the end, such as 14, gives "?".
    return index < names.size() ? names[index] : std::string_view("?");
}

std::optional<Screen> screen_named(std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<Screen>(i);
        }
    }
    return std::nullopt;
}

} // namespace zoomfray::shell
