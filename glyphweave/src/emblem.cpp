/*
 * Builds emblems, stacks of line figures that can be drawn in progressively. A figure produces its
 * lines at unit radius; the emblem cuts each to the figure's share of the progress, then turns,
 * scales and moves it, and finally strokes it at constant width. The stages are chained through
 * callbacks over reused lists, so a receiver must copy any points it wants to keep after it
 * returns.
 */
#include <glyphweave/emblem.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>
#include <glyphweave/shape.hpp>

namespace glyphweave::emblem {

namespace {

constexpr std::uint32_t RING_POINTS = 64;

// m points at i 2π / m from straight up, odd ones at radius `odd`.
void circle_line(std::uint32_t m, float odd, std::vector<Vector> &line) {
    // Appends without clearing, so the list has to be empty on entry.
    for (std::uint32_t i = 0; i < m; ++i) {
        const float theta = static_cast<float>(i) * TAU / static_cast<float>(m) - HALF_PI;
        const float r = i % 2 == 0 ? 1.0f : odd;
        line.push_back({std::cos(theta) * r, std::sin(theta) * r});
    }
}

// NaN stays NaN.
float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

// A line flagged true joins its last point back to the first, which is therefore not repeated. A
// kind matching no case produces nothing.
void Figure::lines(FnRef<void(std::span<const Vector>, bool)> receiver) const {
    std::vector<Vector> line;
    switch (static_cast<FigureKind>(kind)) {
    case FigureKind::Ring:
        circle_line(RING_POINTS, 1.0f, line);
        receiver(line, true);
        break;
    case FigureKind::Polygon:
        circle_line(std::max(count, 3u), 1.0f, line);
        receiver(line, true);
        break;
    case FigureKind::Star:
        // Twice as many points as tips: a five-pointed star takes 10, with tips at radius 1 and
        // notches at `ratio`.
        circle_line(2 * std::max(count, 2u), ratio, line);
        receiver(line, true);
        break;
    case FigureKind::Petals:
        // With a count of 0 the loop does not run, so the division by it is never reached.
        for (std::uint32_t j = 0; j < count; ++j) {
            const float theta = static_cast<float>(j) * TAU / static_cast<float>(count) - HALF_PI;
            const Vector d{std::cos(theta), std::sin(theta)};
            // At right angles to the petal's axis and half of `ratio` long; with ratio 0.4 the
            // petal reaches 0.2 to either side at its middle.
            const Vector s = Vector{-std::sin(theta), std::cos(theta)} * (ratio * 0.5f);
            line.clear();
            for (int k = 0; k <= 10; ++k) {
                const float u = static_cast<float>(k) / 10.0f;
                line.push_back(d * u + s * std::sin(PI * u));
            }
            // The way back skips k = 10 and k = 0, the tip and base already written, so a petal
            // has 11 + 9 = 20 points.
            for (int k = 9; k >= 1; --k) {
                const float u = static_cast<float>(k) / 10.0f;
                line.push_back(d * u - s * std::sin(PI * u));
            }
            receiver(line, true);
        }
        break;
    case FigureKind::Spokes:
        for (std::uint32_t j = 0; j < count; ++j) {
            const float theta = static_cast<float>(j) * TAU / static_cast<float>(count) - HALF_PI;
            const Vector d{std::cos(theta), std::sin(theta)};
            const Vector spoke[2] = {d * ratio, d};
            receiver(spoke, false);
        }
        break;
    }
}

// Staggers the figures: each starts when the one before is half drawn, and all are complete at
// progress 1. For three figures at progress 0.5 the scaled value is 0.5 * 2 = 1, which gives 1,
// 0.5 and 0.
float layer_progress(float progress, std::uint32_t index, std::uint32_t count) {
    const float p = clamp01(progress);
    // Without the check for 0 the unsigned subtraction would wrap to a huge number.
    const float others = static_cast<float>(count == 0 ? 0 : count - 1);
    return clamp01(p * (1.0f + 0.5f * others) - 0.5f * static_cast<float>(index));
}

void Emblem::centre_lines(Vector centre, float size, float progress,
                          FnRef<void(std::span<const Vector>, bool, float)> receiver) const {
    std::vector<Vector> traced;
    std::vector<Vector> placed;
    const auto count = static_cast<std::uint32_t>(figures.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const Figure &figure = figures[i];
        const float t = layer_progress(progress, i, count);
        if (t <= 0.0f) {
            continue;
        }
        const float radius = figure.radius * size;
        // The line width follows the emblem's size, not the figure's own radius, so small figures
        // do not get thinner lines.
        const float half = figure.width * size * 0.5f;
        const float cos_a = std::cos(figure.angle);
        const float sin_a = std::sin(figure.angle);
        figure.lines([&](std::span<const Vector> line, bool closed) {
            std::span<const Vector> part = line;
            bool part_closed = closed;
            // A finished figure skips the trace and keeps its closed flag, so its ends join
            // without a seam.
            if (!(t >= 1.0f)) {
                // Partly drawn: an open line, also for a NaN progress, which traces nothing.
                if (!shape::trace(line, closed, t, traced)) {
                    return;
                }
                part = traced;
                part_closed = false;
            }
            placed.clear();
            for (const Vector p : part) {
                // Turns, scales, then moves; with y down a positive angle turns clockwise on
                // screen.
                placed.push_back(centre +
                                 Vector{p.x * cos_a - p.y * sin_a, p.x * sin_a + p.y * cos_a} * radius);
            }
            receiver(placed, part_closed, half);
        });
    }
}

void Emblem::outlines(Vector centre, float size, float progress,
                      FnRef<void(std::span<const Vector>)> sink) const {
    std::vector<Vector> outline;
    centre_lines(centre, size, progress, [&](std::span<const Vector> line, bool closed, float half) {
        // The profile ignores the position, so traced ends are cut off at full width instead of
        // tapering.
        shape::stroke(
            line, closed, [half](float) { return half; }, outline);
        sink(outline);
    });
}

} // namespace glyphweave::emblem
