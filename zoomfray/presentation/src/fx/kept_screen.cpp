#include <zoomfray/fx/kept_screen.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include <pictor/canvas.hpp>

namespace zoomfray::fx::kept_screen {

namespace {

struct Kept {
    std::uint64_t canvas = 0;
    Key key;
    pictor::image::ImageId image{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float pixel_ratio = 0.0f;
    // The frame that drew the image, until a later frame sees that it was rendered.
    std::optional<std::uint64_t> drawn_in;
    bool rendered = false;
};

// Kept for the canvases and kinds that drew last (most recent last); one of a canvas that is gone is
// never matched again, since no other canvas has its serial.
constexpr std::size_t most_kept = 16;
std::mutex kept_mutex;
std::vector<Kept> kept_pictures;

// Whether a copy is exact: on the screen, at the screen's own size, under the default state.
bool copyable(const pictor::Canvas &canvas, float w, float h) {
    return canvas.render_target().is_screen() && canvas.state() == pictor::State{} &&
           w == float(canvas.width()) && h == float(canvas.height());
}

} // namespace

void draw(pictor::Canvas &canvas, float w, float h, const Key &key,
          const std::function<void(pictor::Canvas &)> &draw) {
    if (!copyable(canvas, w, h)) {
        draw(canvas);
        return;
    }
    namespace flags = pictor::image::flags;
    const std::lock_guard lock(kept_mutex);
    // Any of the canvas's images drawn in the frame before this one was rendered with it, unless
    // that frame was dropped.
    for (Kept &k : kept_pictures) {
        if (k.canvas == canvas.serial() && !k.rendered && k.drawn_in &&
            canvas.last_rendered_frame() == k.drawn_in) {
            k.rendered = true;
        }
    }
    Kept kept;
    kept.canvas = canvas.serial();
    kept.key = key;
    if (const auto found = std::ranges::find_if(
            kept_pictures,
            [&](const Kept &k) { return k.canvas == canvas.serial() && k.key.kind == key.kind; });
        found != kept_pictures.end()) {
        kept = *found;
        kept_pictures.erase(found);
    }
    const pictor::image::ImageInfo *info = canvas.images().info(kept.image);
    const bool fits = info != nullptr && (info->flags & flags::SCREEN_COPY) != 0 &&
                      kept.width == canvas.width() && kept.height == canvas.height() &&
                      kept.pixel_ratio == canvas.pixel_ratio();
    if (!fits) {
        if (info != nullptr) {
            canvas.delete_image(kept.image);
        }
        const auto made = canvas.create_image(
            {canvas.width(), canvas.height(), flags::SCREEN_COPY, pictor::image::PixelFormat::Rgba8});
        if (!made) {
            draw(canvas);
            return;
        }
        kept = {canvas.serial(),      key, *made, canvas.width(), canvas.height(),
                canvas.pixel_ratio(), {},  false};
    } else if (!(kept.key == key)) {
        kept.key = key;
        kept.drawn_in.reset();
        kept.rendered = false;
    }
    if (!kept.rendered) {
        canvas.set_render_target(pictor::RenderTarget::image(kept.image));
        draw(canvas);
        canvas.set_render_target(pictor::RenderTarget::screen());
        kept.drawn_in = canvas.frame();
    }
    canvas.copy_image(kept.image);
    kept_pictures.push_back(kept);
    if (kept_pictures.size() > most_kept) {
        kept_pictures.erase(kept_pictures.begin());
    }
}

} // namespace zoomfray::fx::kept_screen
