/*
 * Passes the shell's title, the size and the fullscreen flag to hostloop, with a callback that
 * builds the WindowCanvas.
 */
#include <zoomfray/create_windows.hpp>

#include <hostloop/create_windows.hpp>
#include <zoomfray/shell/titles.hpp>

namespace zoomfray {

GameWindows create_windows(hostloop::ActiveEventLoop &loop, std::uint32_t width, std::uint32_t height,
                           bool fullscreen) {
    return hostloop::create_windows(
        loop,
        {.title = std::string(shell::app_title), .width = width, .height = height, .fullscreen = fullscreen},
        [](const gpu::Device &device, const gpu::Queue &queue, gpu::TextureFormat) {
            // The texture format goes unused: a canvas is built from device and queue alone and
            // gets its target at flush_to_output.
            return WindowCanvas(device, queue);
        });
}

} // namespace zoomfray
