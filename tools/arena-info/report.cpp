/*
 * Formats the versus arena of one world as plain text lines. The arena is derived from the world
 * once, and the lines then follow in a fixed order: world, spawns, respawns, blast bounds, second
 * bounds and one extent per layer. Missing values print as "-", so a reader of the output still
 * finds a line for them.
 */
#include "report.hpp"

#include <fmt/format.h>
#include <zoomfray/decimals.hpp>
#include <zoomfray/versus/arena.hpp>

namespace arena_info {

using zoomfray::decimals::three;
using zoomfray::versus::arena::Arena;
using zoomfray::versus::arena::Bounds;
using zoomfray::versus::arena::Extent;

namespace {

// Horizontal start and end come first, then vertical start and end.
std::string bounds_text(const Bounds &b) {
    return fmt::format("{} {} {} {}", three(b.x.start), three(b.x.end), three(b.y.start), three(b.y.end));
}

} // namespace

std::string report(const std::string &path, const zoomfray::world::World &world) {
    const Arena arena = Arena::of(world);
    std::string out = fmt::format("world {}\n", path);
    for (std::size_t i = 0; i < arena.spawns.size(); ++i) {
        const auto &spawn = arena.spawns[i];
        const auto *layer = world.layer_at(spawn.layer);
        // A spawn may name a layer that the lookup does not find, so the pointer is tested before
        // use. That case and a layer with no ground below the spawn both print "-".
        const auto ground =
            layer ? zoomfray::versus::arena::ground_below(*layer, spawn.position) : std::nullopt;
        out += fmt::format("spawn {} {} {} {} ground {}\n", i, three(spawn.position.x),
                           three(spawn.position.y), spawn.layer, ground ? three(*ground) : "-");
    }
    for (std::size_t i = 0; i < arena.respawns.size(); ++i) {
        const auto &respawn = arena.respawns[i];
        out += fmt::format("respawn {} {} {} {}\n", i, three(respawn.position.x), three(respawn.position.y),
                           respawn.layer);
    }
    out += fmt::format("blast {}\n", bounds_text(arena.blast));
    out += fmt::format("second {}\n", arena.second_bounds ? bounds_text(*arena.second_bounds) : "-");
    for (std::size_t l = 0; l < world.layers.size(); ++l) {
        const auto extent = Extent::of(world, l);
        if (extent) {
            out += fmt::format("extent {} {} {} {}\n", l, three(extent->left), three(extent->right),
                               three(extent->top));
        } else {
            // Keeps the layer's index in the output even without an extent, so lines match layers
            // one to one.
            out += fmt::format("extent {} -\n", l);
        }
    }
    return out;
}

} // namespace arena_info
