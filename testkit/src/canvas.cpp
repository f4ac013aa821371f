/*
 * Renders drawing scenes on a headless GPU and returns the pixels or writes them as a PNG. A
 * harness comes from create, which hands back a message when the GPU cannot be set up. After that
 * render makes a canvas, lets the scene record on it and flushes it, and render_png builds on
 * render. Failures travel as error strings through every step, so nothing here throws an error of
 * its own.
 */
#include <testkit/canvas.hpp>

#include <fmt/format.h>

namespace testkit {

std::expected<CanvasHarness, std::string> CanvasHarness::create() {
    return create(gpu::Environment::read());
}

std::expected<CanvasHarness, std::string> CanvasHarness::create(const gpu::Environment &environment) {
    auto headless = framegrab::Headless::create(environment);
    if (!headless) {
        return std::unexpected(fmt::format("no headless GPU: {}", framegrab::to_string(headless.error())));
    }
    return CanvasHarness(std::make_shared<framegrab::Headless>(std::move(*headless)));
}

GpuCanvas CanvasHarness::canvas(std::uint32_t width, std::uint32_t height) const {
    GpuCanvas canvas(pictor::renderer::gpu::GpuRenderer(headless_->device, headless_->queue));
    canvas.set_size(width, height, 1.0f);
    return canvas;
}

std::expected<Pixels, std::string> CanvasHarness::flush(GpuCanvas &canvas, std::uint32_t width,
                                                        std::uint32_t height) const {
    // The target is made anew for each flush, and nothing checks its size against the canvas, so
    // callers pass the width and height they gave to canvas.
    return flush_into(canvas, headless_->target(width, height, gpu::TextureFormat::Rgba8Unorm));
}

std::expected<Pixels, std::string> CanvasHarness::flush_into(GpuCanvas &canvas,
                                                             const framegrab::Target &target) const {
    // A flush may yield no buffer; the target is then read back as it is.
    if (auto buffer = canvas.flush_to_output(target.texture)) {
        headless_->queue.submit(*buffer);
    }
    auto image = headless_->read_image(target);
    if (!image) {
        return std::unexpected(fmt::format("read-back failed: {}", framegrab::to_string(image.error())));
    }
    // Device errors are collected last, so that those of the drawing and the read-back both count;
    // only the first is reported.
    auto errors = headless_->device.take_errors();
    if (!errors.empty()) {
        return std::unexpected(fmt::format("GPU error: {}", errors.front().message));
    }
    return Pixels{image->width, image->height, std::move(image->rgba)};
}

std::expected<Pixels, std::string> CanvasHarness::render(std::uint32_t width, std::uint32_t height,
                                                         const Scene &scene) const {
    GpuCanvas c = canvas(width, height);
    scene(c);
    return flush(c, width, height);
}

std::expected<void, std::string> CanvasHarness::render_png(std::uint32_t width, std::uint32_t height,
                                                           const Scene &scene,
                                                           const std::filesystem::path &path) const {
    auto pixels = render(width, height, scene);
    if (!pixels) {
        return std::unexpected(pixels.error());
    }
    return write_png(*pixels, path);
}

} // namespace testkit
