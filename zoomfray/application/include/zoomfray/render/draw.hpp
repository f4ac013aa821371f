#pragma once
// One whole frame of the game from the shell's state, in two passes: the world (the editor's view, a
// versus match, or the menu backdrop) and, over it in window pixels, the screen's overlay and the
// toast. The window redraw, the capture and shell-drive's frames all draw through `draw`.
#include <cstdint>
#include <optional>

#include <quadrel/vector.hpp>
#include <zoomfray/shell/screen.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui {
class Ui;
}

namespace zoomfray::render {

using quadrel::vector::Vector;

// Draws the frame for a window of `size` pixels. The canvas arrives with its base transform (the
// origin at the window centre) and leaves with its state stack as deep as it came; the shell is only
// read, `ui` only fills its font cell.
void draw(pictor::Canvas &canvas, ui::Ui &ui, const shell::Shell &shell, Vector size);

// The top of the heads-up cards that `draw` puts in a window of `size`, window pixels: the level run's
// card, or the versus cards but while the intro runs; none when it draws none (the HUD flag off).
// With `after_intro` the versus cards count during the intro too, where they will appear when it ends.
std::optional<float> hud_cards_top(const shell::Shell &shell, Vector size, bool after_intro = false);

// The view scale s: the smaller window side, the width when the height is not a number.
float view_scale(Vector size);

// The screen shake's offset of the versus view at amplitude k pixels and effect clock t:
// (sin(83 t) k, sin(71 t + pi/2) 0.7 k), none at all for k <= 0.
Vector shake_offset(float amplitude, float time);

// What the overlay pass draws on a screen: an ink veil of `dim` (0 for none) under its layer.
struct Overlay {
    enum class Layer : std::uint8_t {
        None,   // the editor: no overlay and no toast
        Menu,   // the screen's menu layer
        Hud,    // the level HUD, while the HUD flag is on
        Versus, // the versus HUD while the HUD flag is on, then the match overlay
    };
    float dim = 0.0f;
    Layer layer = Layer::None;

    friend constexpr bool operator==(const Overlay &, const Overlay &) = default;
};
Overlay overlay_of(shell::Screen screen);

} // namespace zoomfray::render
