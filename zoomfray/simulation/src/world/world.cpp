/*
 * Decodes and encodes worlds as bytes, and answers layer and gravity queries on them. World::load
 * picks a route from the first four bytes: three magic bytes and a known version lead to
 * load_versioned, other input to load_without_magic, which tries two layouts in turn. The
 * versioned route reads strength and layers, then leaves the sections that differ by version to
 * read_after_layers. World::store writes the newest layout alone, so its write order has to match
 * the version 9 read order.
 */
#include "records.hpp"
#include <algorithm>
#include <array>
#include <zoomfray/world/world.hpp>

namespace zoomfray::world {

using namespace records;
using quadrel::vector::Vector;

namespace {

constexpr std::array<std::uint8_t, 3> magic{'Z', 'F', 'W'};
constexpr std::uint8_t written_version = 9;
constexpr std::uint8_t oldest_version = 2;

using LegacyLayer = plotcraft::Layer<LegacyOptions>;

binpack::Error trailing_bytes() {
    return binpack::Error::invalid_data("trailing bytes");
}

// Reads three bytes unchecked, so data must hold at least that many; World::load rejects shorter
// input first.
bool has_magic(std::span<const std::uint8_t> data) {
    return std::equal(magic.begin(), magic.end(), data.begin());
}

// Reads the version-dependent rest of a file after its ground layers into world.
std::expected<void, LoadError> read_after_layers(Source &source, std::uint8_t version, World &world) {
    // Versions 6 to 9 use the full marker reader, 3 to 5 the one without guides, and 2 the one
    // without enemies.
    auto markers = version >= 6   ? markers::Markers::from_stream(source)
                   : version >= 3 ? markers::Markers::without_guides_from_stream(source)
                                  : markers::Markers::without_enemies_from_stream(source);
    if (!markers) {
        return std::unexpected(std::move(markers.error()));
    }
    world.markers = std::move(*markers);
    // Older versions end at the early returns from here on, and what they lack keeps World's
    // defaults: version 2 stops after the markers, 3 after the scenery, 4 after the arena.
    if (version == 2) {
        return {};
    }
    auto scenery =
        version == 9 ? scenery::Scenery::from_stream(source) : scenery::Scenery::layered_from_stream(source);
    if (!scenery) {
        return std::unexpected(std::move(scenery.error()));
    }
    world.scenery = std::move(*scenery);
    if (version == 3) {
        return {};
    }
    ZF_READ(arena, arena::ArenaData, source);
    world.arena = std::move(arena);
    // Versions 5 and 6 carry one more bool after the arena; it is read and dropped so that the
    // trailing-bytes check finds the source empty.
    if (version == 5 || version == 6) {
        ZF_READ(ignored, bool, source);
        static_cast<void>(ignored);
        return {};
    }
    if (version == 4) {
        return {};
    }
    ZF_READ(sources, std::vector<gravity::GravitySource>, source);
    world.gravity_sources = std::move(sources);
    if (version >= 8) {
        ZF_READ(direction, Vector, source);
        world.gravity_direction = direction;
    }
    return {};
}

std::expected<World, LoadError> load_versioned(std::span<const std::uint8_t> data, std::uint8_t version) {
    // Four header bytes, a four-byte strength and a four-byte layer count make 12, the least a
    // versioned file can hold.
    if (data.size() < 12) {
        return std::unexpected(binpack::Error::end_of_data());
    }
    Source source(data.subspan(4));
    World world;
    ZF_READ(strength, float, source);
    ZF_READ(layers, std::vector<GroundLayer>, source);
    world.gravity_strength = strength;
    world.layers = std::move(layers);
    if (auto rest = read_after_layers(source, version, world); !rest) {
        return std::unexpected(std::move(rest.error()));
    }
    if (!source.empty()) {
        return std::unexpected(trailing_bytes());
    }
    return world;
}

// The layers of a file without magic, from offset 4 (the count) to the end, with objects in
// the options form O; bytes left over are "trailing bytes".
template <class O>
std::expected<std::vector<plotcraft::Layer<O>>, LoadError>
read_bare_layers(std::span<const std::uint8_t> data) {
    Source source(data.subspan(4));
    ZF_READ(layers, std::vector<plotcraft::Layer<O>>, source);
    if (!source.empty()) {
        return std::unexpected(trailing_bytes());
    }
    return layers;
}

GroundLayer from_legacy(const LegacyLayer &legacy) {
    GroundLayer layer;
    for (const auto &object : legacy.objects) {
        layer.objects.push_back(GroundObject{
            object.points, {object.options.solid ? ground::GroundKind::Solid : ground::GroundKind::Open}});
    }
    return layer;
}

// Tries the current object options over all the layers first and the legacy form only if that
// fails, so the order decides for bytes that both forms accept. If both fail, the error from the
// current form is returned.
std::expected<World, LoadError> load_without_magic(std::span<const std::uint8_t> data) {
    Source head(data);
    ZF_READ(strength, float, head);
    if (data.size() < 8) {
        return std::unexpected(binpack::Error::end_of_data());
    }
    World world;
    world.gravity_strength = strength;
    auto current = read_bare_layers<ground::GroundOptions>(data);
    if (current) {
        world.layers = std::move(*current);
        return world;
    }
    auto legacy = read_bare_layers<LegacyOptions>(data);
    if (!legacy) {
        return std::unexpected(std::move(current.error()));
    }
    world.layers.clear();
    for (const LegacyLayer &layer : *legacy) {
        world.layers.push_back(from_legacy(layer));
    }
    return world;
}

} // namespace

// Two bools are stored per object; the second must be consumed to keep the stream aligned with the
// next record.
ReadResult<LegacyOptions> LegacyOptions::from_stream(Source &source) {
    ZF_READ(solid, bool, source);
    ZF_READ(ignored, bool, source);
    static_cast<void>(ignored);
    return LegacyOptions{solid};
}

std::expected<World, LoadError> World::load(std::span<const std::uint8_t> data) {
    if (data.size() < 4) {
        return std::unexpected(binpack::Error::end_of_data());
    }
    const std::uint8_t version = data[3];
    // Magic with a version outside 2 to 9 takes the other route too, where these same four bytes
    // are read as the gravity strength.
    if (has_magic(data) && version >= oldest_version && version <= written_version) {
        return load_versioned(data, version);
    }
    return load_without_magic(data);
}

std::vector<std::uint8_t> World::store() const {
    Sink sink(magic.begin(), magic.end());
    sink.push_back(written_version);
    // Every record writer appends to memory, and lists are cut to what a count can hold, so
    // none of these writes can fail.
    [[maybe_unused]] const auto written = [&]() -> WriteResult {
        ZF_WRITE(write(gravity_strength, sink));
        ZF_WRITE(write_list(layers, sink));
        ZF_WRITE(write(markers, sink));
        ZF_WRITE(write(scenery, sink));
        ZF_WRITE(write(arena, sink));
        ZF_WRITE(write_list(gravity_sources, sink));
        return write(gravity_direction, sink);
    }();
    return sink;
}

// The pointer looks into layers, so it lasts only until that vector reallocates or is replaced.
const GroundLayer *World::layer_at(std::size_t index) const {
    return index < layers.size() ? &layers[index] : nullptr;
}

// The base pull is direction times strength: (0, -1) with 9.5 gives (0, -9.5), which gravity_from
// receives along with the sources.
Vector World::gravity_at(Vector point) const {
    const Vector base{gravity_direction.x * gravity_strength, gravity_direction.y * gravity_strength};
    return gravity::gravity_from(base, gravity_sources, point);
}

std::optional<float> World::beyond_every_pull(Vector point) const {
    return gravity::beyond_every_pull(gravity_sources, point);
}

} // namespace zoomfray::world
