#pragma once
// The menu items the shell's menus are made of.
#include <cstdint>
#include <string_view>

namespace zoomfray::phase {

enum class Item : std::uint8_t {
    Play = 0,
    LevelEditor = 1,
    Settings = 2,
    Credits = 3,
    Quit = 4,
    Resume = 5,
    Restart = 6,
    LevelSelect = 7,
    TitleScreen = 8,
    Retry = 9,
    NextLevel = 10,
    Volume = 11,
    Effects = 12,
    Fullscreen = 13,
    ShowDebug = 14,
    Back = 15,
    BackToEditor = 16,
    Rematch = 17,
    ChangeFighters = 18,
    Arcade = 19,
    Continue = 20,
    Tutorial = 21,
};

inline constexpr std::uint8_t item_count = 22;

// The row's label: "Play", "Level Editor", … "Tutorial".
std::string_view label(Item item);

} // namespace zoomfray::phase
