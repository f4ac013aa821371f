// arena-info WORLD…: the versus arena of each world file (spawns, respawns, blast zone, layer extents).
#include "report.hpp"
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <string_view>
#include <zoomfray/world/world_file.hpp>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs("Usage: arena-info WORLD...\n", stderr);
        return 1;
    }
    // Help is recognised only as the sole argument; beside other arguments these words are read as
    // file names.
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        std::fputs("Usage: arena-info WORLD...\n", stdout);
        return 0;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const auto world = zoomfray::world::read_world_file(argv[i]);
        if (!world) {
            // Pushes out the reports so far, so that they come before the error when both streams
            // share a terminal.
            std::fflush(stdout);
            fmt::print(stderr, "Error: {}\n",
                       keepsake::printable(fmt::format("{}: {}", argv[i], world.error())));
            // The remaining files are still reported, but one failure makes the exit code 1.
            status = 1;
            continue;
        }
        std::fputs(arena_info::report(keepsake::printable(argv[i]), *world).c_str(), stdout);
    }
    return status;
}
