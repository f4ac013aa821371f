#pragma once
// The window factory: one window with its GPU surface and a canvas over its device, origin at the centre.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include <fmt/format.h>

#include <hostloop/active_loop.hpp>
#include <hostloop/window_data.hpp>
#include <hostloop/windows.hpp>

namespace hostloop {

// Opens the window; make_canvas(device, queue, surface format) makes its canvas. A failure prints
// "Failed to create window: {}" on standard error and gives an empty map, which ends the host loop.
template <class MakeCanvas>
auto create_windows(ActiveEventLoop &loop, const WindowAttributes &attributes, MakeCanvas &&make_canvas) {
    using C = std::invoke_result_t<MakeCanvas &, const gpu::Device &, const gpu::Queue &, gpu::TextureFormat>;
    Windows<C, WindowData> windows;
    auto data = WindowData::new_gpu(loop, attributes);
    if (!data) {
        fmt::print(stderr, "Failed to create window: {}\n", data.error());
        return windows;
    }
    C canvas = make_canvas(data->device, data->queue, data->config.format);
    center_canvas(canvas, attributes.width, attributes.height);
    windows.insert(std::move(*data), std::move(canvas));
    return windows;
}

} // namespace hostloop
