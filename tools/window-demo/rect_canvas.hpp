#pragma once
// The demo's canvas: the game window's canvas with two drawing helpers of its own.
#include <gpu/gpu.hpp>
#include <zoomfray/window_canvas.hpp>

namespace window_demo {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

class RectCanvas : public zoomfray::WindowCanvas {
public:
    RectCanvas(gpu::Device device, gpu::Queue queue, gpu::TextureFormat format);

    // The whole target in one colour, whatever the transform.
    void clear(Rgba color);
    // A rectangle at (x, y) with the given size, in canvas units under the current transform.
    void fill_rect(float x, float y, float width, float height, Rgba color);
};

} // namespace window_demo
