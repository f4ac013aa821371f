#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zoomfray::shell {

// The screens of the shell. The numbers are fixed: audio, capture and the editor read them.
enum class Screen : std::uint8_t {
    Title = 0,
    FighterSelect = 1,
    StageSelect = 2,
    LevelPlay = 3,
    VersusPlay = 4,
    VersusPaused = 5,
    VersusResults = 6,
    ArcadeResults = 7,
    LevelPaused = 8,
    LevelFinished = 9,
    Settings = 10,
    Credits = 11,
    Editor = 12,
    EditorTestPaused = 13,
};

// The screen's name as the tools print it: "Title", "FighterSelect", … "EditorTestPaused".
std::string_view name(Screen screen);
// The screen of a name; none for any other text.
std::optional<Screen> screen_named(std::string_view text);

} // namespace zoomfray::shell
