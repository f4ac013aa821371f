#include "rect_canvas.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

namespace window_demo {
namespace {

constexpr const char *vertex_shader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
out vec4 v_color;
void main() {
    v_color = color;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

constexpr const char *fragment_shader = R"(#version 330 core
in vec4 v_color;
out vec4 frag_color;
void main() {
    frag_color = v_color;
}
)";

} // namespace

RectCanvas::RectCanvas(gpu::Device device, gpu::Queue queue, gpu::TextureFormat format)
    : device_(std::move(device)), queue_(std::move(queue)) {
    const auto module =
        device_.create_shader_module({"window demo shader",
                                      {{"vs_main", gpu::ShaderStage::VERTEX, vertex_shader},
                                       {"fs_main", gpu::ShaderStage::FRAGMENT, fragment_shader}},
                                      {},
                                      {}});
    gpu::RenderPipelineDescriptor descriptor;
    descriptor.label = "window demo rectangles";
    descriptor.layout = device_.create_pipeline_layout({"window demo layout", {}});
    descriptor.vertex = {module,
                         "vs_main",
                         {{sizeof(Vertex),
                           gpu::VertexStepMode::Vertex,
                           {{gpu::VertexFormat::Float32x2, offsetof(Vertex, x), 0},
                            {gpu::VertexFormat::Float32x4, offsetof(Vertex, r), 1}}}}};
    descriptor.fragment =
        gpu::FragmentState{module, "fs_main", {{format, std::nullopt, gpu::ColorWrites::ALL}}};
    pipeline_ = device_.create_render_pipeline(descriptor);
}

void RectCanvas::set_size(std::uint32_t width, std::uint32_t height, float) {
    width_ = std::max<std::uint32_t>(width, 1);
    height_ = std::max<std::uint32_t>(height, 1);
}

void RectCanvas::reset_transform() {
    translation_ = {};
}

void RectCanvas::translate(float x, float y) {
    translation_ = translation_ + quadrel::vector::Vector{x, y};
}

void RectCanvas::fill_rect(float x, float y, float width, float height, Rgba color) {
    // Canvas pixels (y down) to clip coordinates (y up).
    const auto clip = [&](float px, float py) {
        const float cx = (px + translation_.x) / static_cast<float>(width_) * 2.0f - 1.0f;
        const float cy = 1.0f - (py + translation_.y) / static_cast<float>(height_) * 2.0f;
        return Vertex{cx, cy, color.r, color.g, color.b, color.a};
    };
    const Vertex a = clip(x, y), b = clip(x + width, y), c = clip(x + width, y + height),
                 d = clip(x, y + height);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

std::optional<gpu::CommandBuffer> RectCanvas::flush_to_output(const gpu::SurfaceTexture &target) {
    auto encoder = device_.create_command_encoder();
    gpu::Buffer buffer;
    if (!vertices_.empty()) {
        buffer = device_.create_buffer_init(
            {"window demo vertices", std::as_bytes(std::span(vertices_)), gpu::BufferUsage::VERTEX});
    }
    {
        const gpu::Color clear{clear_.r, clear_.g, clear_.b, clear_.a};
        auto pass = encoder.begin_render_pass(
            {"window demo pass",
             {gpu::RenderPassColorAttachment{target.texture.create_view(),
                                             {gpu::LoadOp<gpu::Color>::clear(clear), gpu::StoreOp::Store}}},
             std::nullopt});
        if (buffer) {
            pass.set_pipeline(pipeline_);
            pass.set_vertex_buffer(0, buffer);
            pass.draw(static_cast<std::uint32_t>(vertices_.size()));
        }
    }
    vertices_.clear();
    return encoder.finish("window demo frame");
}

void RectCanvas::discard_frame() {
    vertices_.clear();
}

} // namespace window_demo
