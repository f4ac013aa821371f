#pragma once
// The animated dusk scene behind every menu screen: a gradient sky with twinkling stars, light
// streaks, a striped sun with its glow, drifting clouds and three layers of scrolling city skyline.
// Everything follows from the window size, the time and fixed constants: the same inputs always give
// the same picture. The quality only changes how many stars, streaks, clouds and windows are drawn.
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>

namespace pictor {
class Canvas;
namespace path {
class Path;
}
} // namespace pictor

namespace zoomfray::fx::backdrop {

using quadrel::vector::Vector;

// Paints the whole scene over what is there, in the canvas's current transform (callers set the
// identity, so units are window pixels). `size` is the window's width and height in pixels, `time`
// the effect clock in seconds.
void draw(pictor::Canvas &canvas, Vector size, float time, Quality quality);

// A light streak crossing the sky: its head at (x, y), `length` pixels long to the right.
struct Streak {
    float x = 0.0f;
    float y = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
    float alpha = 0.0f; // 0 while the streak waits for its next crossing
};

// Light streak `index` at `time`: it crosses from the right edge to past the left one during the first
// 35 % of its period of 5 to 9 s and is invisible for the rest.
Streak streak(std::uint32_t index, float time, Vector size);

// Appends a closed kite from `from` to `to`, widest (`width`) a quarter of the way along.
void append_tapered(pictor::path::Path &path, Vector from, Vector to, float width);

} // namespace zoomfray::fx::backdrop
