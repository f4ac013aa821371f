// shell_drive_fixture DIR: the working directory of the shell-drive tests: three campaign levels (a flat
// Solid floor, the spawn at (0, -1), a goal far to the right) and one arena (a Solid box from (-200, 0)
// to (200, 100)) under DIR/assets.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <toolcli/toolcli.hpp>
#include <zoomfray/world/world.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

// The top edge always lies at y = 0 and `bottom` is the y of the lower edge, so box(-200, 200,
// 100) has the corners (-200, 0), (200, 0), (200, 100) and (-200, 100), listed around the outline.
World box(float left, float right, float bottom) {
    World world;
    world.layers = {GroundLayer{
        {GroundObject{{{left, 0}, {right, 0}, {right, bottom}, {left, bottom}}, {GroundKind::Solid}}}}};
    return world;
}

World flat_level() {
    World world = box(-4000, 4000, 100);
    // y = -1 puts the spawn just off the floor's edge at y = 0, on the side away from `bottom`.
    world.markers.spawn = Marker{{0, -1}, 0};
    // The floor ends at x = 4000, so the goal lies 96000 past its end and a walk along the floor
    // does not get there.
    world.markers.goal = Marker{{100000, -1}, 0};
    return world;
}

bool write(const World &world, const std::filesystem::path &path) {
    std::error_code code;
    // A directory that already exists sets no error, so a second run into the same DIR passes.
    std::filesystem::create_directories(path.parent_path(), code);
    if (code) {
        toolcli::fail(fmt::format("cannot create {}: {}", keepsake::printable(path.parent_path().string()),
                                  code.message()));
        return false;
    }
    if (auto written = zoomfray::world::write_world_file(world, path); !written) {
        toolcli::fail(keepsake::printable(written.error().message()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        return toolcli::usage_error("Usage: shell_drive_fixture DIR\n");
    }
    const std::filesystem::path dir = argv[1];
    for (const char *name : {"1-1-first", "1-2-second", "1-3-third"}) {
        // The first failure ends the run with status 1; levels written before it stay on disk.
        if (!write(flat_level(), dir / "assets/levels" / (std::string(name) + ".world"))) {
            return 1;
        }
    }
    return write(box(-200, 200, 100), dir / "assets/arenas/1-box.world") ? 0 : 1;
}
