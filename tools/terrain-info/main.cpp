// terrain-info WORLD [--layer L] [--box X0 Y0 X1 Y1] [--point X Y] [--blocked X0 Y0 X1 Y1] [--solid X Y]
// [--surface X TOP BOTTOM [--gravity GX GY]]: the ground index of each layer of a world file, what its
// queries yield, and the answers of the combat terrain's queries.
#include "report.hpp"
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/world/world_file.hpp>

int main(int argc, char **argv) {
    std::string error;
    const auto options = terrain_info::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        fmt::print(stderr, "Error: {}\n", keepsake::printable(error));
        return 1;
    }
    const auto world = zoomfray::world::read_world_file(options->world);
    if (!world) {
        fmt::print(stderr, "Error: {}\n",
                   keepsake::printable(fmt::format("{}: {}", options->world, world.error())));
        return 1;
    }
    if (options->layer && *options->layer >= world->layers.size()) {
        fmt::print(stderr, "Error: layer {} does not exist (the world has {} layers)\n", *options->layer,
                   world->layers.size());
        return 1;
    }
    std::fputs(terrain_info::report(*world, *options).c_str(), stdout);
    return 0;
}
