#include "state.hpp"

#include <gpu/device.hpp>

#include <fmt/format.h>

namespace gpu {
namespace detail {

ShaderModuleState::~ShaderModuleState() {
    if (core->make_current()) {
        for (const auto &e : entries) {
            if (e.shader != 0) {
                core->gl().DeleteShader(e.shader);
            }
        }
    }
}

namespace {

// A vertex entry point writes WebGPU clip coordinates. The layer keeps texel row 0 as the top row
// of every texture, so clip y = +1 must reach row 0, which OpenGL puts at clip y = -1: y is
// negated (and front faces flip with it, see the pipeline). WebGPU's depth 0..1 becomes GL's -1..1.
std::optional<std::string> wrap_vertex_source(const std::string &source) {
    const auto start = source.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || source.compare(start, 8, "#version") != 0) {
        return std::nullopt;
    }
    const auto line_end = source.find('\n', start);
    if (line_end == std::string::npos) {
        return std::nullopt;
    }
    std::string wrapped = source.substr(0, line_end + 1);
    wrapped += "#define main gpu_entry_main\n#line 2\n";
    wrapped += source.substr(line_end + 1);
    wrapped += "\n#undef main\nvoid main() {\n    gpu_entry_main();\n    gl_Position.y = -gl_Position.y;\n"
               "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
    return wrapped;
}

std::string shader_log(const gl::Api &gl, GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(std::max(length, 1)), '\0');
    gl.GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log;
}

} // namespace
} // namespace detail

ShaderModule Device::create_shader_module(const ShaderModuleDescriptor &d) const {
    auto state = std::make_shared<detail::ShaderModuleState>();
    state->core = core_;
    state->label = d.label;
    state->uniform_blocks = d.uniform_blocks;
    state->sampled_textures = d.sampled_textures;
    const std::string name = detail::object_name("shader module", d.label);
    const bool current = core_->make_current();
    for (const auto &entry : d.entry_points) {
        detail::ShaderModuleState::Entry compiled{entry.name, entry.stage, 0};
        const std::string where = fmt::format("{} entry point \"{}\"", name, entry.name);
        std::optional<std::string> source = entry.source;
        if (entry.stage == ShaderStage::VERTEX) {
            source = detail::wrap_vertex_source(entry.source);
        } else if (entry.stage != ShaderStage::FRAGMENT) {
            source.reset();
        }
        if (!source) {
            core_->error(where + ": a vertex or fragment shader starting with a #version line is expected");
        } else if (!current) {
            core_->error(where + ": the device's context cannot be made current");
        } else {
            const auto &gl = core_->gl();
            GLuint shader =
                gl.CreateShader(entry.stage == ShaderStage::VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
            const char *text = source->c_str();
            gl.ShaderSource(shader, 1, &text, nullptr);
            gl.CompileShader(shader);
            GLint ok = GL_FALSE;
            gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (ok == GL_TRUE) {
                compiled.shader = shader;
            } else {
                core_->error(fmt::format("{}: {}", where, detail::shader_log(gl, shader)));
                gl.DeleteShader(shader);
            }
        }
        state->entries.push_back(std::move(compiled));
    }
    return ShaderModule(state);
}

const std::string &ShaderModule::label() const {
    return state_->label;
}

} // namespace gpu
