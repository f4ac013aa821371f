#pragma once
// A picture that covers the whole screen of a canvas and stays the same from frame to frame (a sky),
// drawn once into an image made to be copied onto the screen and copied there every frame: a copy
// gives the bytes the picture's draws would, for far less work than its fills over the whole window.
#include <array>
#include <cstdint>
#include <functional>

namespace pictor {
class Canvas;
}

namespace zoomfray::fx::kept_screen {

// Which picture: its kind (each canvas keeps one image per kind) and the numbers it is drawn from.
// Another key of the same kind draws the image again.
struct Key {
    std::uint32_t kind = 0;
    std::array<float, 8> values{};
    friend bool operator==(const Key &, const Key &) = default;
};

inline constexpr std::uint32_t menu_sky = 1;
inline constexpr std::uint32_t arena_sky = 2;

// Draws the picture of `draw` onto the canvas's screen (w by h pixels): a copy of the canvas's kept
// image of the key, drawn into that image first while it is new, of another key or size, or not yet
// known to have been rendered (a dropped frame loses its drawing). `draw` must give every pixel of
// the screen bytes that do not depend on what lay under it, and the same bytes for the same key.
// It is called on the canvas itself instead where a copy would not be exact: on another target, at
// another size, or under a state other than the default (a transform, alpha, composite or scissor).
void draw(pictor::Canvas &canvas, float w, float h, const Key &key,
          const std::function<void(pictor::Canvas &)> &draw);

} // namespace zoomfray::fx::kept_screen
