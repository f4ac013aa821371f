#pragma once
// One level or arena: ground layers, markers, scenery, arena data and gravity.
#include <binpack/error.hpp>
#include <binpack/stream.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <vector>
#include <zoomfray/world/arena.hpp>
#include <zoomfray/world/gravity.hpp>
#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/markers.hpp>
#include <zoomfray/world/scenery.hpp>

namespace zoomfray::world {

// The options of a ground object in files without magic: solid or an open line, then a second
// flag that must be 0 or 1 and means nothing.
struct LegacyOptions {
    bool solid = false;

    static binpack::ReadResult<LegacyOptions> from_stream(binpack::Source &source);
};

// The error of reading a world file; its message is the text shown to the user.
using LoadError = binpack::Error;

// A plain value: copying a world copies every list and record. Default-constructed, it is the
// default world: one default layer, gravity (0, 1) times 256, the default theme, nothing else.
struct World {
    float gravity_strength = 256.0f;
    std::vector<GroundLayer> layers{layer::default_layer()};
    markers::Markers markers;
    scenery::Scenery scenery;
    arena::ArenaData arena;
    std::vector<gravity::GravitySource> gravity_sources;
    quadrel::vector::Vector gravity_direction{0.0f, 1.0f};

    // A world file of version 2 to 9, or the older layout without magic. Never a partial world:
    // the first problem is the error.
    static std::expected<World, LoadError> load(std::span<const std::uint8_t> data);
    // The bytes of a version-9 file.
    std::vector<std::uint8_t> store() const;

    // The layer an index from the file names (a marker's layer byte), or null when there is no
    // such layer: markers may name layers the world does not have.
    const GroundLayer *layer_at(std::size_t index) const;

    // gravity_from with the direction times the strength as the base and the world's sources.
    quadrel::vector::Vector gravity_at(quadrel::vector::Vector point) const;
    std::optional<float> beyond_every_pull(quadrel::vector::Vector point) const;

    friend bool operator==(const World &, const World &) = default;
};

} // namespace zoomfray::world
