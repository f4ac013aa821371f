#pragma once
// The demo's canvas: a clear colour and solid rectangles, drawn through one small pipeline of the GPU layer.
// It keeps the host's canvas operations (size, transform reset, translation) and flushes a frame into one
// command buffer.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <gpu/gpu.hpp>
#include <quadrel/vector.hpp>

namespace window_demo {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

class RectCanvas {
public:
    RectCanvas(gpu::Device device, gpu::Queue queue, gpu::TextureFormat format);

    void set_size(std::uint32_t width, std::uint32_t height, float pixel_ratio);
    void reset_transform();
    void translate(float x, float y);

    void clear(Rgba color) { clear_ = color; }
    // A rectangle at (x, y) with the given size, in canvas units under the current translation.
    void fill_rect(float x, float y, float width, float height, Rgba color);

    // The recorded frame drawn into the texture; the recording starts empty again.
    std::optional<gpu::CommandBuffer> flush_to_output(const gpu::SurfaceTexture &target);
    // Forgets the recorded frame without drawing it.
    void discard_frame();

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    quadrel::vector::Vector translation() const { return translation_; }

private:
    struct Vertex {
        float x, y;
        float r, g, b, a;
    };

    gpu::Device device_;
    gpu::Queue queue_;
    gpu::RenderPipeline pipeline_;
    std::uint32_t width_ = 1;
    std::uint32_t height_ = 1;
    quadrel::vector::Vector translation_;
    Rgba clear_;
    std::vector<Vertex> vertices_;
};

} // namespace window_demo
