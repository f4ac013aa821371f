#pragma once
#include <gpu/device.hpp>
#include <gpu/limits.hpp>

#include <cstdint>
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
// ZOOMFRAY_GPU_BACKEND ("gl", the only back-end), ZOOMFRAY_GPU_POWER (accepted, ignored) and
// ZOOMFRAY_GPU_THREADS (how many threads replay a headless device's render passes).
struct Environment {
    std::optional<std::string> adapter{};
    std::optional<std::string> backend{};
    std::optional<std::string> power{};
    // ZOOMFRAY_GPU_THREADS: the replay threads of headless devices (DeviceDescriptor::replay_threads).
    std::optional<std::string> threads{};

    static Environment read();
    // The replay threads the environment asks for: a whole number from 1 to 64, else 0 (automatic).
    std::uint32_t replay_threads() const;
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
    // Threads that replay a large render pass together, each into a band of the target's rows (an
    // extension of ours; the pixels are the same for every count): 0 leaves it to the machine, one
    // for every four processors up to two; 1 replays on the submitting thread alone. Devices of a
    // window replay on the submitting thread alone.
    std::uint32_t replay_threads = 0;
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
