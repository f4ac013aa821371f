/*
 * Reads the demo's command line and runs the game loop on a scene drawn with rectangles. The
 * caller parses first and passes the options to run, which doesn't look at the help flag, so help
 * has to be answered before. run creates the event loop and hands it the game together with a
 * callback that opens the windows once the loop is active.
 */
#include "demo.hpp"

#include <charconv>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include <hostloop/run.hpp>
#include <zoomfray/game/game.hpp>

#include "frame.hpp"
#include "scene.hpp"

namespace window_demo {

std::variant<Options, std::string> parse(std::span<const std::string_view> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            // Parsing goes on after this, so a bad argument behind --help is still an error.
            options.help = true;
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--steps") {
            if (i + 1 >= arguments.size()) {
                return std::string("--steps needs a number");
            }
            const auto text = arguments[++i];
            std::uint64_t steps = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), steps);
            // Zero, a sign, an overflow and trailing characters as in "5x" are all refused.
            if (error != std::errc{} || end != text.data() + text.size() || steps == 0) {
                return fmt::format("--steps needs a whole number above 0, not \"{}\"", text);
            }
            options.steps = steps;
        } else {
            return fmt::format("unknown argument \"{}\"", argument);
        }
    }
    return options;
}

Windows create_windows(hostloop::ActiveEventLoop &loop, std::uint32_t width, std::uint32_t height,
                       bool fullscreen) {
    return hostloop::create_windows(
        loop, {.title = "Zoomfray", .width = width, .height = height, .fullscreen = fullscreen},
        [](const gpu::Device &device, const gpu::Queue &queue, gpu::TextureFormat format) {
            return RectCanvas(device, queue, format);
        });
}

int run(const Options &options) {
    auto event_loop = hostloop::EventLoop::create();
    if (!event_loop) {
        fmt::print(stderr, "Failed to create event loop: {}\n", event_loop.error());
        return 1;
    }
    auto scene = std::make_shared<Scene>();
    zoomfray::game::Game game(std::make_unique<Shell>(scene, options.steps));
    // Copied so that the callback below holds its own value and no reference to the options.
    const bool fullscreen = options.fullscreen;
    const auto ended = hostloop::run(
        std::move(game), std::move(*event_loop), 60,
        [fullscreen](hostloop::ActiveEventLoop &loop) { return create_windows(loop, 1280, 720, fullscreen); },
        zoomfray::game::Modifiers{});
    // Only an end without a window counts as failure.
    return ended == hostloop::Ended::WithoutWindow ? 1 : 0;
}

} // namespace window_demo
