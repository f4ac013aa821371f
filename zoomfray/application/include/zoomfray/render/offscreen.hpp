#pragma once
// Frames drawn without a window: a headless GPU, an Rgba8Unorm target of the frame size, a canvas that
// draws into it and the UI fonts. The capture and shell-drive's frames draw through it.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/ui/fonts.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::render {

class Offscreen {
public:
    // The headless GPU's failure when there is none. Sides of at least 1 pixel.
    static std::expected<Offscreen, framegrab::Error> create(std::uint32_t width, std::uint32_t height);

    // Starts a frame: the target's size at pixel ratio 1 with the frame-start command, and the origin
    // at the frame's centre, as the window's base transform has it.
    pictor::Canvas &begin();
    // Flushes what the canvas recorded into the target and submits it.
    void submit();
    // Submits only what the canvas recorded into its own images (the glyph atlas) and drops the rest:
    // its caches move on as at a submit, and the target keeps its pixels.
    void discard();
    // Waits until the GPU has drawn what was submitted (read_image waits anyway; this only lets a
    // caller time the drawing apart from the read-back).
    void finish() const;
    // The target's pixels.
    std::expected<framegrab::Image, framegrab::Error> read() const;
    // The target's pixels lent where they lie in the read-back buffer, for the call only.
    std::expected<void, framegrab::Error>
    read_in_place(const std::function<void(const framegrab::ImageView &)> &use) const;

    // The shell's frame as the window shows it, submitted.
    void draw_game(const shell::Shell &shell);

    pictor::Canvas &canvas() { return canvas_; }
    ui::Ui &ui() { return ui_; }
    quadrel::vector::Vector size() const;

private:
    // The GPU canvas with one more way to end a frame.
    class GpuCanvas : public pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> {
    public:
        using CanvasWith::CanvasWith;
        // A flush that renders only what the frame drew into the canvas's own images (glyphs
        // rasterised into the atlas, image filters) and drops what it drew on the output: the caches
        // the recording filled stand as after a whole flush, so a later frame draws as if this one had
        // been rendered.
        std::optional<::gpu::CommandBuffer> flush_images_only(const ::gpu::Texture &target);
    };
    Offscreen(framegrab::Headless headless, std::uint32_t width, std::uint32_t height);

    framegrab::Headless headless_;
    framegrab::Target target_;
    GpuCanvas canvas_;
    ui::Ui ui_;
};

} // namespace zoomfray::render
