// Runs recorded commands on OpenGL. Every pass binds everything it needs itself, so nothing
// carries over between passes or command buffers except the GL objects.
#include "bands.hpp"
#include "state.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace gpu::detail {
namespace {

// Serves the color and the alpha half of a blend state alike: GL reads GL_SRC_COLOR in the alpha
// slot as the source alpha, so no separate table is needed.
GLenum gl_blend_factor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::Src:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrc:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::Dst:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDst:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturated:
        return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::Constant:
        return GL_CONSTANT_COLOR;
    case BlendFactor::OneMinusConstant:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    // The switch has no default, so a compiler can warn when an enumerator lacks a case; a value
    // outside the enum ends up here.
    return GL_ONE;
}

GLenum gl_blend_operation(BlendOperation op) {
    switch (op) {
    case BlendOperation::Add:
        return GL_FUNC_ADD;
    case BlendOperation::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOperation::ReverseSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOperation::Min:
        return GL_MIN;
    case BlendOperation::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Serves the stencil test. GL and WebGPU both put the reference on the left, so Less passes when
// the masked reference is below the masked stored value, and no case needs swapping.
GLenum gl_compare(CompareFunction f) {
    switch (f) {
    case CompareFunction::Never:
        return GL_NEVER;
    case CompareFunction::Less:
        return GL_LESS;
    case CompareFunction::Equal:
        return GL_EQUAL;
    case CompareFunction::LessEqual:
        return GL_LEQUAL;
    case CompareFunction::Greater:
        return GL_GREATER;
    case CompareFunction::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunction::Always:
        return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// The clamping and wrapping operations differ only at the ends of the range: on an eight-bit
// stencil, GL_INCR leaves 255 at 255 while GL_INCR_WRAP turns it into 0.
GLenum gl_stencil_op(StencilOperation op) {
    switch (op) {
    case StencilOperation::Keep:
        return GL_KEEP;
    case StencilOperation::Zero:
        return GL_ZERO;
    case StencilOperation::Replace:
        return GL_REPLACE;
    case StencilOperation::Invert:
        return GL_INVERT;
    case StencilOperation::IncrementClamp:
        return GL_INCR;
    case StencilOperation::DecrementClamp:
        return GL_DECR;
    case StencilOperation::IncrementWrap:
        return GL_INCR_WRAP;
    case StencilOperation::DecrementWrap:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum gl_topology(PrimitiveTopology t) {
    switch (t) {
    case PrimitiveTopology::PointList:
        return GL_POINTS;
    case PrimitiveTopology::LineList:
        return GL_LINES;
    case PrimitiveTopology::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveTopology::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveTopology::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// How one vertex attribute is described to GL. The integer flag picks the pointer call in
// bind_vertices, and normalized matters only where that flag is false.
struct AttributeFormat {
    GLint components;
    GLenum type;
    GLboolean normalized;
    bool integer;
};

// The two byte formats share a GL type and differ in what the shader receives: a stored 255
// arrives as the integer 255 from Uint8x4 and as 1.0 from Unorm8x4.
AttributeFormat gl_attribute(VertexFormat f) {
    switch (f) {
    case VertexFormat::Float32:
        return {1, GL_FLOAT, GL_FALSE, false};
    case VertexFormat::Float32x2:
        return {2, GL_FLOAT, GL_FALSE, false};
    case VertexFormat::Float32x3:
        return {3, GL_FLOAT, GL_FALSE, false};
    case VertexFormat::Float32x4:
        return {4, GL_FLOAT, GL_FALSE, false};
    case VertexFormat::Uint32:
        return {1, GL_UNSIGNED_INT, GL_FALSE, true};
    case VertexFormat::Uint8x4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE, true};
    case VertexFormat::Unorm8x4:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE, false};
    }
    return {4, GL_FLOAT, GL_FALSE, false};
}

class Replayer {
public:
    // Without a band it draws the whole target. With one it draws only the band's rows; the
    // replayer of the first band, on the device's own context, reports errors and counts draws (every
    // band replays the same commands), the others draw their stencils into stand-ins.
    Replayer(DeviceCore &core, std::span<const IndexPiece> pieces)
        : core_(core), gl_(core.gl()), pieces_(pieces) {}
    // A null stand_ins is what marks the first band, so a helper has to pass its own set even for
    // a pass without a stencil; otherwise it would report errors and count draws too.
    Replayer(DeviceCore &core, std::span<const IndexPiece> pieces, Band band, BandScratch &scratch,
             StandInStencils *stand_ins)
        : core_(core), gl_(core.gl()), pieces_(pieces), band_(band), reports_(stand_ins == nullptr),
          stand_ins_(stand_ins), scratch_(&scratch) {}

    void operator()(const BeginPassCommand &c) { begin_pass(c); }
    void operator()(const EndPassCommand &) { end_pass(); }
    // The pipeline goes to GL at once, but what depends on it, the resources and vertex buffers,
    // waits for the next draw.
    void operator()(const SetPipelineCommand &c) {
        if (!skip_) {
            apply_pipeline(*c.pipeline);
        }
    }
    // Only notes the group and its offsets. Which GL units they land on depends on the pipeline,
    // which may still change, so bind_resources works that out at the next draw. The pointer is
    // borrowed from the command, so the command list has to outlive the replay.
    void operator()(const SetBindGroupCommand &c) {
        groups_[c.index] = c.group.get();
        offsets_[c.index] = c.dynamic_offsets;
        bindings_dirty_ = true;
    }
    void operator()(const SetVertexBufferCommand &c) {
        vertex_buffers_[c.slot] = {c.buffer.get(), c.offset};
        vertex_dirty_ = true;
    }
    void operator()(const SetIndexBufferCommand &c) {
        index_buffer_ = c.buffer.get();
        index_format_ = c.format;
        index_offset_ = c.offset;
        index_dirty_ = true;
    }
    void operator()(const SetViewportCommand &c) {
        if (skip_) {
            return;
        }
        // Texel row 0 is GL's window row 0 here, so WebGPU's top-left origin carries over as it is.
        gl_.Viewport(GLint(std::lround(c.x)), GLint(std::lround(c.y)), GLsizei(std::lround(c.width)),
                     GLsizei(std::lround(c.height)));
        gl_.DepthRange(c.min_depth, c.max_depth);
    }
    // The viewport covers the whole target in every band and only the scissor narrows it, so
    // geometry lands on the same pixels however the target is split.
    void operator()(const SetScissorCommand &c) {
        if (skip_) {
            return;
        }
        gl_.Enable(GL_SCISSOR_TEST);
        if (!band_) {
            gl_.Scissor(GLint(c.x), GLint(c.y), GLsizei(c.width), GLsizei(c.height));
            return;
        }
        // Intersects the rectangle with the band. For rows 100 to 200, a scissor at y 150 with
        // height 100 gives top 150 and bottom 200, thus 50 rows; one at y 220 gives bottom 200
        // above top 220, and the height becomes 0, which draws nothing. The sum is taken in 64
        // bits so that y plus height cannot wrap.
        const std::uint64_t top = std::max<std::uint64_t>(c.y, band_->top);
        const std::uint64_t bottom = std::min<std::uint64_t>(std::uint64_t(c.y) + c.height, band_->bottom);
        gl_.Scissor(GLint(c.x), GLint(top), GLsizei(c.width), GLsizei(bottom > top ? bottom - top : 0));
    }
    // The reference is kept even when no pipeline is set yet, as apply_pipeline ends up in
    // apply_stencil_function and picks it up there. The two commands may come in either order.
    void operator()(const SetStencilReferenceCommand &c) {
        stencil_reference_ = c.reference;
        if (!skip_ && pipeline_ != nullptr) {
            apply_stencil_function();
        }
    }
    void operator()(const SetBlendConstantCommand &c) {
        if (!skip_) {
            gl_.BlendColor(GLfloat(c.color.r), GLfloat(c.color.g), GLfloat(c.color.b), GLfloat(c.color.a));
        }
    }
    // Lets go of every buffer, texture and sampler this replayer bound, so that objects the device
    // deletes are not kept alive by a context that is not its own.
    void release_bindings() {
        // units_ lists what was bound since the last begin_pass, which empties it. That is enough
        // for a replayer that runs a single pass, as in replay_in_bands. The three arrays have the
        // same length, so one index walks them all.
        for (std::size_t k = 0; k < units_.uniforms.size(); ++k) {
            if (units_.uniforms[k].id != 0) {
                gl_.BindBufferRange(GL_UNIFORM_BUFFER, GLuint(k), 0, 0, 0);
            }
            if (units_.textures[k] != 0) {
                gl_.ActiveTexture(GLenum(GL_TEXTURE0 + k));
                gl_.BindTexture(GL_TEXTURE_2D, 0);
            }
            if (units_.samplers[k] != 0) {
                gl_.BindSampler(GLuint(k), 0);
            }
        }
        units_ = {};
        // An attribute takes over the buffer bound to GL_ARRAY_BUFFER at the time of the pointer
        // call. With zero bound first, the calls below put no buffer in place of the old one;
        // disabling the attribute alone would leave its reference standing.
        gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
        for (std::uint32_t location = 0; location < 32; ++location) {
            if (enabled_attributes_ & (1u << location)) {
                gl_.DisableVertexAttribArray(location);
                gl_.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
            }
        }
        enabled_attributes_ = 0;
        // Without this, a later bind_vertices could take the old layout for still being in place
        // and return early.
        applied_layouts_ = nullptr;
    }

    void operator()(const DrawCommand &c) { draw(c); }
    void operator()(const DrawIndexedCommand &c) { draw_indexed(c); }
    void operator()(const CopyTextureToBufferCommand &c) { copy(c); }
    void operator()(const CopyTextureToTextureCommand &c) { copy(c); }

private:
    // Starts the pass from WebGPU's defaults: no pipeline, groups or buffers, and a zero stencil
    // reference. The dirty flags, units_ and shadow_ are reset as well, because what the context
    // holds from earlier work is not tracked here and the first use of each state has to reach GL.
    void begin_pass(const BeginPassCommand &c) {
        skip_ = false;
        pipeline_ = nullptr;
        groups_ = {};
        offsets_ = {};
        vertex_buffers_ = {};
        index_buffer_ = nullptr;
        bindings_dirty_ = vertex_dirty_ = index_dirty_ = true;
        stencil_reference_ = 0;
        units_ = {};
        shadow_ = {};
        // In a banded pass only the first band settles the targets with the device; the helpers
        // leave the shared sampling record alone.
        if (reports_) {
            for (const auto &color : c.colors) {
                if (color) {
                    core_.settle_sampling(*color->texture);
                }
            }
        }
        // A stand-in is made (and zeroed) before the pass's framebuffer is bound.
        const GLuint stencil = !c.stencil              ? 0
                               : stand_ins_ != nullptr ? stand_ins_->renderbuffer_for(c.stencil, gl_)
                                                       : c.stencil->renderbuffer;
        gl_.GenFramebuffers(1, &fbo_);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        std::vector<GLenum> draw_buffers;
        std::uint32_t width = 0, height = 0;
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            if (!c.colors[i]) {
                // A gap in the color targets still takes its place in the list, so that draw
                // buffer i stays the pipeline's target i and the index used by the clears.
                draw_buffers.push_back(GL_NONE);
                continue;
            }
            const auto &t = *c.colors[i]->texture;
            gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D,
                                     t.texture, 0);
            draw_buffers.push_back(GLenum(GL_COLOR_ATTACHMENT0 + i));
            width = t.width;
            height = t.height;
        }
        if (c.stencil) {
            gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
            width = c.stencil->width;
            height = c.stencil->height;
        }
        gl_.DrawBuffers(GLsizei(draw_buffers.size()), draw_buffers.data());
        if (GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
            // The framebuffer stays in fbo_ for end_pass to delete. With skip_ set, the pass's
            // remaining commands draw nothing and end_pass leaves out its clears.
            error(fmt::format("render pass: the attachments are not renderable together (0x{:04x})", status));
            skip_ = true;
            return;
        }
        // Kept for end_pass, whose command carries no attachments, so that it can tell which of
        // them to discard.
        colors_ = c.colors;
        stencil_discard_ = c.stencil_ops && c.stencil_ops->store == StoreOp::Discard;
        has_stencil_ = c.stencil != nullptr;
        gl_.Viewport(0, 0, GLsizei(width), GLsizei(height));
        gl_.DepthRange(0.0, 1.0);
        // Has to be set before unscissor, which uses the width for a band's rectangle.
        pass_width_ = width;
        unscissor();
        // A pass attaches at most a stencil, never a depth buffer, and apply_pipeline does not
        // turn the depth test on, so this holds until the pass ends.
        gl_.Disable(GL_DEPTH_TEST);
        gl_.BlendColor(0, 0, 0, 0);
        // The clears come after unscissor because glClearBuffer obeys the scissor: the whole
        // target is cleared without a band, and just its own rows with one, so that bands do not
        // wipe each other's work.
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            if (c.colors[i] && c.colors[i]->ops.load.is_clear()) {
                const Color v = *c.colors[i]->ops.load.clear_value;
                clear_color(GLint(i), {GLfloat(v.r), GLfloat(v.g), GLfloat(v.b), GLfloat(v.a)});
            }
        }
        if (c.stencil_ops && c.stencil_ops->load.is_clear()) {
            clear_stencil(GLint(*c.stencil_ops->load.clear_value));
        }
    }

    // A clear obeys the color mask, so a mask left by an earlier pipeline would keep some channels
    // from being cleared. The opened mask is noted in shadow_, which makes the next apply_pipeline
    // send its own mask again if it is narrower than 0xF.
    void clear_color(GLint index, std::array<GLfloat, 4> value) {
        gl_.ColorMaski(GLuint(index), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (std::size_t(index) < shadow_.write_masks.size()) {
            shadow_.write_masks[std::size_t(index)] = 0xF;
        }
        gl_.ClearBufferfv(GL_COLOR, index, value.data());
    }

    // As with colors, the write mask limits the clear, so it is opened first and noted in shadow_.
    // A pipeline that set it to 0 would otherwise make the clear do nothing.
    void clear_stencil(GLint value) {
        gl_.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFFFFFFFF);
        shadow_.stencil_write_mask = 0xFFFFFFFF;
        gl_.ClearBufferiv(GL_STENCIL, 0, &value);
    }

    // What this pass sampled becomes the device's to wait for before drawing into it again.
    void fence_sampling() {
        if (sampled_.empty()) {
            return;
        }
        // A fence signals once all the commands issued before it in its context are done. The new
        // one therefore covers what the old one stood for, and the textures already listed in
        // core_.sampled can stay there under it.
        if (core_.sampled_fence != nullptr) {
            gl_.DeleteSync(core_.sampled_fence);
        }
        core_.sampled_fence = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // The list holds weak references, so it keeps no texture alive; entries whose texture is
        // gone are dropped here, which also keeps the list from growing with every pass.
        std::erase_if(core_.sampled, [](const std::weak_ptr<TextureState> &t) { return t.expired(); });
        for (const auto &t : sampled_) {
            if (std::ranges::none_of(core_.sampled, [&](const auto &known) { return known.lock() == t; })) {
                core_.sampled.push_back(t);
            }
        }
        sampled_.clear();
    }

    // No scissor but the band's own rows.
    void unscissor() {
        if (!band_) {
            gl_.Disable(GL_SCISSOR_TEST);
            return;
        }
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(0, GLint(band_->top), GLsizei(pass_width_), GLsizei(band_->bottom - band_->top));
    }

    // A helper's failure goes to its scratch, for the device's thread to report.
    void error(std::string message) {
        if (reports_) {
            // Only the first message is kept. A later one is dropped until replay_in_bands has
            // reported and reset the failure.
            core_.error(std::move(message));
        } else if (scratch_ != nullptr && !scratch_->failure) {
            scratch_->failure = std::move(message);
        }
    }

    // Runs for skipped passes too, so that their framebuffer is deleted. The order matters: the
    // discard clears need the framebuffer bound, and the fence has to come after the pass's last
    // GL work.
    void end_pass() {
        if (!skip_ && fbo_ != 0) {
            // The last scissor of the pass may still be set and would confine the discard clears
            // to its rectangle.
            unscissor();
            for (std::size_t i = 0; i < colors_.size(); ++i) {
                // WebGPU has discarded contents read as zero afterwards, so a discarded attachment
                // is cleared instead of being left with what was drawn.
                if (colors_[i] && colors_[i]->ops.store == StoreOp::Discard) {
                    clear_color(GLint(i), {0, 0, 0, 0});
                }
            }
            if (has_stencil_ && stencil_discard_) {
                clear_stencil(0);
            }
        }
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (fbo_ != 0) {
            gl_.DeleteFramebuffers(1, &fbo_);
        }
        fence_sampling();
        fbo_ = 0;
        colors_.clear();
        // Until the next begin_pass, draws and the commands that set GL state do nothing.
        skip_ = true;
    }

    // Pipelines of a pass often differ in a few states only: the GL calls go out for those.
    void apply_pipeline(const RenderPipelineState &p) {
        // A pipeline decides which group entry feeds which unit and how vertex buffers are read,
        // so a different one makes both stale. The index buffer does not depend on it and stays as
        // it is.
        if (pipeline_ != &p) {
            bindings_dirty_ = vertex_dirty_ = true;
        }
        pipeline_ = &p;
        if (shadow_.program != p.program) {
            gl_.UseProgram(p.program);
            shadow_.program = p.program;
        }
        const std::optional<BlendState> *blend = nullptr;
        for (std::size_t i = 0; i < p.targets.size(); ++i) {
            const auto &t = p.targets[i];
            // Bits 0 to 3 stand for red, green, blue and alpha: a mask of 7 writes the colors and
            // leaves the alpha alone. Targets beyond the eight that shadow_ tracks get their call
            // every time.
            const auto m = std::uint32_t(t.write_mask);
            if (i >= shadow_.write_masks.size() || shadow_.write_masks[i] != m) {
                gl_.ColorMaski(GLuint(i), (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
                if (i < shadow_.write_masks.size()) {
                    shadow_.write_masks[i] = m;
                }
            }
            const int enabled = t.blend ? 1 : 0;
            if (i >= shadow_.blend_enabled.size() || shadow_.blend_enabled[i] != enabled) {
                if (t.blend) {
                    gl_.Enablei(GL_BLEND, GLuint(i));
                } else {
                    gl_.Disablei(GL_BLEND, GLuint(i));
                }
                if (i < shadow_.blend_enabled.size()) {
                    shadow_.blend_enabled[i] = enabled;
                }
            }
            if (t.blend) {
                blend = &t.blend;
            }
        }
        // An empty shadow_.blend differs from any state, so the first blending pipeline of a pass
        // always sends its factors. Pipelines that do not blend leave them untouched, as blending
        // is then off and they have no effect.
        if (blend != nullptr && shadow_.blend != **blend) {
            const BlendState &b = **blend;
            gl_.BlendFuncSeparate(gl_blend_factor(b.color.src_factor), gl_blend_factor(b.color.dst_factor),
                                  gl_blend_factor(b.alpha.src_factor), gl_blend_factor(b.alpha.dst_factor));
            gl_.BlendEquationSeparate(gl_blend_operation(b.color.operation),
                                      gl_blend_operation(b.alpha.operation));
            shadow_.blend = b;
        }
        // An empty cull mode is a real setting, no culling, so it cannot also mean unknown.
        // cull_known tells the two apart and makes the first pipeline of a pass send its mode even
        // when it culls nothing.
        if (shadow_.cull != p.primitive.cull_mode || !shadow_.cull_known) {
            if (p.primitive.cull_mode) {
                gl_.Enable(GL_CULL_FACE);
                gl_.CullFace(*p.primitive.cull_mode == Face::Front ? GL_FRONT : GL_BACK);
            } else {
                gl_.Disable(GL_CULL_FACE);
            }
            shadow_.cull = p.primitive.cull_mode;
            shadow_.cull_known = true;
        }
        // The vertex stage negates y, which mirrors every winding: WebGPU's counter-clockwise front
        // faces are clockwise ones for GL.
        if (shadow_.front_face != p.primitive.front_face) {
            gl_.FrontFace(p.primitive.front_face == FrontFace::Ccw ? GL_CW : GL_CCW);
            shadow_.front_face = p.primitive.front_face;
        }
        // Operations, write mask and function are sent only while the test is on. With it off GL
        // neither tests nor writes the stencil, so old values may stay, and shadow_ still tells
        // what they are.
        if (p.depth_stencil && tests_stencil(p.depth_stencil->stencil)) {
            const StencilState &s = p.depth_stencil->stencil;
            if (shadow_.stencil_enabled != 1) {
                gl_.Enable(GL_STENCIL_TEST);
                shadow_.stencil_enabled = 1;
            }
            if (shadow_.stencil_front != s.front || shadow_.stencil_back != s.back) {
                gl_.StencilOpSeparate(GL_FRONT, gl_stencil_op(s.front.fail_op),
                                      gl_stencil_op(s.front.depth_fail_op), gl_stencil_op(s.front.pass_op));
                gl_.StencilOpSeparate(GL_BACK, gl_stencil_op(s.back.fail_op),
                                      gl_stencil_op(s.back.depth_fail_op), gl_stencil_op(s.back.pass_op));
                shadow_.stencil_front = s.front;
                shadow_.stencil_back = s.back;
            }
            // A state that only keeps writes nothing; saying so lets a driver test the stencil
            // before shading even where the shader may discard.
            auto keeps = [](const StencilFaceState &f) {
                return f.fail_op == StencilOperation::Keep && f.depth_fail_op == StencilOperation::Keep &&
                       f.pass_op == StencilOperation::Keep;
            };
            // For example, a state that compares for Equal and keeps on every outcome gets mask 0
            // whatever its own write mask says, while one that replaces on pass gets its own.
            const std::uint32_t write_mask = keeps(s.front) && keeps(s.back) ? 0u : s.write_mask;
            if (shadow_.stencil_write_mask != write_mask) {
                gl_.StencilMaskSeparate(GL_FRONT_AND_BACK, write_mask);
                shadow_.stencil_write_mask = write_mask;
            }
            apply_stencil_function();
        } else if (shadow_.stencil_enabled != 0) {
            gl_.Disable(GL_STENCIL_TEST);
            shadow_.stencil_enabled = 0;
        }
    }

    // A stencil state that passes every fragment and keeps every value changes nothing: drawn with
    // the test off, the software driver's fragment code neither reads nor tests the stencil, and a
    // draw with neither blending nor a test may take its fast path for opaque tiles.
    static bool tests_stencil(const StencilState &s) {
        // The fail operation is left out on purpose: a comparison that always passes never fails,
        // so that operation cannot run.
        auto inert = [](const StencilFaceState &f) {
            return f.compare == CompareFunction::Always && f.pass_op == StencilOperation::Keep &&
                   f.depth_fail_op == StencilOperation::Keep;
        };
        return !(inert(s.front) && inert(s.back));
    }

    // Called for a new pipeline and for a new reference, since GL takes comparison, reference and
    // read mask in one call. Needs a pipeline to be set; both callers see to that.
    void apply_stencil_function() {
        if (!pipeline_->depth_stencil) {
            return;
        }
        const StencilState &s = pipeline_->depth_stencil->stencil;
        // GL clamps a reference that is too large for the stencil, while the mask keeps its low
        // eight bits: 0x101 becomes 1 here, where an eight-bit stencil would otherwise compare
        // with 255.
        const auto reference = GLint(stencil_reference_ & 0xFF);
        const Shadow::StencilFunction front{s.front.compare, reference, s.read_mask};
        const Shadow::StencilFunction back{s.back.compare, reference, s.read_mask};
        if (shadow_.stencil_front_function != front || shadow_.stencil_back_function != back) {
            gl_.StencilFuncSeparate(GL_FRONT, gl_compare(s.front.compare), reference, s.read_mask);
            gl_.StencilFuncSeparate(GL_BACK, gl_compare(s.back.compare), reference, s.read_mask);
            shadow_.stencil_front_function = front;
            shadow_.stencil_back_function = back;
        }
    }

    // Fills the pipeline's units from the groups set so far. Unit k is the position in the
    // pipeline's list, and the entry names the group and binding that feed it. Each group the
    // pipeline uses must have been set, as the pointers are followed without a check.
    void bind_resources() {
        const auto &p = *pipeline_;
        for (std::size_t k = 0; k < p.uniform_units.size(); ++k) {
            const auto &unit = p.uniform_units[k];
            const BindGroupState &group = *groups_[unit.group];
            const auto &b = std::get<BoundBuffer>(*group.find(unit.binding));
            std::uint64_t offset = b.offset;
            const auto *type = std::get_if<BufferBindingLayout>(&group.layout->find(unit.binding)->type);
            // A dynamic offset comes on top of the one in the group: with 256 in the group and 512
            // given by the command, the range starts at byte 768. dynamic_index turns the binding
            // into a position in the command's list of offsets.
            if (type != nullptr && type->has_dynamic_offset) {
                offset += offsets_[unit.group][group.layout->dynamic_index(unit.binding)];
            }
            // The offset is part of the comparison, so a draw that only moves its dynamic offset
            // rebinds that one unit and leaves the others alone.
            Unit bound{b.buffer->id, offset, b.size};
            if (units_.uniforms[k] != bound) {
                gl_.BindBufferRange(GL_UNIFORM_BUFFER, GLuint(k), bound.id, GLintptr(offset),
                                    GLsizeiptr(b.size));
                units_.uniforms[k] = bound;
            }
        }
        for (std::size_t k = 0; k < p.texture_units.size(); ++k) {
            const auto &unit = p.texture_units[k];
            const BindGroupState &group = *groups_[unit.group];
            const auto &t = std::get<std::shared_ptr<TextureState>>(*group.find(unit.texture_binding));
            const auto &s = std::get<std::shared_ptr<SamplerState>>(*group.find(unit.sampler_binding));
            if (units_.textures[k] != t->texture) {
                gl_.ActiveTexture(GLenum(GL_TEXTURE0 + k));
                gl_.BindTexture(GL_TEXTURE_2D, t->texture);
                units_.textures[k] = t->texture;
                // Inside the changed-unit branch this still notes each texture the pass samples,
                // because units_ starts the pass empty and a texture's first use on a unit always
                // counts as a change. The search keeps one that sits on several units from being
                // listed twice.
                if (reports_ && std::ranges::find(sampled_, t) == sampled_.end()) {
                    sampled_.push_back(t);
                }
            }
            if (units_.samplers[k] != s->id) {
                gl_.BindSampler(GLuint(k), s->id);
                units_.samplers[k] = s->id;
            }
        }
        bindings_dirty_ = false;
    }

    void bind_vertices() {
        const auto &p = *pipeline_;
        vertex_dirty_ = false;
        // The same layout over the same buffers is already in place.
        if (applied_layouts_ != nullptr &&
            (applied_layouts_ == &p.buffers || same_layouts(*applied_layouts_, p.buffers)) &&
            applied_vertex_buffers_ == vertex_buffers_) {
            applied_layouts_ = &p.buffers;
            return;
        }
        applied_layouts_ = &p.buffers;
        applied_vertex_buffers_ = vertex_buffers_;
        std::uint32_t enabled = 0;
        for (std::size_t slot = 0; slot < p.buffers.size(); ++slot) {
            const auto &layout = p.buffers[slot];
            const auto &bound = vertex_buffers_[slot];
            // The pointer calls below record this buffer for their attributes, so it has to be
            // bound before them.
            gl_.BindBuffer(GL_ARRAY_BUFFER, bound.buffer->id);
            for (const auto &a : layout.attributes) {
                const AttributeFormat f = gl_attribute(a.format);
                // With a buffer bound, GL takes the pointer as a byte offset into it: a binding at
                // 1024 and an attribute at 12 give 1036.
                const auto *pointer = reinterpret_cast<const void *>(std::uintptr_t(bound.offset + a.offset));
                if (f.integer) {
                    gl_.VertexAttribIPointer(a.shader_location, f.components, f.type,
                                             GLsizei(layout.array_stride), pointer);
                } else {
                    gl_.VertexAttribPointer(a.shader_location, f.components, f.type, f.normalized,
                                            GLsizei(layout.array_stride), pointer);
                }
                // Divisor 1 moves on once per instance, 0 once per vertex. It is set each time
                // because GL keeps the divisor with the location, where an earlier layout may have
                // left a 1.
                gl_.VertexAttribDivisor(a.shader_location,
                                        layout.step_mode == VertexStepMode::Instance ? 1 : 0);
                gl_.EnableVertexAttribArray(a.shader_location);
                enabled |= 1u << a.shader_location;
            }
        }
        for (std::uint32_t location = 0; location < 32; ++location) {
            // Turns off what the last layout used and this one does not: with locations 0 to 2
            // enabled before and 0 and 1 now, only location 2 is disabled. Left on, it would go on
            // reading from its old buffer.
            if ((enabled_attributes_ & ~enabled) & (1u << location)) {
                gl_.DisableVertexAttribArray(location);
            }
        }
        enabled_attributes_ = enabled;
        // The attributes keep the buffers they recorded, so clearing this binding does not disturb
        // them.
        gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
    }

    static bool same_layouts(const std::vector<VertexBufferLayout> &a,
                             const std::vector<VertexBufferLayout> &b) {
        return std::ranges::equal(a, b, [](const VertexBufferLayout &x, const VertexBufferLayout &y) {
            return x.array_stride == y.array_stride && x.step_mode == y.step_mode &&
                   std::ranges::equal(x.attributes, y.attributes, [](const auto &m, const auto &n) {
                       return m.format == n.format && m.offset == n.offset &&
                              m.shader_location == n.shader_location;
                   });
        });
    }

    // Everything the commands only noted is bound here, and only if it changed since the last
    // draw, so several changes between two draws cost one round of binding.
    void draw(const DrawCommand &c) {
        if (skip_ || pipeline_ == nullptr) {
            return;
        }
        if (bindings_dirty_) {
            bind_resources();
        }
        if (vertex_dirty_) {
            bind_vertices();
        }
        if (c.vertex_count == 0 || c.instance_count == 0) {
            return;
        }
        // Counted after the empty draws have returned, and by one band only, so a shared pass does
        // not count its draws once per band.
        core_.draw_calls += reports_ ? 1 : 0;
        gl_.DrawArraysInstanced(gl_topology(pipeline_->primitive.topology), GLint(c.first_vertex),
                                GLsizei(c.vertex_count), GLsizei(c.instance_count));
    }

    void draw_indexed(const DrawIndexedCommand &c) {
        if (skip_ || pipeline_ == nullptr || index_buffer_ == nullptr) {
            return;
        }
        if (bindings_dirty_) {
            bind_resources();
        }
        if (vertex_dirty_) {
            bind_vertices();
        }
        if (index_dirty_) {
            // The element array binding belongs to the device's vertex array object.
            gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_->id);
            index_dirty_ = false;
        }
        if (c.index_count == 0 || c.instance_count == 0) {
            return;
        }
        const bool wide = index_format_ == IndexFormat::Uint32;
        // The byte position of the first index: a buffer offset of 64 and first index 10 give 84
        // with 16-bit indices and 104 with 32-bit ones.
        const std::uint64_t at = index_offset_ + std::uint64_t(c.first_index) * (wide ? 4 : 2);
        core_.draw_calls += reports_ ? 1 : 0;
        // The multi-draw call takes no instance count, so instanced draws go out whole, as do
        // draws without pieces; the scissor then cuts them to the band. The draw has been counted
        // already, so the total does not depend on whether any piece reaches the first band.
        if (band_ && c.piece_count != 0 && c.instance_count == 1) {
            return draw_band_pieces(c, at, wide);
        }
        gl_.DrawElementsInstancedBaseVertex(
            gl_topology(pipeline_->primitive.topology), GLsizei(c.index_count),
            wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void *>(std::uintptr_t(at)),
            GLsizei(c.instance_count), GLint(c.base_vertex));
    }

    // The pieces of the draw that reach the band's rows, adjacent ones drawn as one range.
    void draw_band_pieces(const DrawIndexedCommand &c, std::uint64_t at, bool wide) {
        const std::uint64_t unit = wide ? 4 : 2;
        // A pixel row's triangles lie within a row of it, whatever the rounding at the edges.
        auto reaches = [&](const IndexPiece &p) {
            return !(std::isfinite(p.top) && std::isfinite(p.bottom)) ||
                   (p.bottom + 1.0f >= float(band_->top) && p.top - 1.0f < float(band_->bottom));
        };
        // The lists live in the band's scratch and are cleared rather than made anew, so their
        // memory serves draw after draw. A replayer with a band always has a scratch.
        auto &counts = scratch_->counts;
        auto &offsets = scratch_->offsets;
        auto &bases = scratch_->bases;
        counts.clear();
        offsets.clear();
        bases.clear();
        std::uint64_t offset = at;
        bool open = false;
        // Pieces lie one after another in the index buffer, starting at the draw's first index.
        // Take 16-bit pieces of 6, 12 and 6 indices from byte 100: if all reach the band, one
        // range of 24 is drawn; if the middle one misses, there are two ranges of 6, at bytes 100
        // and 136.
        for (const IndexPiece &p : pieces_.subspan(c.first_piece, c.piece_count)) {
            if (p.index_count != 0 && reaches(p)) {
                if (open) {
                    counts.back() += GLsizei(p.index_count);
                } else {
                    counts.push_back(GLsizei(p.index_count));
                    offsets.push_back(reinterpret_cast<const void *>(std::uintptr_t(offset)));
                    bases.push_back(GLint(c.base_vertex));
                }
                open = true;
            } else {
                open = false;
            }
            // Moves on for skipped pieces as well, or the next range would start at the wrong
            // index.
            offset += p.index_count * unit;
        }
        if (counts.empty()) {
            return;
        }
        // The ranges are drawn in the order of the list, which is the order of the pieces, so
        // overlapping and blended triangles come out as in the undivided draw.
        gl_.MultiDrawElementsBaseVertex(gl_topology(pipeline_->primitive.topology), counts.data(),
                                        wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offsets.data(),
                                        GLsizei(counts.size()), bases.data());
    }

    // Reads through a framebuffer made for this copy. With the pixel pack buffer bound, the
    // pointer given to ReadPixels is a byte offset into it, so the texels go to the buffer and not
    // to client memory.
    void copy(const CopyTextureToBufferCommand &c) {
        if (c.size.width == 0 || c.size.height == 0) {
            return;
        }
        GLuint fbo = 0;
        gl_.GenFramebuffers(1, &fbo);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture->texture,
                                 0);
        gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
        if (gl_.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            const GlFormat f = gl_format(c.texture->format);
            gl_.BindBuffer(GL_PIXEL_PACK_BUFFER, c.buffer->id);
            gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
            // GL wants the row pitch in texels: 1024 bytes per row at 4 bytes per texel make 256.
            // The division has to come out even, or each row would start a little further from
            // where the caller expects it.
            gl_.PixelStorei(GL_PACK_ROW_LENGTH, GLint(c.bytes_per_row / bytes_per_texel(c.texture->format)));
            // Rows come out from texel row 0, the top row, onwards.
            gl_.ReadPixels(GLint(c.origin.x), GLint(c.origin.y), GLsizei(c.size.width),
                           GLsizei(c.size.height), f.format, f.type,
                           reinterpret_cast<void *>(std::uintptr_t(c.offset)));
            // Row length and pack buffer are context state that would also bend later reads, so
            // both go back to their defaults.
            gl_.PixelStorei(GL_PACK_ROW_LENGTH, 0);
            gl_.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        } else {
            error("copy_texture_to_buffer: the texture cannot be read");
        }
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl_.DeleteFramebuffers(1, &fbo);
    }

    // A blit of the same rectangle, without scaling, flipping, scissor or sRGB conversion: the software
    // driver copies memory when both textures store their texels alike.
    void copy(const CopyTextureToTextureCommand &c) {
        if (c.size.width == 0 || c.size.height == 0) {
            return;
        }
        // The destination is about to be written, so it is settled first, just as a pass does with
        // its color targets.
        if (reports_) {
            core_.settle_sampling(*c.destination);
        }
        GLuint fbos[2] = {0, 0};
        gl_.GenFramebuffers(2, fbos);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
        gl_.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.source->texture,
                                 0);
        gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
        gl_.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 c.destination->texture, 0);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        gl_.DrawBuffers(1, &buffer);
        if (gl_.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
            gl_.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            gl_.Disable(GL_SCISSOR_TEST);
            // With conversion on, a blit between sRGB and linear textures would change the stored
            // values. It is turned on again afterwards because passes count on it and begin_pass
            // does not set it.
            gl_.Disable(GL_FRAMEBUFFER_SRGB);
            gl_.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            const auto sx = GLint(c.source_origin.x), sy = GLint(c.source_origin.y);
            const auto dx = GLint(c.destination_origin.x), dy = GLint(c.destination_origin.y);
            const auto w = GLint(c.size.width), h = GLint(c.size.height);
            gl_.BlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT,
                                GL_NEAREST);
            gl_.Enable(GL_FRAMEBUFFER_SRGB);
        } else {
            error("copy_texture_to_texture: a texture cannot be read or written");
        }
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.DeleteFramebuffers(2, fbos);
    }

    // What is bound to one uniform unit. An id of 0 means nothing, as GL never hands out that name
    // for a buffer, so an empty Unit differs from any real binding.
    struct Unit {
        GLuint id = 0;
        std::uint64_t offset = 0, size = 0;
        bool operator==(const Unit &) const = default;
    };
    struct Units {
        std::array<Unit, 32> uniforms{};
        std::array<GLuint, 32> textures{};
        std::array<GLuint, 32> samplers{};
    };
    struct VertexBinding {
        const BufferState *buffer = nullptr;
        std::uint64_t offset = 0;
        bool operator==(const VertexBinding &) const = default;
    };
    // What the GL context holds of the applied pipelines within the pass; unknown at its start.
    struct Shadow {
        struct StencilFunction {
            CompareFunction compare;
            GLint reference;
            std::uint32_t read_mask;
            bool operator==(const StencilFunction &) const = default;
        };
        // The starting values are ones that no pipeline can ask for: no program has this name, a
        // write mask has four bits and so is never 0x100, and the enabled flags are only ever 0 or
        // 1. The first comparison therefore fails and the call goes out.
        GLuint program = GLuint(-1);
        std::array<std::uint32_t, 8> write_masks{0x100, 0x100, 0x100, 0x100, 0x100, 0x100, 0x100, 0x100};
        std::array<int, 8> blend_enabled{-1, -1, -1, -1, -1, -1, -1, -1};
        std::optional<BlendState> blend;
        std::optional<Face> cull;
        bool cull_known = false;
        std::optional<FrontFace> front_face;
        int stencil_enabled = -1;
        std::optional<StencilFaceState> stencil_front, stencil_back;
        std::optional<std::uint32_t> stencil_write_mask;
        std::optional<StencilFunction> stencil_front_function, stencil_back_function;
    };

    DeviceCore &core_;
    const gl::Api &gl_;
    std::span<const IndexPiece> pieces_;
    std::optional<Band> band_;
    bool reports_ = true;
    StandInStencils *stand_ins_ = nullptr;
    std::vector<std::shared_ptr<TextureState>> sampled_; // by the open pass
    BandScratch *scratch_ = nullptr;
    std::uint32_t pass_width_ = 0;
    GLuint fbo_ = 0;
    // True outside a pass and in one whose framebuffer is incomplete. It starts true, so draws
    // before the first begin_pass do nothing.
    bool skip_ = true;
    std::vector<std::optional<BeginPassCommand::ColorTarget>> colors_;
    bool stencil_discard_ = false;
    bool has_stencil_ = false;
    const RenderPipelineState *pipeline_ = nullptr;
    std::array<const BindGroupState *, 32> groups_{};
    std::array<DynamicOffsets, 32> offsets_{};
    std::array<VertexBinding, 32> vertex_buffers_{};
    const BufferState *index_buffer_ = nullptr;
    IndexFormat index_format_ = IndexFormat::Uint32;
    std::uint64_t index_offset_ = 0;
    bool index_dirty_ = true;
    bool bindings_dirty_ = true;
    bool vertex_dirty_ = true;
    std::uint32_t stencil_reference_ = 0;
    std::uint32_t enabled_attributes_ = 0;
    Units units_;
    Shadow shadow_;
    // Points into the pipeline last used for vertex setup, so that pipeline has to outlive the
    // replayer or a call of release_bindings. begin_pass leaves it alone, as the attribute setup
    // stays in the context from one pass to the next.
    const std::vector<VertexBufferLayout> *applied_layouts_ = nullptr;
    std::array<VertexBinding, 32> applied_vertex_buffers_{};
};

