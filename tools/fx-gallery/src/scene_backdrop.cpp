// The backdrop scene: the menu backdrop in four 640 × 360 cells, t = 0 and t = 4 on High (top row),
// t = 9 on Low and on High (bottom row). Each cell is drawn into an image of its own size, so what a
// cell paints past its edges (buildings, clouds, streaks) stays out of its neighbours.
#include <fxgallery/scenes.hpp>

#include <array>

#include <zoomfray/fx/backdrop.hpp>

namespace fxgallery {

namespace {

struct Cell {
    float time;
    zoomfray::fx::Quality quality;
};

constexpr std::array<Cell, 4> cells{{{0, zoomfray::fx::Quality::High},
                                     {4, zoomfray::fx::Quality::High},
                                     {9, zoomfray::fx::Quality::Low},
                                     {9, zoomfray::fx::Quality::High}}};
constexpr float cell_width = 640;
constexpr float cell_height = 360;

} // namespace

void draw_backdrop(pictor::Canvas &canvas) {
    namespace flags = pictor::image::flags;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto image = canvas.create_image({std::size_t(cell_width), std::size_t(cell_height), flags::FLIP_Y,
                                          pictor::image::PixelFormat::Rgba8});
        if (!image) {
            return;
        }
        canvas.set_render_target(pictor::RenderTarget::image(*image));
        zoomfray::fx::backdrop::draw(canvas, {cell_width, cell_height}, cells[i].time, cells[i].quality);
        canvas.set_render_target(pictor::RenderTarget::screen());
        const float x = float(i % 2) * cell_width;
        const float y = float(i / 2) * cell_height;
        pictor::path::Path place;
        place.rounded_rect({x, y}, {cell_width, cell_height}, 0.0f);
        canvas.fill_path(place, pictor::paint::Paint::image_tint(*image, {x, y}, {cell_width, cell_height},
                                                                 0.0f, pictor::color::Color::white()));
    }
}

} // namespace fxgallery
