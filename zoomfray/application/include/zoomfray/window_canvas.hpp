#pragma once
// The game window's canvas: the vector canvas over the GPU renderer, drawing into the surface's texture.
#include <optional>

#include <gpu/gpu.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>

namespace zoomfray {

class WindowCanvas : public pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> {
public:
    // A canvas whose renderer draws with the window's device and queue.
    WindowCanvas(gpu::Device device, gpu::Queue queue);

    // The recorded frame drawn into the surface's texture; the recording starts empty again.
    std::optional<gpu::CommandBuffer> flush_to_output(const gpu::SurfaceTexture &target);
    // Forgets the recorded frame without drawing it.
    void discard_frame();
};

} // namespace zoomfray
