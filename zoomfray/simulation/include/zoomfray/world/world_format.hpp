#pragma once
// A world kept as a document: its bytes are the world file, always written in the current version.
#include <cstdint>
#include <expected>
#include <keepsake/document.hpp>
#include <keepsake/read_capped.hpp>
#include <span>
#include <zoomfray/world/world.hpp>

namespace zoomfray::world {

struct WorldFormat {
    using Value = World;
    using Error = LoadError;
    static constexpr std::uint64_t max_bytes = keepsake::max_world_bytes;

    static std::expected<World, LoadError> load(std::span<const std::uint8_t> bytes) {
        return World::load(bytes);
    }
    static keepsake::Bytes store(const World &world) { return world.store(); }
};

static_assert(keepsake::FileFormat<WorldFormat>);

using WorldDocument = keepsake::Document<WorldFormat>;

} // namespace zoomfray::world
