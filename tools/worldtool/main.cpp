// worldtool: inspect and make world files.
//   worldtool dump FILE         prints a readable summary of the world in FILE
//   worldtool default OUT       writes the default world to OUT
//   worldtool sketch FILE PNG   draws a plan of the world in FILE to PNG
#include "sketch.hpp"
#include <cstdio>
#include <fmt/format.h>
#include <string_view>
#include <zoomfray/world/summary.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

constexpr std::string_view usage = "Usage: worldtool dump FILE\n"
                                   "       worldtool default OUT\n"
                                   "       worldtool sketch FILE PNG\n";

int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "-h" || command == "--help") {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (command == "dump" && argc == 3) {
        const auto world = zoomfray::world::read_world_file(argv[2]);
        if (!world) {
            return fail(fmt::format("{}: {}", argv[2], world.error()));
        }
        std::fputs(zoomfray::world::describe(*world).c_str(), stdout);
        return 0;
    }
    if (command == "default" && argc == 3) {
        if (auto written = zoomfray::world::write_world_file(zoomfray::world::World{}, argv[2]); !written) {
            return fail(written.error().message());
        }
        return 0;
    }
    if (command == "sketch" && argc == 4) {
        const auto world = zoomfray::world::read_world_file(argv[2]);
        if (!world) {
            return fail(fmt::format("{}: {}", argv[2], world.error()));
        }
        if (auto drawn = worldtool::sketch(*world, argv[3]); !drawn) {
            return fail(drawn.error());
        }
        return 0;
    }
    std::fputs(usage.data(), stderr);
    return 1;
}
