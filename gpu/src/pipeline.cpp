/*
 * Checks a render pipeline descriptor and turns it into a linked OpenGL program with fixed binding
 * units. The checks against the layout, the shader modules and the device's limits come first and
 * need no context. After that the context is made current, and the program is either taken from
 * the vertex module's cache or compiled, linked and wired up. A failure is reported through the
 * core and still returns a pipeline, whose state was given no program. A resource's place in the
 * collected lists becomes its unit, so the unit lists stored beside the program must keep that
 * order.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace gpu {
namespace detail {

RenderPipelineState::~RenderPipelineState() = default;

std::expected<std::string, std::string> constant_defines(const std::vector<ConstantEntry> &constants);
GLuint entry_shader(ShaderModuleState &module, const ShaderModuleState::Entry &entry,
                    const std::string &defines, const std::string &where);

namespace {

// Size in bytes of one attribute, used to test that it ends within the stride. A new format needs
// its own case, because the final return would understate one larger than 4 bytes.
std::uint32_t vertex_format_size(VertexFormat f) {
    switch (f) {
    case VertexFormat::Float32:
    case VertexFormat::Uint32:
    case VertexFormat::Uint8x4:
    case VertexFormat::Unorm8x4:
        return 4;
    case VertexFormat::Float32x2:
        return 8;
    case VertexFormat::Float32x3:
        return 12;
    case VertexFormat::Float32x4:
        return 16;
    }
    return 4;
}

// Gives null when the module has no state, belongs to another device core or has no entry with
// both this name and this stage. The result points into the module's own list, so it must not
// outlive the module or a change to that list.
const ShaderModuleState::Entry *find_entry(const ShaderModule &module, const std::string &name,
                                           ShaderStage stage, const std::shared_ptr<DeviceCore> &core) {
    if (!module.state() || module.state()->core != core) {
        return nullptr;
    }
    for (const auto &e : module.state()->entries) {
        if (e.name == name && e.stage == stage) {
            return &e;
        }
    }
    return nullptr;
}

// A group past the end of the layout gives null, which the callers treat like a missing binding.
const BindGroupLayoutEntry *layout_entry(const PipelineLayoutState &layout, std::uint32_t group,
                                         std::uint32_t binding) {
    if (group >= layout.groups.size()) {
        return nullptr;
    }
    return layout.groups[group]->find(binding);
}

std::string program_log(const gl::Api &gl, GLuint program) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so the call below has a real buffer even when the reported length is 0.
    std::string log(std::size_t(std::max(length, 1)), '\0');
    gl.GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    // Drops the terminator, which the reported length includes. Without one, find gives npos and
    // the minimum keeps the whole string.
    log.resize(std::min(log.size(), log.find('\0')));
    return log;
}

} // namespace
} // namespace detail

// The descriptor's parts are copied into the state before the first check, because fail hands back
// that same state.
RenderPipeline Device::create_render_pipeline(const RenderPipelineDescriptor &d) const {
    auto state = std::make_shared<detail::RenderPipelineState>();
    state->core = core_;
    state->label = d.label;
    state->layout = d.layout.state();
    state->buffers = d.vertex.buffers;
    state->primitive = d.primitive;
    state->depth_stencil = d.depth_stencil;
    if (d.fragment) {
        state->targets = d.fragment->targets;
    }
    const std::string name = detail::object_name("render pipeline", d.label);
    auto fail = [&](std::string why) {
        core_->error(fmt::format("{}: {}", name, why));
        return RenderPipeline(state);
    };
    const Limits &limits = core_->limits;
    if (!state->layout || !state->layout->valid) {
        return fail("its layout is not valid");
    }
    const auto *vertex =
        detail::find_entry(d.vertex.module, d.vertex.entry_point, ShaderStage::VERTEX, core_);
    // An entry can exist without a usable shader; a zero shader name is refused just like a
    // missing entry.
    if (vertex == nullptr || vertex->shader == 0) {
        return fail(fmt::format("no compiled vertex entry point \"{}\"", d.vertex.entry_point));
    }
    const detail::ShaderModuleState::Entry *fragment = nullptr;
    if (d.fragment) {
        fragment =
            detail::find_entry(d.fragment->module, d.fragment->entry_point, ShaderStage::FRAGMENT, core_);
        if (fragment == nullptr || fragment->shader == 0) {
            return fail(fmt::format("no compiled fragment entry point \"{}\"", d.fragment->entry_point));
        }
    }
    if (d.vertex.buffers.size() > limits.max_vertex_buffers) {
        return fail("too many vertex buffers");
    }
    // One set serves all the buffers, so two of them cannot feed the same location either.
    std::set<std::uint32_t> locations;
    for (const auto &buffer : d.vertex.buffers) {
        // A stride of 0 passes this test, and the attribute check below then skips its comparison
        // with the stride.
        if (buffer.array_stride > limits.max_vertex_buffer_array_stride || buffer.array_stride % 4 != 0) {
            return fail(
                fmt::format("vertex stride {} is not a multiple of 4 up to the limit", buffer.array_stride));
        }
        for (const auto &a : buffer.attributes) {
            if (a.shader_location >= limits.max_vertex_attributes ||
                !locations.insert(a.shader_location).second) {
                return fail(fmt::format("vertex attribute location {} is out of range or repeated",
                                        a.shader_location));
            }
            // A Float32x3 at offset 8 ends at 20, which fits a stride of 20 but not one of 16.
            const std::uint64_t end = a.offset + detail::vertex_format_size(a.format);
            if (a.offset % 4 != 0 || (buffer.array_stride != 0 && end > buffer.array_stride)) {
                return fail(fmt::format("vertex attribute {} lies outside its stride", a.shader_location));
            }
        }
    }
    if (state->targets.size() > limits.max_color_attachments) {
        return fail("too many colour targets");
    }
    // Holds the blend state seen so far. Targets without one are not compared, so blended and
    // unblended targets may be mixed.
    std::optional<BlendState> blend;
    for (const auto &t : state->targets) {
        if (is_stencil(t.format)) {
            return fail("Stencil8 is not a colour format");
        }
        if (t.blend) {
            // OpenGL 3.3 has one blend function for all draw buffers.
            if (blend && *blend != *t.blend) {
                return fail("colour targets with different blend states are not supported");
            }
            blend = t.blend;
        }
    }
    if (d.depth_stencil) {
        if (d.depth_stencil->format != TextureFormat::Stencil8 || d.depth_stencil->depth_write_enabled ||
            d.depth_stencil->depth_compare != CompareFunction::Always) {
            return fail("only a Stencil8 attachment without a depth test is supported");
        }
    }
    // The resources the shaders name, from both modules.
    std::vector<ShaderUniformBlock> blocks;
    std::vector<ShaderSampledTexture> textures;
    // Merges by name because linking joins blocks or uniforms of the same name in both stages into
    // one. The entry collected first stays, which is the vertex module's.
    auto collect = [&](const ShaderModule &module) {
        for (const auto &b : module.state()->uniform_blocks) {
            if (std::ranges::none_of(blocks, [&](const auto &x) { return x.block_name == b.block_name; })) {
                blocks.push_back(b);
            }
        }
        for (const auto &t : module.state()->sampled_textures) {
            if (std::ranges::none_of(textures,
                                     [&](const auto &x) { return x.uniform_name == t.uniform_name; })) {
                textures.push_back(t);
            }
        }
    };
    collect(d.vertex.module);
    // A module that serves both stages has already given its whole list, so a second pass would
    // only find duplicates.
    if (d.fragment && d.fragment->module.state() != d.vertex.module.state()) {
        collect(d.fragment->module);
    }
    const auto &layout = *state->layout;
    for (const auto &b : blocks) {
        // The lists describe whole modules, so a block that neither chosen entry point uses still
        // needs a buffer at its place in the layout.
        const auto *e = detail::layout_entry(layout, b.group, b.binding);
        if (e == nullptr || !std::holds_alternative<BufferBindingLayout>(e->type)) {
            return fail(fmt::format("uniform block {} wants a buffer at group {} binding {} of the layout",
                                    b.block_name, b.group, b.binding));
        }
    }
    for (const auto &t : textures) {
        const auto *te = detail::layout_entry(layout, t.group, t.texture_binding);
        // A sampled texture in the shader is one uniform but two bindings, and both must be
        // present in the same group with the right types.
        const auto *se = detail::layout_entry(layout, t.group, t.sampler_binding);
        if (te == nullptr || !std::holds_alternative<TextureBindingLayout>(te->type) || se == nullptr ||
            !std::holds_alternative<SamplerBindingLayout>(se->type)) {
            return fail(fmt::format("texture {} wants a texture and a sampler in group {} of the layout",
                                    t.uniform_name, t.group));
        }
    }
    // The limit applies to the merged lists, because both stages draw on one set of units: 8
    // blocks in one module and 6 others in the second make 14, too many for a limit of 11.
    if (blocks.size() > limits.max_uniform_buffers_per_shader_stage ||
        textures.size() > limits.max_sampled_textures_per_shader_stage) {
        return fail("too many uniform blocks or textures");
    }
    const auto vertex_defines = detail::constant_defines(d.vertex.constants);
    if (!vertex_defines) {
        return fail("vertex stage: " + vertex_defines.error());
    }
    std::string fragment_defines;
    if (d.fragment) {
        auto defines = detail::constant_defines(d.fragment->constants);
        if (!defines) {
            return fail("fragment stage: " + defines.error());
        }
        fragment_defines = std::move(*defines);
    }
    if (!core_->make_current()) {
        return fail("the device's context cannot be made current");
    }
    // Pipelines of one module with the same entry points and constants share one program.
    std::array<std::string, 4> program_key{d.vertex.entry_point, *vertex_defines,
                                           d.fragment ? d.fragment->entry_point : std::string(),
                                           fragment_defines};
    auto &vertex_module = *d.vertex.module.state();
    // The cache sits in the vertex module and its key does not tell which module the fragment
    // entry came from, so a program that involves a second module must stay out of it.
    const bool shared = !d.fragment || d.fragment->module.state() == d.vertex.module.state();
    if (shared) {
        // The layout is not part of the key: units follow from the modules' resources alone, and
        // this pipeline's layout has already been checked against them. Sharing the owner keeps
        // the program's state alive for as long as a pipeline or the cache holds it.
        if (auto found = vertex_module.programs.find(program_key); found != vertex_module.programs.end()) {
            state->program_owner = found->second;
            state->program = found->second->program;
            state->uniform_units = found->second->uniform_units;
            state->texture_units = found->second->texture_units;
            return RenderPipeline(state);
        }
    }
    const GLuint vertex_shader =
        detail::entry_shader(vertex_module, *vertex, *vertex_defines,
                             fmt::format("{} vertex entry point \"{}\"", name, d.vertex.entry_point));
    if (vertex_shader == 0) {
        return fail(fmt::format("the vertex entry point \"{}\" does not compile with its constants",
                                d.vertex.entry_point));
    }
    GLuint fragment_shader = 0;
    if (d.fragment) {
        fragment_shader = detail::entry_shader(
            *d.fragment->module.state(), *fragment, fragment_defines,
            fmt::format("{} fragment entry point \"{}\"", name, d.fragment->entry_point));
        if (fragment_shader == 0) {
            return fail(fmt::format("the fragment entry point \"{}\" does not compile with its constants",
                                    d.fragment->entry_point));
        }
    }
    const auto &gl = core_->gl();
    auto owner = std::make_shared<detail::ProgramState>();
    owner->core = core_;
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex_shader);
    // Without a fragment stage the program is linked from the vertex shader alone.
    if (fragment_shader != 0) {
        gl.AttachShader(program, fragment_shader);
    }
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The log has to be read before the program is deleted.
        std::string log = detail::program_log(gl, program);
        gl.DeleteProgram(program);
        return fail("linking failed: " + log);
    }
    // The owner receives the program only after a successful link, so it never holds the name
    // deleted above.
    owner->program = program;
    // Uniform1i writes to the program in use, so it has to be bound while the texture units are
    // set.
    gl.UseProgram(program);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        std::uint64_t block_size = 0;
        const GLuint index = gl.GetUniformBlockIndex(program, blocks[k].block_name.c_str());
        // Linking may drop an unused block, which then has no index. Its entry is still added,
        // with size 0, so that position k in uniform_units goes on meaning binding point k.
        if (index != GL_INVALID_INDEX) {
            gl.UniformBlockBinding(program, index, GLuint(k));
            GLint size = 0;
            gl.GetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            // At least 1, which leaves a size of 0 to mean that the program has no such block.
            block_size = std::uint64_t(std::max(size, 1));
        }
        owner->uniform_units.push_back({blocks[k].group, blocks[k].binding, block_size});
    }
    for (std::size_t k = 0; k < textures.size(); ++k) {
        const GLint location = gl.GetUniformLocation(program, textures[k].uniform_name.c_str());
        // A negative location means the uniform is not active in the program. It keeps its place
        // in the list all the same: if the first of two textures is unused, the second still sits
        // on unit 1.
        if (location >= 0) {
            gl.Uniform1i(location, GLint(k));
        }
        owner->texture_units.push_back(
            {textures[k].group, textures[k].texture_binding, textures[k].sampler_binding});
    }
    gl.UseProgram(0);
    if (shared) {
        // The cache takes a copy of the owner, which is still needed below. The key has served its
        // purpose and can be moved.
        vertex_module.programs.emplace(std::move(program_key), owner);
    }
    state->uniform_units = owner->uniform_units;
    state->texture_units = owner->texture_units;
    // Moved only after the unit lists have been copied out of it.
    state->program_owner = std::move(owner);
    state->program = program;
    return RenderPipeline(state);
}

} // namespace gpu
