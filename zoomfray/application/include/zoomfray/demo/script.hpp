#pragma once
// The seeded choices of a clip: its arena, fighters, CPU levels and the bots' seed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zoomfray/input/device.hpp>

namespace zoomfray::demo::script {

// A small seeded generator: a Weyl step through the murmur3 finaliser; all products wrap in 32 bits.
struct Dice {
    std::uint32_t state = 0;

    std::uint32_t draw();
    // A draw modulo the bound; a bound of 0 counts as 1.
    std::uint32_t below(std::uint32_t bound);
};

struct Plan {
    std::size_t arena = 0;                     // index into the catalog's arenas
    std::vector<std::size_t> fighters;         // indices into the catalog's fighters, in draw order
    std::vector<versus::device::Level> levels; // one per fighter
    std::uint32_t bot_seed = 0;

    bool operator==(const Plan &) const = default;
};

// The choices of clip `index` under `seed` among `arenas` arenas (at least 1 is assumed) and
// `fighters` catalog fighters.
Plan plan(std::uint32_t seed, std::uint64_t index, std::size_t arenas, std::size_t fighters);

} // namespace zoomfray::demo::script
