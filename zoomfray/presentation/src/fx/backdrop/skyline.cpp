/*
 * Derives a scrolling skyline without keeping any state: each building and window comes from
 * hashing a layer's seed with its index, so equal inputs give equal results in every frame. The
 * visible range turns the scroll at a given time into building indices; each index then yields a
 * building, a window grid fitted to it, and a lit state per window. Layer lengths are fractions of
 * the view height h.
 */
#include <zoomfray/fx/backdrop/skyline.hpp>

#include <cmath>
#include <limits>

#include <glyphweave/noise.hpp>
#include <tallyn/saturate.hpp>

namespace zoomfray::fx::backdrop::skyline {

const std::array<Layer, 3> layers{{
    {0xb0f0, 0.07f, 0.006f, 0.005f, 0.3f, {74, 40, 96, 255}, 0.48f, 0.62f},
    {0xb0f1, 0.1f, 0.016f, 0.007f, 0.38f, {46, 26, 72, 255}, 0.6f, 0.74f},
    {0xb0f2, 0.15f, 0.035f, 0.009f, 0.42f, {22, 14, 40, 255}, 0.74f, 0.88f},
}};

namespace {

using glyphweave::noise::Stream;
constexpr std::uint32_t building_salt = 0xf0dee565u;
constexpr std::uint32_t window_salt = 0xc2b2ae35u;

// Building indices enter the hashes modulo 2^32.
std::uint32_t low_bits(std::int64_t j) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(j));
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace

Building building(const Layer &layer, std::int64_t j, float time, float h) {
    const float pitch = layer.pitch * h;
    // The draws below are taken in a fixed order, so inserting or moving one changes the look of
    // all buildings.
    Stream stream = Stream::element(layer.seed, low_bits(j), building_salt);
    Building b;
    b.index = j;
    b.width = stream.range(0.62f, 1.05f) * pitch;
    b.left = float(j) * pitch - time * layer.speed * h + (0.2f * stream.next() - 0.1f) * pitch;
    b.top = stream.range(layer.top_from, layer.top_to) * h;
    if (stream.next() < 0.35f) {
        b.setback = Setback{0.18f * b.width, 0.035f * h};
    }
    if (stream.next() < 0.25f) {
        b.antenna = (0.03f + 0.03f * stream.next()) * h;
    }
    return b;
}

Range visible(const Layer &layer, float w, float h, float time) {
    const float pitch = layer.pitch * h;
    const auto first = tallyn::saturating_cast<std::int64_t>(std::floor(layer.speed * time * h / pitch));
    const auto across = tallyn::saturating_cast<std::int64_t>(std::ceil(w / pitch));
    // Jitter and widths above one pitch let a neighbour reach into view. Scrolled by 3.1 pitches,
    // first is 3, yet building 2 can end at 2 + 0.1 + 1.05 = 3.15.
    return {saturating_add(first, -1), saturating_add(first, saturating_add(across, 2))};
}

Windows windows(const Layer &layer, const Building &building, float /*time*/, float h, std::uint32_t cap) {
    Windows grid;
    grid.size = layer.window_size * h;
    const float s = grid.size;
    grid.columns =
        tallyn::saturating_cast<std::uint32_t>(std::floor((building.width - 1.6f * s) / (2.2f * s)));
    if (grid.columns == 0) {
        return grid;
    }
    const float body_top = building.body_top();
    grid.rows =
        tallyn::saturating_cast<std::uint32_t>(std::floor((0.94f * h - body_top - 1.4f * s) / (2.6f * s)));
    // Only whole rows fit under the cap: with 4 columns and a cap of 19, at most 4 rows or 16
    // windows remain. The early return above keeps this division from dividing by zero.
    grid.count = grid.columns * std::min(grid.rows, cap / grid.columns);
    grid.x0 = building.left + (building.width - (float(grid.columns - 1) * 2.2f * s + s)) / 2.0f;
    grid.y0 = body_top + 1.4f * s;
    return grid;
}

bool lit(const Layer &layer, std::int64_t j, std::uint32_t k, float time) {
    const std::uint32_t salt = k * window_salt;
    Stream stream = Stream::element(layer.seed ^ 0x5a5au, low_bits(j), salt);
    const float u1 = stream.next();
    const float u2 = stream.next();
    if (u2 >= 0.12f) {
        return u1 < 0.34f;
    }
    const float period = 6.0f + 8.0f * stream.next();
    // Counts periods from a random phase, and each new n rerolls the window. With period 10 and
    // phase 0.3 it changes at times 7, 17 and so on.
    const auto n = tallyn::saturating_cast<std::uint32_t>(std::floor(stream.next() + time / period));
    return Stream::element(layer.seed, n ^ low_bits(j), salt).next() < 0.5f;
}

std::uint32_t window_cap(Quality quality) {
    switch (quality) {
    case Quality::Low:
        return 19;
    case Quality::Medium:
        return 37;
    case Quality::High:
        break;
    }
    return 56;
}

} // namespace zoomfray::fx::backdrop::skyline
