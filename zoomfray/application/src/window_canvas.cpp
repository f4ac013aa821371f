/*
 * Ties the generic canvas to a GPU device and queue, and either flushes a frame to a surface
 * texture or drops it.
 */
#include <zoomfray/window_canvas.hpp>

#include <utility>

namespace zoomfray {

WindowCanvas::WindowCanvas(gpu::Device device, gpu::Queue queue)
    : CanvasWith(pictor::renderer::gpu::GpuRenderer(std::move(device), std::move(queue))) {}

std::optional<gpu::CommandBuffer> WindowCanvas::flush_to_output(const gpu::SurfaceTexture &target) {
    return CanvasWith::flush_to_output(target.texture);
}

void WindowCanvas::discard_frame() {
    (void)take_commands();
    // Still needed when the commands are dropped.
    finish_flush();
}

} // namespace zoomfray
