// Blend factors, stencil states and the pipeline key's hash.
#include <pictor/renderer/gpu_pipeline.hpp>

#include <cstring>
#include <functional>

namespace pictor::renderer::gpu::pipeline {

namespace {

using ::gpu::CompareFunction;
using ::gpu::StencilFaceState;
using ::gpu::StencilOperation;
using ::gpu::StencilState;

// Gives front and back faces the same state, so the winding of a triangle makes no difference to
// the test or the write.
StencilState both(StencilFaceState face, std::uint32_t read_mask, std::uint32_t write_mask) {
    return StencilState{face, face, read_mask, write_mask};
}

// Picks the stencil bits that decide inside from outside. Against a reference of 0, a count of 2
// is inside under 0xFF but outside under 0x01, where only odd counts differ.
std::uint32_t fill_rule_mask(FillRule fill_rule) {
    return fill_rule == FillRule::NonZero ? 0xFFu : 0x01u;
}

// The running seed is shifted back into itself, so the result depends on the order of the calls as
// well as on the values.
void mix(std::size_t &seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void mix_face(std::size_t &seed, const StencilFaceState &face) {
    mix(seed, std::size_t(face.compare));
    mix(seed, std::size_t(face.fail_op));
    mix(seed, std::size_t(face.depth_fail_op));
    mix(seed, std::size_t(face.pass_op));
}

} // namespace

::gpu::BlendFactor blend_factor(BlendFactor factor) {
    using G = ::gpu::BlendFactor;
    switch (factor) {
    case BlendFactor::Zero:
        return G::Zero;
    case BlendFactor::One:
        return G::One;
    case BlendFactor::SrcColor:
        return G::Src;
    case BlendFactor::OneMinusSrcColor:
        return G::OneMinusSrc;
    case BlendFactor::DstColor:
        return G::Dst;
    case BlendFactor::OneMinusDstColor:
        return G::OneMinusDst;
    case BlendFactor::SrcAlpha:
        return G::SrcAlpha;
    case BlendFactor::OneMinusSrcAlpha:
        return G::OneMinusSrcAlpha;
    case BlendFactor::DstAlpha:
        return G::DstAlpha;
    case BlendFactor::OneMinusDstAlpha:
        return G::OneMinusDstAlpha;
    case BlendFactor::SrcAlphaSaturate:
        return G::SrcAlphaSaturated;
    }
    // Reached only by a value that none of the cases names, which then acts as One.
    return G::One;
}

::gpu::BlendState blend_state(const Command &command) {
    const CompositeOperationState &c = command.composite;
    // Colour and alpha carry separate factors but both add source and destination. With One and
    // OneMinusSrcAlpha, a source alpha of 0.25 keeps 0.75 of what is already there.
    return ::gpu::BlendState{
        {blend_factor(c.src_rgb), blend_factor(c.dst_rgb), ::gpu::BlendOperation::Add},
        {blend_factor(c.src_alpha), blend_factor(c.dst_alpha), ::gpu::BlendOperation::Add}};
}

// Front faces count up and back faces count down, so opposite windings over a pixel cancel.
// Wrapping keeps that true in any order: in eight bits a back face first takes 0 to 255 and the
// next front face returns it to 0, where clamping would end at 1.
StencilState count_windings() {
    return StencilState{{CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                         StencilOperation::IncrementWrap},
                        {CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                         StencilOperation::DecrementWrap},
                        0xFFFFFFFFu,
                        0xFFFFFFFFu};
}

// Passes where the masked count equals the reference and changes nothing, so the counts survive
// for the cover pass that follows them.
StencilState outside_only(FillRule fill_rule) {
    return both(
        {CompareFunction::Equal, StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep},
        fill_rule_mask(fill_rule), 0xFFu);
}

// Zeroes the stencil on failure as well as on success. Under the even-odd mask a count of 2 fails
// the test but still has to be cleared, which is also why all eight bits are written though one
// may be read.
StencilState cover_and_reset(FillRule fill_rule) {
    return both(
        {CompareFunction::NotEqual, StencilOperation::Zero, StencilOperation::Zero, StencilOperation::Zero},
        fill_rule_mask(fill_rule), 0xFFu);
}

// Lets each pixel through once. With a reference of 0 the first fragment raises the count to 1,
// and a later overlapping fragment of the stroke then fails, so a translucent stroke does not
// darken where it crosses itself.
StencilState stroke_base() {
    return both({CompareFunction::Equal, StencilOperation::Keep, StencilOperation::Keep,
                 StencilOperation::IncrementClamp},
                0xFFFFFFFFu, 0xFFFFFFFFu);
}

// Uses the same test as the base but leaves no mark, so the fringe stays off pixels the base has
// already raised.
StencilState stroke_fringe() {
    return both(
        {CompareFunction::Equal, StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep},
        0xFFFFFFFFu, 0xFFFFFFFFu);
}

// Clears whatever the triangles cover without looking at the count, so the next stroke starts from
// zero there.
StencilState stroke_reset() {
    return both(
        {CompareFunction::Always, StencilOperation::Zero, StencilOperation::Zero, StencilOperation::Zero},
        0xFFFFFFFFu, 0xFFFFFFFFu);
}

// Each optional mixes in its presence before its contents, so an absent blend or stencil state is
// told apart from one whose values happen to be zero.
std::size_t PipelineStateHash::operator()(const PipelineState &s) const {
    std::size_t seed = std::size_t(s.format);
    mix(seed, s.blend.has_value());
    if (s.blend) {
        for (const ::gpu::BlendComponent &c : {s.blend->color, s.blend->alpha}) {
            mix(seed, std::size_t(c.src_factor));
            mix(seed, std::size_t(c.dst_factor));
            mix(seed, std::size_t(c.operation));
        }
    }
    mix(seed, std::size_t(s.write_mask));
    mix(seed, std::size_t(s.topology));
    // The added 1 keeps a cull mode whose enumerator is 0 distinct from no culling.
    mix(seed, s.cull_mode ? std::size_t(*s.cull_mode) + 1 : 0);
    mix(seed, s.stencil.has_value());
    if (s.stencil) {
        mix_face(seed, s.stencil->front);
        mix_face(seed, s.stencil->back);
        mix(seed, s.stencil->read_mask);
        mix(seed, s.stencil->write_mask);
    }
    mix(seed, s.glyph_texture);
    mix(seed, s.to_texture);
    mix(seed, s.shader_type);
    mix(seed, s.stroke_discard);
    mix(seed, s.scissor);
    mix(seed, s.param_offset);
    mix(seed, s.full_coverage);
    mix(seed, s.linear_gradient);
    return seed;
}

} // namespace pictor::renderer::gpu::pipeline
