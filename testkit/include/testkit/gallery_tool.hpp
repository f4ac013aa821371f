#pragma once
// The command line of the gallery tools: `TOOL OUT_DIR [SCENE…]` draws scenes headless to
// OUT_DIR/SCENE.png and prints each path, `TOOL --values` prints the value probes.
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <testkit/canvas.hpp>

namespace testkit::gallery_tool {

// One picture a gallery can draw, by name.
struct Picture {
    std::string name;
    std::function<std::expected<Pixels, std::string>(const CanvasHarness &)> render;
};

// Creates `out`, draws every picture to out/NAME.png and prints each path; errors go to stderr.
// The exit status: 0, or 1 on the first failure.
int write_pictures(const std::filesystem::path &out, std::span<const Picture> pictures);

// The whole command line: the chosen pictures (all when none is named) or the value lines.
// `usage` is printed to stderr for a bad command line (status 2).
int run(std::span<char *const> args, std::string_view usage, std::span<const Picture> pictures,
        const std::function<std::vector<std::string>()> &values);

} // namespace testkit::gallery_tool
