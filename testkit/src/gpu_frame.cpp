/*
 * Builds an off-screen drawing setup and hands it over as one value, or nothing when no headless
 * device can be created.
 */
#include <testkit/gpu_frame.hpp>

#include <utility>

namespace testkit {

std::optional<GpuFrame> make_gpu_frame(std::uint32_t width, std::uint32_t height) {
    auto headless = framegrab::Headless::create();
    if (!headless) {
        return std::nullopt;
    }
    // The target and renderer are made from the headless object first, since the return statement
    // moves it away.
    framegrab::Target target = headless->target(width, height, gpu::TextureFormat::Rgba8Unorm);
    GpuCanvas canvas(pictor::renderer::gpu::GpuRenderer(headless->device, headless->queue));
    canvas.set_size(width, height, 1.0f);
    return GpuFrame{std::move(*headless), std::move(target), std::move(canvas)};
}

} // namespace testkit
