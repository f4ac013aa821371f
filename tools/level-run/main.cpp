// level-run --course WORLD: prints the course a level run derives from the world file.
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <levelrun/course_report.hpp>
#include <string_view>
#include <zoomfray/course/course.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

constexpr std::string_view usage = "Usage: level-run --course WORLD\n";

int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help") {
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (first == "--course" && argc == 3) {
        const auto world = zoomfray::world::read_world_file(argv[2]);
        if (!world) {
            return fail(fmt::format("Loading {} failed: {}", argv[2], world.error()));
        }
        std::fputs(levelrun::course_report(zoomfray::course::Course::of(*world)).c_str(), stdout);
        return 0;
    }
    std::fputs(usage.data(), stderr);
    return 1;
}
