#pragma once
// The ground index of a world's layers as text, with the answers of box and point queries.
#include <optional>
#include <string>
#include <vector>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/combat/terrain.hpp>
#include <zoomfray/world/world.hpp>

namespace terrain_info {

// The vertical at x from top to bottom, in the field's local coordinates.
struct Surface {
    float x = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct Options {
    std::string world;                                         // the world file
    std::optional<std::size_t> layer;                          // one layer, else all
    std::optional<zoomfray::character::terrain::Bounds> box;   // grounds, vertices, segments
    std::optional<quadrel::vector::Vector> point;              // containing
    std::optional<zoomfray::combat::terrain::Segment> blocked; // the combat terrain's blocked path
    std::optional<quadrel::vector::Vector> solid;              // the combat terrain's solid test
    std::optional<Surface> surface;                            // the walkable surface in a vertical stretch
    std::optional<quadrel::vector::Vector> gravity;            // the surface field's frame stands against it
};

// The options of a command line (without the program name), or the message of an "Error: " line.
std::optional<Options> parse(const std::vector<std::string> &args, std::string &error);

// Per layer "layer L objects N runs R", per object "object I KIND points N edges E runs R box ...",
// then the query lines. The layer must exist.
std::string report(const zoomfray::world::World &world, const Options &options);

} // namespace terrain_info
