/*
 * Turns shader entry points into compiled GL shaders and keeps them with their module.
 * Device::create_shader_module checks each source, wraps the vertex ones and compiles them at
 * once, keeping the text it compiled. When a pipeline constant is involved, constant_defines turns
 * the constants into #define lines, and entry_shader inserts them into that kept text and caches
 * the result in the module. Compile failures go to the device's error list and show up as shader
 * 0, so callers test for 0.
 */
#include "state.hpp"

#include <gpu/device.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <set>

namespace gpu {
namespace detail {

// Drops the module's hold on its linked programs before deleting the shaders; a program held
// elsewhere lives on. Entries that did not compile hold 0 and are skipped, while variants are
// stored only when they compiled and need no such test.
ShaderModuleState::~ShaderModuleState() {
    programs.clear();
    if (core->make_current()) {
        for (const auto &e : entries) {
            if (e.shader != 0) {
                core->gl().DeleteShader(e.shader);
            }
        }
        for (const auto &[key, shader] : variants) {
            core->gl().DeleteShader(shader);
        }
    }
}

ProgramState::~ProgramState() {
    if (program != 0) {
        core->delete_program(program);
    }
}

bool starts_with_version(const std::string &source);

namespace {

// A vertex entry point writes WebGPU clip coordinates. The layer keeps texel row 0 as the top row
// of every texture, so clip y = +1 must reach row 0, which OpenGL puts at clip y = -1: y is
// negated (and front faces flip with it, see the pipeline). WebGPU's depth 0..1 becomes GL's -1..1.
std::optional<std::string> wrap_vertex_source(const std::string &source) {
    if (!starts_with_version(source)) {
        return std::nullopt;
    }
    // starts_with_version has made sure that a newline follows, so line_end is a real position
    // here and the split below falls right after the #version line.
    const auto line_end = source.find('\n', source.find("#version"));
    std::string wrapped = source.substr(0, line_end + 1);
    // Renames the author's main, so that the main added at the end can call it and then adjust
    // what it wrote.
    wrapped += "#define main gpu_entry_main\n#line 2\n";
    wrapped += source.substr(line_end + 1);
    // The #undef comes first, or the new main would be renamed as well. With w = 1, a depth of 0
    // becomes -1, 0.5 becomes 0 and 1 becomes 1. Subtracting w rather than 1 keeps this right
    // after the perspective divide.
    wrapped += "\n#undef main\nvoid main() {\n    gpu_entry_main();\n    gl_Position.y = -gl_Position.y;\n"
               "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
    return wrapped;
}

std::string shader_log(const gl::Api &gl, GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null. At least one byte is kept, so an empty log still gives
    // GL a buffer to write to; the text is then cut at the first null.
    std::string log(std::size_t(std::max(length, 1)), '\0');
    gl.GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log;
}

} // namespace

// Only blanks may come before #version, and a newline must come after it, because both
// wrap_vertex_source and entry_shader insert text behind that line.
bool starts_with_version(const std::string &source) {
    const auto start = source.find_first_not_of(" \t\r\n");
    return start != std::string::npos && source.compare(start, 8, "#version") == 0 &&
           source.find('\n', start) != std::string::npos;
}

// Returns 0 after reporting the log under `where`. The device's context must be current.
GLuint compile_shader(DeviceCore &core, ShaderStage stage, const std::string &source,
                      const std::string &where) {
    const auto &gl = core.gl();
    GLuint shader = gl.CreateShader(stage == ShaderStage::VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char *text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    // The log belongs to the shader object, so it is read before the deletion.
    core.error(fmt::format("{}: {}", where, shader_log(gl, shader)));
    gl.DeleteShader(shader);
    return 0;
}

// Gives one #define line per constant in the order given, or the reason for the first one refused.
// The text is part of the variant key, so the same constants in another order make another
// variant.
std::expected<std::string, std::string> constant_defines(const std::vector<ConstantEntry> &constants) {
    std::string defines;
    std::set<std::string> seen;
    for (const auto &c : constants) {
        // The casts to unsigned char are needed because std::isalpha and std::isalnum are
        // undefined for negative char values.
        const bool identifier =
            !c.key.empty() && (std::isalpha(static_cast<unsigned char>(c.key[0])) != 0 || c.key[0] == '_') &&
            std::ranges::all_of(c.key, [](char ch) {
                return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
            });
        // GLSL reserves macro names starting with GL_.
        if (!identifier || c.key.starts_with("GL_") || c.key.starts_with("gl_")) {
            return std::unexpected(fmt::format("the constant \"{}\" is not a plain identifier", c.key));
        }
        if (!seen.insert(c.key).second) {
            return std::unexpected(fmt::format("the constant \"{}\" is given twice", c.key));
        }
        if (!std::isfinite(c.value)) {
            return std::unexpected(fmt::format("the constant \"{}\" is not a finite number", c.key));
        }
        // Integral values are integer literals, others float literals.
        if (c.value == std::trunc(c.value) && std::fabs(c.value) <= 2147483647.0) {
            defines += fmt::format("#define {} {}\n", c.key, static_cast<long long>(c.value));
        } else {
            // Nine significant digits can round a fraction away: 2.0000000001 prints as "2" and
            // gets ".0" to stay a float literal. 0.5 and 1e-07 already read as floats.
            std::string literal = fmt::format("{:.9g}", c.value);
            if (literal.find_first_of(".e") == std::string::npos) {
                literal += ".0";
            }
            defines += fmt::format("#define {} {}\n", c.key, literal);
        }
    }
    return defines;
}

// Without constants this is the entry's own shader, and an entry that did not compile stays 0.
// Variants belong to the module, so callers must not delete them. A failed variant is not cached;
// asking again compiles and reports again.
GLuint entry_shader(ShaderModuleState &module, const ShaderModuleState::Entry &entry,
                    const std::string &defines, const std::string &where) {
    if (defines.empty() || entry.shader == 0) {
        return entry.shader;
    }
    const auto key = std::make_pair(entry.name, defines);
    if (auto found = module.variants.find(key); found != module.variants.end()) {
        return found->second;
    }
    // The constants go right after the #version line; #line keeps the author's line numbers.
    const auto line_end = entry.source.find('\n', entry.source.find("#version"));
    // A vertex entry's source is already wrapped, so the defines land ahead of the wrapper's own
    // lines, whose #line then sets the count again.
    const std::string source =
        entry.source.substr(0, line_end + 1) + defines + "#line 2\n" + entry.source.substr(line_end + 1);
    const GLuint shader = compile_shader(*module.core, entry.stage, source, where);
    if (shader != 0) {
        module.variants.emplace(key, shader);
    }
    return shader;
}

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
        // Every entry point gets an Entry, even a refused one, which keeps an empty source and
        // shader 0.
        detail::ShaderModuleState::Entry compiled{entry.name, entry.stage, {}, 0};
        const std::string where = fmt::format("{} entry point \"{}\"", name, entry.name);
        std::optional<std::string> source = entry.source;
        if (entry.stage == ShaderStage::VERTEX) {
            source = detail::wrap_vertex_source(entry.source);
        } else if (entry.stage != ShaderStage::FRAGMENT || !detail::starts_with_version(entry.source)) {
            source.reset();
        }
        if (!source) {
            core_->error(where + ": a vertex or fragment shader starting with a #version line is expected");
        } else if (!current) {
            core_->error(where + ": the device's context cannot be made current");
        } else {
            compiled.shader = detail::compile_shader(*core_, entry.stage, *source, where);
            compiled.source = std::move(*source);
        }
        state->entries.push_back(std::move(compiled));
    }
    return ShaderModule(state);
}

const std::string &ShaderModule::label() const {
    return state_->label;
}

} // namespace gpu
