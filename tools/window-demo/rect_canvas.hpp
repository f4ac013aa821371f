#pragma once
// The demo's canvas: the vector canvas with the GPU renderer, drawing into the window surface's texture.
// It keeps the host's canvas operations (size, transform reset, translation) and flushes a frame into one
// command buffer.
#include <cstdint>
#include <optional>

#include <gpu/gpu.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>

namespace window_demo {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

class RectCanvas : public pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> {
public:
    RectCanvas(gpu::Device device, gpu::Queue queue, gpu::TextureFormat format);

    // The whole target in one colour, whatever the transform.
    void clear(Rgba color);
    // A rectangle at (x, y) with the given size, in canvas units under the current transform.
    void fill_rect(float x, float y, float width, float height, Rgba color);

    // The recorded frame drawn into the surface's texture; the recording starts empty again.
    std::optional<gpu::CommandBuffer> flush_to_output(const gpu::SurfaceTexture &target);
    // Forgets the recorded frame without drawing it.
    void discard_frame();
};

} // namespace window_demo
