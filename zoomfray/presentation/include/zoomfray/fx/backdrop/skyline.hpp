#pragma once
// The three layers of city skyline behind the menus: buildings by index, scrolling left, with grids of
// windows that are lit steadily or flicker from one period to the next.
#include <array>
#include <cstdint>
#include <optional>

#include <zoomfray/fx/quality.hpp>

namespace zoomfray::fx::backdrop::skyline {

// One layer, from the farthest (0) to the nearest (2). Lengths are fractions of the window height h.
struct Layer {
    std::uint32_t seed;
    float pitch;        // building spacing, × h
    float speed;        // scroll speed, × h per second
    float window_size;  // × h
    float window_alpha; // of the gold windows
    std::array<std::uint8_t, 4> color;
    float top_from; // the range of the roof line, × h
    float top_to;
};

extern const std::array<Layer, 3> layers;

// A narrower top storey: inset from both sides, and its height.
struct Setback {
    float inset = 0.0f;
    float height = 0.0f;
};

struct Building {
    std::optional<float> antenna; // height in pixels
    std::int64_t index = 0;
    std::optional<Setback> setback;
    float left = 0.0f;  // pixels
    float width = 0.0f; // pixels
    float top = 0.0f;   // the highest roof line, pixels

    // Where the full-width body begins.
    float body_top() const { return setback ? top + setback->height : top; }
};

// The building of index j of a layer at `time` in a window of height h.
Building building(const Layer &layer, std::int64_t j, float time, float h);

// The building indices drawn in a window of width w and height h at `time`: from `first` up to, not
// including, `end`.
struct Range {
    std::int64_t first = 0;
    std::int64_t end = 0;
};
Range visible(const Layer &layer, float w, float h, float time);

// The window grid of a building: `count` slots, column k mod columns and row k div columns, at most
// `cap` of them; each `size` wide and 1.3 size high, 2.2 size apart across and 2.6 size down.
struct Windows {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::uint32_t count = 0;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float size = 0.0f;

    float x(std::uint32_t k) const { return x0 + 2.2f * size * float(k % columns); }
    float y(std::uint32_t k) const { return y0 + 2.6f * size * float(k / columns); }
};
Windows windows(const Layer &layer, const Building &building, float time, float h, std::uint32_t cap);

// Whether window slot k of building j is lit at `time`: most windows are steady; a few flicker, keeping
// their state for a whole period of 6 to 14 s.
bool lit(const Layer &layer, std::int64_t j, std::uint32_t k, float time);

// The window cap per building of a quality: 19, 37, 56.
std::uint32_t window_cap(Quality quality);

} // namespace zoomfray::fx::backdrop::skyline
