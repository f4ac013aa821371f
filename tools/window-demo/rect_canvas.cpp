/*
 * Fills solid rectangles by way of the base canvas: each call converts its Rgba to the library's
 * colour and hands over either a clear or a filled path.
 */
#include "rect_canvas.hpp"

#include <pictor/paint.hpp>
#include <pictor/path/path.hpp>

namespace window_demo {
namespace {

pictor::color::Color color_of(Rgba c) {
    return pictor::color::Color::rgba(c.r, c.g, c.b, c.a);
}

} // namespace

RectCanvas::RectCanvas(gpu::Device device, gpu::Queue queue, gpu::TextureFormat)
    : WindowCanvas(std::move(device), std::move(queue)) {}

void RectCanvas::clear(Rgba color) {
    save();
    // The rectangle starts at (0, 0) and spans the target size, so the caller's transform is taken
    // out for it and put back by restore.
    reset_transform();
    clear_rect(0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height()), color_of(color));
    restore();
}

void RectCanvas::fill_rect(float x, float y, float width, float height, Rgba color) {
    pictor::path::Path path;
    // The radius of 0 leaves the corners square.
    path.rounded_rect(pictor::path::Point{x, y}, pictor::path::Point{width, height}, 0.0f);
    fill_path(path, pictor::paint::Paint::color(color_of(color)));
}

} // namespace window_demo
