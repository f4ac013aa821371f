// shapes-info DOC...: loads each shape document with its imports and lists, for every animation key
// the game asks for, the animation it finds on the right and on the left side.
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <string_view>

#include <fightergen/lookup.hpp>
#include <fightergen/motions.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>

namespace {

constexpr std::string_view usage =
    "Usage: shapes-info DOC...\n"
    "Loads each shape document and lists the animation each key finds on both sides\n";

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help") {
        std::fputs(usage.data(), argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        auto shapes = vellum::Shapes::load(path, vellum::imports::read_source);
        if (!shapes) {
            fmt::print(stderr, "Error: {}: {}\n", path, shapes.error());
            status = 1;
            continue;
        }
        fmt::print("{}: {} points ({} derived), {} paths, {} animations\n", path, shapes->points.size(),
                   shapes->derived.size(), shapes->paths.size(), shapes->animations.size());
        std::size_t resolved = 0;
        for (std::string_view key : fightergen::key_names) {
            std::string line = fmt::format("  {:<13}", key);
            bool both = true;
            for (std::string_view side : {"right", "left"}) {
                const auto found = fightergen::find(*shapes, key, side);
                both = both && found.has_value();
                const float length = found ? shapes->animations.find(*found)->second.duration() : 0.0f;
                line += found ? fmt::format(" {}={} ({:.3f} s)", side, *found, length)
                              : fmt::format(" {}=none", side);
            }
            resolved += both ? 1 : 0;
            fmt::print("{}\n", line);
        }
        const std::size_t total = std::size(fightergen::key_names);
        fmt::print("  {} of {} keys resolve for both sides\n", resolved, total);
        if (resolved != total) {
            fmt::print(stderr, "Error: {}: {} keys do not resolve for both sides\n", path, total - resolved);
            status = 1;
        }
    }
    return status;
}
