/*
 * Derives a clip's fighters, levels, arena and bot seed from the seed, the clip index and the two
 * counts alone, so equal inputs give an equal plan. All but the arena come from one stream of
 * draws, so adding, dropping or reordering a draw changes what follows it.
 */
#include "zoomfray/demo/script.hpp"

#include <algorithm>

namespace zoomfray::demo::script {

using versus::device::Level;

std::uint32_t Dice::draw() {
    state += 0x9E3779B9u;
    std::uint32_t x = state;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

// A bound of 0 counts as 1 and gives 0, but still uses up a draw.
std::uint32_t Dice::below(std::uint32_t bound) {
    return draw() % std::max<std::uint32_t>(bound, 1);
}

Plan plan(std::uint32_t seed, std::uint64_t index, std::size_t arenas, std::size_t fighters) {
    const std::size_t arena_count = std::max<std::size_t>(arenas, 1);
    // These dice ignore the index, so the arena draw is the same for every clip and the index then
    // steps through the arenas: with 5 arenas and a draw of 3, clips 0, 1 and 2 get 3, 4 and 0.
    Dice arena_dice{seed};
    const std::uint32_t arena_draw = arena_dice.below(static_cast<std::uint32_t>(arena_count));

    const auto index32 = static_cast<std::uint32_t>(index);
    Dice dice{(seed * 0x2545F491u) ^ (index32 * 0x9E3779B1u)};

    std::size_t count = index == 0 ? 2 : 2 + dice.below(3);
    count = std::min(count, fighters);

    Plan out;
    std::vector<std::size_t> pool(fighters);
    for (std::size_t k = 0; k < fighters; ++k) {
        pool[k] = k;
    }
    for (std::size_t n = 0; n < count; ++n) {
        // The last entry fills the gap and the pool shrinks, so no fighter is picked twice: taking
        // k = 1 from 0, 1, 2, 3 leaves 0, 3, 2.
        const std::size_t k = dice.below(static_cast<std::uint32_t>(pool.size()));
        out.fighters.push_back(pool[k]);
        pool[k] = pool.back();
        pool.pop_back();
    }
    for (std::size_t n = 0; n < count; ++n) {
        out.levels.push_back(index == 0 || dice.draw() % 3 != 0 ? Level::Hard : Level::Normal);
    }
    out.arena = static_cast<std::size_t>((arena_draw + index) % arena_count);
    out.bot_seed = dice.draw();
    return out;
}

} // namespace zoomfray::demo::script
