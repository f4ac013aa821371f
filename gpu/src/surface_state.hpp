#pragma once
#include "adapter_state.hpp"
#include "state.hpp"

#include <gpu/surface.hpp>

namespace gpu::detail {

struct SurfaceState {
    SDL_Window *window = nullptr;
    std::shared_ptr<Context> context;
    std::shared_ptr<AdapterState> adapter;
    std::optional<SurfaceConfiguration> config;
    std::shared_ptr<DeviceCore> core;
    Texture texture; // the offscreen frame, remade when the configuration changes
    bool acquired = false;
};

} // namespace gpu::detail
