// worldgen [ROOT]: writes every arena and campaign level under ROOT (default: the current
// directory), at ROOT/assets/arenas/*.world and ROOT/assets/levels/*.world.
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <string_view>
#include <worldgen/catalogue.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

// Must stay a view of a whole string literal: main hands data() to fputs, which reads up to the
// terminating null.
constexpr std::string_view usage =
    "Usage: worldgen [ROOT]\n"
    "Writes every arena and campaign level under ROOT/assets (default ROOT: .)\n";

} // namespace

// Stops at the first failure with status 1, leaving the files already written in place.
int main(int argc, char **argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help"))) {
        // Requested help goes to stdout with status 0; too many arguments, as in "worldgen a b"
        // (argc 3), go to stderr with 1.
        std::fputs(usage.data(), argc > 2 ? stderr : stdout);
        return argc > 2 ? 1 : 0;
    }
    const std::filesystem::path root = argc == 2 ? argv[1] : ".";
    for (const auto &entry : worldgen::catalogue()) {
        // An absolute entry.path would replace root here instead of extending it.
        const std::filesystem::path path = root / entry.path;
        std::error_code code;
        // A directory that already exists sets no error, so reruns work.
        std::filesystem::create_directories(path.parent_path(), code);
        if (code) {
            fmt::print(stderr, "Error: cannot create {}: {}\n",
                       keepsake::printable(path.parent_path().string()), code.message());
            return 1;
        }
        if (auto written = zoomfray::world::write_world_file(entry.build(), path); !written) {
            fmt::print(stderr, "Error: {}\n", keepsake::printable(written.error().message()));
            return 1;
        }
        fmt::print("{}\n", keepsake::printable(path.string()));
    }
    return 0;
}
