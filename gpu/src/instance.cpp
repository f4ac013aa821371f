/*
 * Turns OpenGL contexts into adapters, and adapters into devices, with environment variables able
 * to steer the choice. A context, headless or made for a window, is wrapped in an adapter state
 * that keeps the limits and names read from it. request_device then builds one core on that same
 * context, and the returned device and queue share it. An adapter asked for with a surface reuses
 * the surface's own state, so its device runs on the window's context. Failures come back as error
 * values, apart from enumeration, which gives an empty list.
 */
#include "adapter_state.hpp"
#include "bands.hpp"
#include "state.hpp"
#include "surface_state.hpp"

#include <gpu/instance.hpp>
#include <gpu/surface.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fmt/format.h>

namespace gpu {
namespace {

std::optional<std::string> variable(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The copy stays valid when the environment changes later, since getenv only lends its
    // storage.
    return std::string(value);
}

std::string lower(std::string text) {
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, for
    // which its behaviour is undefined.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Looks for the names of Mesa's software rasterisers anywhere in the text and in any letter case,
// because the renderer string usually carries more than the bare name.
bool is_software(const std::string &name) {
    const std::string n = lower(name);
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("swrast") != std::string::npos;
}

} // namespace

Environment Environment::read() {
    return {variable("ZOOMFRAY_GPU_ADAPTER"), variable("ZOOMFRAY_GPU_BACKEND"),
            variable("ZOOMFRAY_GPU_POWER"), variable("ZOOMFRAY_GPU_THREADS")};
}

// Accepts one or two decimal digits giving 1 to 64, so "8" and "08" both give 8. An unset
// variable, "+4", "65" and "100" give 0, the value that request_device takes as a call for the
// automatic count.
std::uint32_t Environment::replay_threads() const {
    if (!threads || threads->empty() || threads->size() > 2 ||
        !std::ranges::all_of(*threads, [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    // At most two digits get this far, so stoi can neither throw nor overflow.
    const int value = std::stoi(*threads);
    return value >= 1 && value <= 64 ? std::uint32_t(value) : 0;
}

// Without the variable the descriptor keeps its default. With it, "gl" in any letter case enables
// the back-end and a different name disables it.
InstanceDescriptor InstanceDescriptor::from_env(const Environment &environment) {
    InstanceDescriptor d;
    if (environment.backend) {
        d.gl_backend = lower(*environment.backend) == "gl";
    }
    return d;
}

namespace detail {

// The queries read whichever context is current on this thread, so the given context has to be
// current at the call.
std::shared_ptr<AdapterState> make_adapter(std::shared_ptr<Context> context) {
    auto state = std::make_shared<AdapterState>();
    const gl::Api &gl = context->gl;
    auto get = [&](GLenum name) {
        // Starting from 0 gives a defined result when GL rejects the query and writes nothing, and
        // the clamp keeps a negative value from turning into a huge unsigned one.
        GLint value = 0;
        gl.GetIntegerv(name, &value);
        return std::uint32_t(std::max(value, 0));
    };
    Limits &l = state->limits;
    l.max_texture_dimension_1d = get(GL_MAX_TEXTURE_SIZE);
    l.max_texture_dimension_2d = get(GL_MAX_TEXTURE_SIZE);
    l.max_texture_dimension_3d = get(GL_MAX_3D_TEXTURE_SIZE);
    l.max_texture_array_layers = get(GL_MAX_ARRAY_TEXTURE_LAYERS);
    // The replay keeps 32 units of each kind.
    l.max_sampled_textures_per_shader_stage = std::min<std::uint32_t>(32, get(GL_MAX_TEXTURE_IMAGE_UNITS));
    l.max_samplers_per_shader_stage = l.max_sampled_textures_per_shader_stage;
    // The limit has to hold in either stage, so the smaller one counts: 14 vertex and 12 fragment
    // blocks give 12.
    l.max_uniform_buffers_per_shader_stage =
        std::min({get(GL_MAX_VERTEX_UNIFORM_BLOCKS), get(GL_MAX_FRAGMENT_UNIFORM_BLOCKS), 32u});
    l.max_uniform_buffer_binding_size = get(GL_MAX_UNIFORM_BLOCK_SIZE);
    // A fixed 1 GiB, not a value queried from the context.
    l.max_buffer_size = std::uint64_t(1) << 30;
    l.max_vertex_attributes = std::min<std::uint32_t>(32, get(GL_MAX_VERTEX_ATTRIBS));
    l.max_vertex_buffers = std::min<std::uint32_t>(16, l.max_vertex_attributes);
    // A colour attachment is of use only with a draw buffer to feed it, so the smaller count
    // applies.
    l.max_color_attachments = std::min(get(GL_MAX_COLOR_ATTACHMENTS), get(GL_MAX_DRAW_BUFFERS));
    // At least 1, because Limits::first_unsupported takes the remainder by this value and rejects
    // 0.
    l.min_uniform_buffer_offset_alignment =
        std::max<std::uint32_t>(1, get(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT));
    // Filled in while context still holds its pointer, which the next line moves into the state.
    state->info = AdapterInfo{context->renderer, context->version, "gl"};
    state->context = std::move(context);
    return state;
}

} // namespace detail

const AdapterInfo &Adapter::info() const {
    return state_->info;
}

const Limits &Adapter::limits() const {
    return state_->limits;
}

std::expected<std::pair<Device, Queue>, Error>
Adapter::request_device(const DeviceDescriptor &descriptor) const {
    if (!state_) {
        return std::unexpected(Error{ErrorKind::Device, "no adapter"});
    }
    if (auto problem = descriptor.required_limits.first_unsupported(state_->limits)) {
        return std::unexpected(Error{ErrorKind::Device, *problem});
    }
    if (!state_->context->make_current()) {
        return std::unexpected(
            Error{ErrorKind::Device, "the adapter's OpenGL context cannot be made current"});
    }
    // The core gets the limits that were asked for, not the larger ones the adapter may offer, so
    // later checks hold the caller to its own request.
    auto core = std::make_shared<detail::DeviceCore>(state_->context, descriptor.required_limits);
    const std::uint32_t threads =
        descriptor.replay_threads != 0 ? descriptor.replay_threads : detail::automatic_replay_threads();
    // The count includes one thread that is not a helper, so 4 asks for 3 helpers and 1 needs no
    // crew. Devices on a window's context do without a crew.
    if (threads > 1 && !state_->context->is_window()) {
        auto crew = std::make_unique<detail::BandCrew>(*state_->context, threads - 1);
        // A crew that ended up without helpers is dropped, which leaves the core's crew unset.
        if (crew->helpers() > 0) {
            core->crew = std::move(crew);
        }
        state_->context->make_current();
    }
    return std::pair{Device(core), Queue(core)};
}

// Gives at most one adapter. A context that cannot be created means an empty list, not an error.
std::vector<Adapter> Instance::enumerate_adapters() const {
    std::vector<Adapter> adapters;
    if (!descriptor_.gl_backend) {
        return adapters;
    }
    if (auto context = detail::create_headless_context()) {
        adapters.emplace_back(detail::make_adapter(std::move(*context)));
    }
    return adapters;
}

std::expected<Adapter, Error> Instance::request_adapter(const RequestAdapterOptions &options) const {
    if (!descriptor_.gl_backend) {
        return std::unexpected(Error{ErrorKind::NoAdapter, "the gl back-end is not enabled"});
    }
    Adapter adapter;
    if (options.compatible_surface != nullptr) {
        if (!options.compatible_surface->state()) {
            return std::unexpected(Error{ErrorKind::NoAdapter, "the surface is not valid"});
        }
        adapter = Adapter(options.compatible_surface->state()->adapter);
    } else {
        auto context = detail::create_headless_context();
        if (!context) {
            return std::unexpected(Error{ErrorKind::NoAdapter, context.error().message});
        }
        adapter = Adapter(detail::make_adapter(std::move(*context)));
    }
    // There is a single candidate by now, so the option can only accept or refuse it; no search
    // for another follows.
    if (options.force_fallback_adapter && !is_software(adapter.info().name)) {
        return std::unexpected(
            Error{ErrorKind::NoAdapter, fmt::format("{} is not a software adapter", adapter.info().name)});
    }
    return adapter;
}

std::expected<Surface, Error> Instance::create_surface(SDL_Window *window) const {
    if (!descriptor_.gl_backend) {
        return std::unexpected(Error{ErrorKind::Surface, "the gl back-end is not enabled"});
    }
    auto context = detail::create_window_context(window);
    if (!context) {
        return std::unexpected(context.error());
    }
    auto state = std::make_shared<detail::SurfaceState>();
    state->window = window;
    // Copied here because the next line moves the pointer away; the surface and its adapter share
    // this one context.
    state->context = *context;
    state->adapter = detail::make_adapter(std::move(*context));
    return Surface(std::move(state));
}

// A name in the environment replaces the normal request. Of the options only the compatible
// surface still counts then, as it decides which adapters are candidates.
std::expected<Adapter, Error> select_adapter(const Instance &instance, const Environment &environment,
                                             const RequestAdapterOptions &options) {
    if (!environment.adapter) {
        return instance.request_adapter(options);
    }
    std::vector<Adapter> candidates;
    if (options.compatible_surface != nullptr) {
        if (auto adapter = instance.request_adapter({.compatible_surface = options.compatible_surface})) {
            candidates.push_back(std::move(*adapter));
        }
    } else {
        candidates = instance.enumerate_adapters();
    }
    const std::string wanted = lower(*environment.adapter);
    for (auto &adapter : candidates) {
        // Both sides are in lower case and a part of the name is enough, so "LLVM" finds an
        // adapter whose name starts with "llvmpipe".
        if (lower(adapter.info().name).find(wanted) != std::string::npos) {
            return adapter;
        }
    }
    return std::unexpected(
        Error{ErrorKind::NoAdapter, fmt::format("no adapter's name contains \"{}\"", *environment.adapter)});
}

} // namespace gpu
