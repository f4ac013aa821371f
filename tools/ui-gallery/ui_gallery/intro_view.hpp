#pragma once
// The versus intro and outro over the fixture match: the `intro` scene (two entrants at ten moments,
// four at two) and the `outro` scene (a win at two moments, a draw).
#include <array>
#include <cstdint>

#include <ui_gallery/scenes.hpp>

namespace ui_gallery {

inline constexpr std::uint32_t INTRO_CELL_WIDTH = 480;
inline constexpr std::uint32_t INTRO_CELL_HEIGHT = 270;

// The intro clocks of the two-entrant cells, left to right, top to bottom.
inline constexpr std::array<float, 10> intro_clocks{0.0f, 0.2f, 0.5f, 1.0f, 1.4f, 1.6f, 2.45f, 2.8f, 3.2f, 3.5f};

Scene intro_scene();
Scene outro_scene();

} // namespace ui_gallery
