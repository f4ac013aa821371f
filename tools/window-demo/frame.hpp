#pragma once
// Drawing the demo's frame: the background and the square.
#include <quadrel/vector.hpp>
#include <zoomfray/game/shell_ops.hpp>
#include <zoomfray/ui/fonts.hpp>

#include "rect_canvas.hpp"
#include "scene.hpp"

namespace window_demo {

inline constexpr Rgba background{0.08f, 0.10f, 0.18f, 1.0f};
inline constexpr Rgba floor_color{0.30f, 0.34f, 0.42f, 1.0f};
inline constexpr Rgba square_color{1.0f, 0.55f, 0.10f, 1.0f};

void draw(RectCanvas &canvas, const Scene &scene, quadrel::vector::Vector view);

// The game's frame drawing for this canvas type; the demo draws no text, so the fonts stay unused.
void render_frame(RectCanvas &canvas, zoomfray::ui::Ui &ui, zoomfray::game::ShellOps &shell,
                  quadrel::vector::Vector view);

} // namespace window_demo
