// Where a scissored draw can change pixels, so that the driver is spared the rest of its triangles.
#include <pictor/renderer/gpu_draw.hpp>

#include <cmath>

namespace pictor::renderer::gpu::pipeline {

std::optional<std::array<float, 4>> scissor_reach(const params::Params &params) {
    // The shader's factor per axis is clamp(0.5 - (|q| - ext) * scale, 0, 1) with q = M p: above zero
    // only where |q| < ext + 0.5 / scale, a parallelogram of the target whose corners are M⁻¹ of the
    // rectangle's.
    const auto &m = params.scissor_mat;
    const double a = m[0], b = m[1], c = m[4], d = m[5], e = m[8], f = m[9];
    const double sx = params.scissor_scale[0];
    const double sy = params.scissor_scale[1];
    if (!(sx > 0.0 && sy > 0.0)) {
        return std::nullopt; // a factor that does not fall to zero with the distance
    }
    const double hx = double(params.scissor_ext[0]) + 0.5 / sx;
    const double hy = double(params.scissor_ext[1]) + 0.5 / sy;
    const double det = a * d - c * b;
    if (!std::isfinite(hx) || !std::isfinite(hy) || !std::isfinite(det) || det == 0.0) {
        return std::nullopt;
    }
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    for (const double qx : {-hx, hx}) {
        for (const double qy : {-hy, hy}) {
            const double u = qx - e;
            const double v = qy - f;
            const double x = (d * u - c * v) / det;
            const double y = (a * v - b * u) / det;
            minx = std::fmin(minx, x);
            maxx = std::fmax(maxx, x);
            miny = std::fmin(miny, y);
            maxy = std::fmax(maxy, y);
        }
    }
    if (!(std::isfinite(minx) && std::isfinite(miny) && std::isfinite(maxx) && std::isfinite(maxy))) {
        return std::nullopt;
    }
    // A pixel of margin on every side: the shader works the factor out in single precision.
    constexpr double margin = 1.0;
    constexpr double largest = 1e30;
    auto held = [&](double v) { return float(std::fmax(std::fmin(v, largest), -largest)); };
    return std::array<float, 4>{held(minx - margin), held(miny - margin), held(maxx + margin),
                                held(maxy + margin)};
}

bool zero_source_keeps_target(const ::gpu::BlendState &blend) {
    // Zero times any factor adds nothing; the target's own term must then be the target itself.
    auto keeps = [](const ::gpu::BlendComponent &component) {
        using F = ::gpu::BlendFactor;
        const F f = component.dst_factor;
        return component.operation == ::gpu::BlendOperation::Add &&
               (f == F::One || f == F::OneMinusSrc || f == F::OneMinusSrcAlpha);
    };
    return keeps(blend.color) && keeps(blend.alpha);
}

} // namespace pictor::renderer::gpu::pipeline

namespace pictor::renderer::gpu::draw {

namespace {

// The block whose colour the command's draws write, for the kinds that draw through the scissor.
const params::Params *paint_params(const Command &command) {
    if (const auto *k = std::get_if<kind::ConvexFill>(&command.kind)) {
        return &k->params;
    }
    if (const auto *k = std::get_if<kind::ConcaveFill>(&command.kind)) {
        return &k->fill_params;
    }
    if (const auto *k = std::get_if<kind::Stroke>(&command.kind)) {
        return &k->params;
    }
    if (const auto *k = std::get_if<kind::StencilStroke>(&command.kind)) {
        // Its two blocks differ in the stroke threshold alone.
        return &k->params1;
    }
    if (const auto *k = std::get_if<kind::Triangles>(&command.kind)) {
        return &k->params;
    }
    return nullptr;
}

} // namespace

bool clip_to_scissor(const Command &command, RenderPassBuilder &builder) {
    const params::Params *params = paint_params(command);
    if (params == nullptr || !CommandToPipelineAndBindGroupMapper::scissors(*params)) {
        return false;
    }
    // Only these shader types multiply their colour by the scissor factor.
    using namespace params;
    const auto t = params->shader_type;
    if (t != SHADER_TYPE_FillGradient && t != SHADER_TYPE_FillImage && t != SHADER_TYPE_FillImageGradient &&
        t != SHADER_TYPE_FillColor) {
        return false;
    }
    // Outside the reach every fragment's colour is zero, which must leave the target as it is.
    if (!pipeline::zero_source_keeps_target(pipeline::blend_state(command))) {
        return false;
    }
    const auto box = pipeline::scissor_reach(*params);
    if (!box) {
        return false;
    }
    return builder.clip_command(*box);
}

} // namespace pictor::renderer::gpu::draw
