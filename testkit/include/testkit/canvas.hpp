#pragma once
// Draws canvas scenes headless (EGL without a display) into pixels or PNG files.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>

#include <testkit/image.hpp>

namespace testkit {

using GpuCanvas = pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer>;
using Scene = std::function<void(pictor::Canvas &)>;

class CanvasHarness {
public:
    static std::expected<CanvasHarness, std::string> create();
    // On a device made as the environment says (its replay threads, say).
    static std::expected<CanvasHarness, std::string> create(const gpu::Environment &environment);

    // A fresh canvas of the size at pixel ratio 1.
    GpuCanvas canvas(std::uint32_t width, std::uint32_t height) const;
    // Draws the scene into a transparent width x height target with a fresh canvas, one flush.
    std::expected<Pixels, std::string> render(std::uint32_t width, std::uint32_t height,
                                              const Scene &scene) const;
    // Flushes what `canvas` recorded into a new transparent target and reads it back.
    std::expected<Pixels, std::string> flush(GpuCanvas &canvas, std::uint32_t width,
                                             std::uint32_t height) const;
    // Flushes into `target` (which keeps what was drawn into it before) and reads it back.
    std::expected<Pixels, std::string> flush_into(GpuCanvas &canvas, const framegrab::Target &target) const;
    std::expected<void, std::string> render_png(std::uint32_t width, std::uint32_t height, const Scene &scene,
                                                const std::filesystem::path &path) const;

    const framegrab::Headless &headless() const { return *headless_; }

private:
    explicit CanvasHarness(std::shared_ptr<framegrab::Headless> headless) : headless_(std::move(headless)) {}
    std::shared_ptr<framegrab::Headless> headless_;
};

} // namespace testkit
