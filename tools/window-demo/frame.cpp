#include "frame.hpp"

namespace window_demo {

void draw(RectCanvas &canvas, const Scene &scene, quadrel::vector::Vector view) {
    canvas.clear(background);
    // A floor band across the lower part of the window, then the square; the origin is the window centre.
    const float width = view.x > 0.0f ? view.x : static_cast<float>(canvas.width());
    const float height = view.y > 0.0f ? view.y : static_cast<float>(canvas.height());
    canvas.fill_rect(-width / 2.0f, height / 2.0f - 60.0f, width, 12.0f, floor_color);
    canvas.fill_rect(scene.position.x - side / 2.0f, scene.position.y - side / 2.0f, side, side,
                     square_color);
}

void render_frame(RectCanvas &canvas, zoomfray::ui::Ui &, zoomfray::game::ShellOps &shell,
                  quadrel::vector::Vector view) {
    if (const auto *demo = dynamic_cast<const Shell *>(&shell)) {
        draw(canvas, demo->scene(), view);
    } else {
        canvas.clear(background);
    }
}

} // namespace window_demo