// Leave no program, textures or samplers bound, so later deletions take effect at once.
void unbind(const gl::Api &gl) {
    gl.UseProgram(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The rows of the pass's target: its attachments' height.
std::uint32_t target_height(const BeginPassCommand &c) {
    if (c.stencil) {
        return c.stencil->height;
    }
    for (const auto &color : c.colors) {
        if (color) {
            return color->texture->height;
        }
    }
    return 0;
}

// Replays commands on the calling thread, the device's context current.
void replay_here(DeviceCore &core, std::span<const Command> commands, std::span<const IndexPiece> pieces) {
    // One replayer takes all the commands, since what a set command notes has to be there for the
    // draws after it.
    Replayer replayer(core, pieces);
    for (const auto &command : commands) {
        std::visit(replayer, command);
    }
    unbind(core.gl());
}

// Replays one render pass in bands of the target's rows on the device's crew.
void replay_in_bands(DeviceCore &core, std::span<const Command> pass, std::span<const IndexPiece> pieces,
                     std::span<const Band> bands) {
    // The function captures by reference and the failures are read right after, so this relies on
    // run returning only once every band is done. Each band has its own Replayer, because what
    // shadow_ and units_ track is the state of one context.
    core.crew->run(std::uint32_t(bands.size()), [&](std::uint32_t band) {
        Replayer replayer(core, pieces, bands[band], core.crew->scratch(band),
                          band == 0 ? nullptr : &core.crew->stand_ins(band));
        for (const auto &command : pass) {
            std::visit(replayer, command);
        }
        if (band != 0) {
            replayer.release_bindings();
        }
        unbind(core.gl());
    });
    // One line for the first helper that failed; the others' are the same pass's.
    bool reported = false;
    // Starts at 1 because the first band hands its errors to the core directly. Every failure is
    // reset, reported or not, since a message left behind would keep the helper from noting one in
    // a later pass.
    for (std::uint32_t band = 1; band < bands.size(); ++band) {
        if (auto &failure = core.crew->scratch(band).failure) {
            if (!reported) {
                core.error(fmt::format("the band of rows {} to {}: {}", bands[band].top, bands[band].bottom,
                                       *failure));
                reported = true;
            }
            failure.reset();
        }
    }
}

} // namespace

// Without a crew one replayer runs the whole list. With one, the list is cut into single passes
// and single commands between them, run strictly in order, so a copy sees the finished result of
// the pass before it.
void replay(DeviceCore &core, const std::vector<Command> &commands, std::span<const IndexPiece> pieces) {
    if (!core.crew) {
        replay_here(core, commands, pieces);
        return;
    }
    // Pass by pass; a pass large enough to share goes to the crew, the rest runs here.
    const std::span<const Command> all(commands);
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i + 1;
        const auto *begin = std::get_if<BeginPassCommand>(&all[i]);
        if (begin != nullptr) {
            // Grows the range until its last command is the EndPassCommand. For copy, begin, draw,
            // end, copy the ranges are 0 to 1, 1 to 4 and 4 to 5. The bound on end also stops a
            // pass that is never closed at the end of the list.
            while (end < all.size() && !std::holds_alternative<EndPassCommand>(all[end - 1])) {
                ++end;
            }
        }
        // The crew's vector is reused from pass to pass, so it is emptied first. For a command
        // outside a pass it stays empty, which sends that command to replay_here.
        std::vector<Band> &bands = core.crew->bands();
        bands.clear();
        if (begin != nullptr) {
            // The calling side takes a band as well, hence one more than the number of helpers.
            split_rows(target_height(*begin), core.crew->helpers() + 1, bands);
        }
        if (bands.size() > 1) {
            replay_in_bands(core, all.subspan(i, end - i), pieces, bands);
        } else {
            replay_here(core, all.subspan(i, end - i), pieces);
        }
        i = end;
    }
}

} // namespace gpu::detail
