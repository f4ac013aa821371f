// Drawing a shot: one view about the window centre, or the base view and the slanted panes, each
// scissored and culled to its own rectangle.
#include <algorithm>
#include <array>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/world/cull.hpp>

namespace zoomfray::ui::intro::shot {

namespace {

using quadrel::vector::Vector;

// Puts the origin at the window centre, so the scene is drawn around it.
void draw_single(pictor::Canvas &canvas, Vector size, const CameraShot &shot, float layer, float falloff,
                 const Scene &draw) {
    canvas.save();
    canvas.translate(size.x / 2.0f, size.y / 2.0f);
    draw(canvas, shot.camera(layer, falloff));
    canvas.restore();
}

} // namespace

// Clips to the slanted rectangle but draws the scene without the slant, with its origin at the
// pane's anchor. A pane's own layer takes precedence over the one passed in.
void with_pane(pictor::Canvas &canvas, const PaneShot &pane, Vector center, float slant, float layer,
               float falloff, const Scene &draw) {
    const camera::Camera camera = pane.shot.camera(pane.layer.value_or(layer), falloff);
    const layout::Pane &r = pane.pane;
    const float width = std::max(r.right - r.left, 0.0f);
    const float height = std::max(r.bottom - r.top, 0.0f);

    canvas.save();
    // Kept so that the turn can be undone after the scissor is set.
    const pictor::geometry::Transform2D at_call = canvas.state().transform;
    canvas.translate(center.x, center.y);
    canvas.rotate(slant);
    canvas.scissor(r.left, r.top, width, height);
    const pictor::geometry::Transform2D turned = canvas.state().transform;
    // Corners go through the turned transform, because the culling bounds are needed in the
    // canvas's coordinates and not in the pane's.
    auto corner = [&](float x, float y) {
        const auto p = turned.transform_point(x, y);
        return std::array<float, 2>{p.x, p.y};
    };
    const cull::Rect bounds =
        cull::around({corner(r.left, r.top), corner(r.left + width, r.top),
                      corner(r.left + width, r.top + height), corner(r.left, r.top + height)});
    canvas.reset_transform();
    // Goes back to the caller's transform without a restore, which would drop the scissor as well.
    canvas.set_transform(at_call);
    canvas.translate(pane.anchor.x, pane.anchor.y);
    // The bounds apply only while this pane's scene is being drawn.
    cull::within(bounds, [&] { draw(canvas, camera); });
    canvas.restore();
}

void draw_shot(pictor::Canvas &canvas, Vector size, const Shot &shot, float layer, float falloff,
               const Scene &draw) {
    if (const auto *single = std::get_if<Single>(&shot)) {
        draw_single(canvas, size, single->shot, layer, falloff, draw);
        return;
    }
    // A Shot that is not Single must hold a Split here, or std::get throws.
    const Split &split = std::get<Split>(shot);
    // The base view goes down first and shows wherever partly closed panes leave room. Once opened
    // it is skipped, which saves drawing the scene another time.
    if (!split.opened) {
        draw_single(canvas, size, split.base, layer, falloff, draw);
    }
    for (const PaneShot &pane : split.panes) {
        with_pane(canvas, pane, split.center, split.slant, layer, falloff, draw);
    }
}

} // namespace zoomfray::ui::intro::shot
