// Where a scissored draw can change pixels, so that the driver is spared the rest of its triangles.
#include <pictor/renderer/gpu_draw.hpp>

#include <algorithm>
#include <cmath>

namespace pictor::renderer::gpu::pipeline {

std::optional<std::array<std::array<double, 2>, 4>> scissor_corners(const params::Params &params) {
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
    std::array<std::array<double, 2>, 4> corners{};
    const std::array<std::array<double, 2>, 4> around{{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const double u = around[i][0] - e;
        const double v = around[i][1] - f;
        corners[i] = {(d * u - c * v) / det, (a * v - b * u) / det};
    }
    return corners;
}

std::optional<std::array<float, 4>> scissor_reach(const params::Params &params) {
    const auto corners = scissor_corners(params);
    if (!corners) {
        return std::nullopt;
    }
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    for (const auto &[x, y] : *corners) {
        minx = std::fmin(minx, x);
        maxx = std::fmax(maxx, x);
        miny = std::fmin(miny, y);
        maxy = std::fmax(maxy, y);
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

std::optional<Reach::Hole> zero_gradient_disc(const params::Params &params) {
    using namespace params;
    if (params.shader_type != SHADER_TYPE_FillGradient || params.glyph_texture_type != 0.0f ||
        !std::all_of(params.inner_col.begin(), params.inner_col.end(), [](float v) { return v == 0.0f; })) {
        return std::nullopt;
    }
    // The colour is mix(inner, outer, clamp((d + feather / 2) / feather, 0, 1)) with d the distance of
    // pt = P p to the rounded box (or to the box's second axis alone, which is no more), inner where
    // d <= -feather / 2. The distance grows by at most |pt| from its value -min(ext) at pt = 0.
    const auto &m = params.paint_mat;
    const double a = m[0], b = m[4], c = m[1], d = m[5], e = m[8], f = m[9];
    const double det = a * d - b * c;
    const double feather = params.feather;
    const double ext = std::fmin(params.extent[0], params.extent[1]);
    if (!std::isfinite(det) || det == 0.0 || !std::isfinite(e) || !std::isfinite(f) || !(feather > 0.0) ||
        !std::isfinite(ext)) {
        return std::nullopt;
    }
    // Two pixels of margin, and more for the single precision of the shader's numbers.
    const double norm = std::sqrt(a * a + b * b + c * c + d * d);
    const double radius =
        ext - 0.5 * feather - 2.0 * norm - 1e-4 * (std::fabs(e) + std::fabs(f) + std::fabs(ext));
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return std::nullopt;
    }
    // P centre + (e, f) = 0.
    const std::array<double, 2> centre{-(d * e - b * f) / det, -(a * f - c * e) / det};
    return Reach::Hole{{a, b, c, d}, centre, radius};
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

// The command's block when its colour takes the scissor factor (by its kind and shader type) and
// a fragment of zero colour leaves the target as it is.
const params::Params *zero_keeping_params(const Command &command) {
    const params::Params *params = paint_params(command);
    if (params == nullptr) {
        return nullptr;
    }
    using namespace params;
    const auto t = params->shader_type;
    if (t != SHADER_TYPE_FillGradient && t != SHADER_TYPE_FillImage && t != SHADER_TYPE_FillImageGradient &&
        t != SHADER_TYPE_FillColor) {
        return nullptr;
    }
    if (!pipeline::zero_source_keeps_target(pipeline::blend_state(command))) {
        return nullptr;
    }
    return params;
}

} // namespace

bool clip_to_scissor(const Command &command, RenderPassBuilder &builder) {
    // Outside the reach every fragment's colour is zero, which must leave the target as it is.
    const params::Params *params = zero_keeping_params(command);
    if (params == nullptr || !CommandToPipelineAndBindGroupMapper::scissors(*params)) {
        return false;
    }
    const auto box = pipeline::scissor_reach(*params);
    if (!box) {
        return false;
    }
    return builder.clip_command(*box);
}

void reach_finer(const Command &command, RenderPassBuilder &builder) {
    const params::Params *params = zero_keeping_params(command);
    if (params == nullptr) {
        return;
    }
    pipeline::Reach reach;
    const auto &m = params->scissor_mat;
    // A scissor along the target's axes is its box already.
    if (CommandToPipelineAndBindGroupMapper::scissors(*params) && (m[1] != 0.0f || m[4] != 0.0f)) {
        reach.within = pipeline::scissor_corners(*params);
    }
    reach.hole = pipeline::zero_gradient_disc(*params);
    if (reach.within || reach.hole) {
        builder.reach_command(reach);
    }
}

} // namespace pictor::renderer::gpu::draw
