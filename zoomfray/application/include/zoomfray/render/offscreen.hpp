#pragma once
// Frames drawn without a window: a headless GPU, an Rgba8Unorm target of the frame size, a canvas that
// draws into it and the UI fonts. The capture and shell-drive's frames draw through it.
#include <cstdint>
#include <expected>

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
    // Waits until the GPU has drawn what was submitted (read_image waits anyway; this only lets a
    // caller time the drawing apart from the read-back).
    void finish() const;
    // The target's pixels.
    std::expected<framegrab::Image, framegrab::Error> read() const;

    // The shell's frame as the window shows it, submitted.
    void draw_game(const shell::Shell &shell);

    pictor::Canvas &canvas() { return canvas_; }
    ui::Ui &ui() { return ui_; }
    quadrel::vector::Vector size() const;

private:
    using GpuCanvas = pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer>;
    Offscreen(framegrab::Headless headless, std::uint32_t width, std::uint32_t height);

    framegrab::Headless headless_;
    framegrab::Target target_;
    GpuCanvas canvas_;
    ui::Ui ui_;
};

} // namespace zoomfray::render
