#pragma once
#include <gpu/device.hpp>
#include <gpu/limits.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace gpu {

namespace detail {
struct AdapterState;
}
class Surface;

// The layer's environment variables: ZOOMFRAY_GPU_ADAPTER (a substring of the adapter name),
// ZOOMFRAY_GPU_BACKEND ("gl", the only back-end) and ZOOMFRAY_GPU_POWER (accepted, ignored).
struct Environment {
    std::optional<std::string> adapter{};
    std::optional<std::string> backend{};
    std::optional<std::string> power{};

    static Environment read();
};

enum class PowerPreference { None, LowPower, HighPerformance };

struct AdapterInfo {
    std::string name{};    // the GL renderer string
    std::string driver{};  // the GL version string
    std::string backend{}; // "gl"
};

struct DeviceDescriptor {
    std::string label{};
    Limits required_limits = Limits::webgpu_default();
};

class Adapter {
public:
    Adapter() = default;
    explicit Adapter(std::shared_ptr<detail::AdapterState> state) : state_(std::move(state)) {}

    const AdapterInfo &info() const;
    // What the adapter can give.
    const Limits &limits() const;
    // Fails when a required limit is beyond the adapter's.
    std::expected<std::pair<Device, Queue>, Error> request_device(const DeviceDescriptor &descriptor) const;

    const std::shared_ptr<detail::AdapterState> &state() const { return state_; }

private:
    std::shared_ptr<detail::AdapterState> state_{};
};

struct InstanceDescriptor {
    bool gl_backend = true;
    // From ZOOMFRAY_GPU_BACKEND: unset or "gl" (any case) enables the back-end.
    static InstanceDescriptor from_env(const Environment &environment);
};

struct RequestAdapterOptions {
    PowerPreference power_preference = PowerPreference::None;
    bool force_fallback_adapter = false; // only a software renderer answers
    const Surface *compatible_surface = nullptr;
};

class Instance {
public:
    explicit Instance(InstanceDescriptor descriptor = {}) : descriptor_(descriptor) {}

    // The adapters without a display (EGL, surfaceless).
    std::vector<Adapter> enumerate_adapters() const;
    // With a compatible surface, the adapter of that surface's window context; otherwise a
    // headless one.
    std::expected<Adapter, Error> request_adapter(const RequestAdapterOptions &options) const;
    // A surface for an SDL2 window made with SDL_WINDOW_OPENGL; the window must outlive the
    // surface and every object of its device.
    std::expected<Surface, Error> create_surface(SDL_Window *window) const;

private:
    InstanceDescriptor descriptor_{};
};

// The adapter choice of the environment: with `adapter` set, the first adapter whose lower-cased
// name contains the lower-cased value; otherwise request_adapter with `options`.
std::expected<Adapter, Error> select_adapter(const Instance &instance, const Environment &environment,
                                             const RequestAdapterOptions &options);

} // namespace gpu
