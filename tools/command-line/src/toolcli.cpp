/*
 * Answers help, reports errors and loads the world for the command-line tools. The two error
 * functions print to standard error and return 1, so a caller can return their result straight
 * from main.
 */
#include <toolcli/toolcli.hpp>

#include <cstdio>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/world/world_file.hpp>

namespace toolcli {

bool answered_help(int argc, char **argv, std::string_view usage) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first != "-h" && first != "--help") {
        return false;
    }
    // Written by length, since a string_view need not end in a zero byte.
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return true;
}

int usage_error(std::string_view usage) {
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 1;
}

int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

std::expected<zoomfray::world::World, std::string> load_world(std::string_view path) {
    auto world = zoomfray::world::read_world_file(std::string(path));
    if (!world) {
        return std::unexpected(
            keepsake::printable(fmt::format("Loading {} failed: {}", path, world.error())));
    }
    return std::move(*world);
}

} // namespace toolcli
