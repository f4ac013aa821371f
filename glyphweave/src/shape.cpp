/*
 * Turns centre lines and marks into polygon outlines. stroke walks a line once and lays a point on
 * either side of it, trace cuts a line to a share of its length, and Mark::outline lists the
 * corners of one of several shapes. Each clears out before filling it, so the input points must
 * not live in that vector.
 */
#include <glyphweave/shape.hpp>

#include <algorithm>
#include <cmath>

#include <glyphweave/constants.hpp>

namespace glyphweave::shape {

Vector unit_or(Vector v, Vector fallback) {
    const float length = std::hypot(v.x, v.y);
    // An infinite length passes the first test and a NaN fails it, so both checks together leave
    // just the usable lengths.
    if (length > 0.0f && std::isfinite(length)) {
        return v / length;
    }
    return fallback;
}

void stroke(std::span<const Vector> points, bool closed, HalfWidth half_width, std::vector<Vector> &out) {
    out.clear();
    const std::size_t c = points.size();
    if (c < 2) {
        return;
    }
    // A closed line visits its first point again at the end, so the outline meets itself. With 72
    // points that makes 73 pairs, or 146 outline points.
    const std::size_t n = closed ? c + 1 : c;
    // The second side is collected apart because it has to be appended in reverse, after the first
    // side is complete.
    std::vector<Vector> right;
    right.reserve(n);
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = i % c;
        const Vector p = points[at];
        const bool has_previous = at > 0 || closed;
        const bool has_next = at + 1 < c || closed;
        Vector d_in;
        Vector d_out;
        if (has_previous) {
            // A repeated point gives a zero direction here, which leaves the other segment to set
            // the normal alone.
            d_in = unit_or(p - points[at > 0 ? at - 1 : c - 1], {});
        }
        if (has_next) {
            d_out = unit_or(points[at + 1 < c ? at + 1 : 0] - p, {});
        }
        // An end of an open line has a single neighbour. Using its direction for both sides cuts
        // the stroke off square.
        if (!has_previous) {
            d_in = d_out;
        }
        if (!has_next) {
            d_out = d_in;
        }
        // The bisector turned a quarter turn; on a full reversal the outgoing perpendicular.
        const Vector s = d_in + d_out;
        const Vector normal = unit_or({-s.y, s.x}, {-d_out.y, d_out.x});
        // The cosine of half the turn: sharp turns are pulled in to twice the half-width.
        const float k = d_out.x * normal.y - d_out.y * normal.x;
        // A right-angle turn has k = 0.707 and a factor of 1.414, which keeps the stroke's width
        // through the corner. From a turn of 120 degrees on, where k is 0.5 or less, the limit of
        // 2 stops long spikes. A k of 0 would divide by zero and gets 1.
        const float factor = k > 0.0f ? std::min(1.0f / k, 2.0f) : 1.0f;
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Vector offset = normal * (half_width(t) * factor);
        out.push_back(p + offset);
        right.push_back(p - offset);
    }
    out.insert(out.end(), right.rbegin(), right.rend());
}

// Measures the whole line first and then walks it until the wanted length is used up. For (0, 0),
// (10, 0), (10, 10) and progress 0.75, rest starts at 15 and the result ends at (10, 5). Returns
// false with out empty when progress is NaN or not above 0, or when there are fewer than two
// points.
bool trace(std::span<const Vector> points, bool closed, float progress, std::vector<Vector> &out) {
    out.clear();
    if (!(progress > 0.0f) || points.size() < 2) {
        return false;
    }
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    auto segment_end = [&](std::size_t i) { return points[(i + 1) % points.size()]; };
    float total = 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector d = segment_end(i) - points[i];
        total += std::hypot(d.x, d.y);
    }
    out.push_back(points[0]);
    float rest = std::min(progress, 1.0f) * total;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector a = points[i];
        const Vector b = segment_end(i);
        const float d = std::hypot(b.x - a.x, b.y - a.y);
        // Taking b whenever rest covers the segment also keeps a zero-length one from dividing by
        // zero.
        out.push_back(rest >= d ? b : a + (b - a) * (rest / d));
        rest -= d;
        // Stopping at exactly 0 avoids adding the same end point twice.
        if (rest <= 0.0f) {
            break;
        }
    }
    return true;
}

namespace {

// Rotates a point of the unit shape, scales it and then moves it to the centre. Sine and cosine
// are kept so they are computed once per outline.
struct Placer {
    Vector centre;
    float size;
    float cos_a;
    float sin_a;
    Vector operator()(float lx, float ly) const {
        return centre + Vector{lx * cos_a - ly * sin_a, lx * sin_a + ly * cos_a} * size;
    }
};

// m vertices at i 2π / m from straight up; odd ones at radius `odd`.
void ring(const Placer &place, std::uint32_t m, float odd, std::vector<Vector> &out) {
    // Four vertices give (0, -1), (1, 0), (0, 1) and (-1, 0). With an odd radius below 1 every
    // second one is pulled in, which makes a star.
    for (std::uint32_t i = 0; i < m; ++i) {
        const float theta = static_cast<float>(i) * TAU / static_cast<float>(m) - HALF_PI;
        const float r = i % 2 == 0 ? 1.0f : odd;
        out.push_back(place(std::cos(theta) * r, std::sin(theta) * r));
    }
}

} // namespace

void Mark::outline(Vector centre, float size, float angle, std::vector<Vector> &out) const {
    out.clear();
    const Placer place{centre, size, std::cos(angle), std::sin(angle)};
    // One overload per shape. std::visit needs a match for each alternative of kind_, so adding a
    // shape without an overload here fails to compile.
    struct Writer {
        const Placer &place;
        std::vector<Vector> &out;
        void operator()(Circle) const {
            for (int i = 0; i < 16; ++i) {
                const float theta = static_cast<float>(i) * TAU * 0.0625f - HALF_PI;
                out.push_back(place(std::cos(theta), std::sin(theta)));
            }
        }
        void operator()(Polygon p) const { ring(place, std::max(p.sides, 3u), 1.0f, out); }
        void operator()(Star s) const {
            // At least 2 points, and twice as many vertices. The even total keeps tips and inner
            // corners alternating across the closing edge.
            const std::uint32_t m = std::max(s.points, 2u);
            ring(place, 2 * m, s.inner, out);
        }
        void operator()(Diamond) const {
            out.push_back(place(0.0f, -1.0f));
            out.push_back(place(0.6f, 0.0f));
            out.push_back(place(0.0f, 1.0f));
            out.push_back(place(-0.6f, 0.0f));
        }
        // Sixteen points, four per corner. Roundness 0 puts each corner's four on one spot at
        // distance 1 from the middle, and roundness 1 moves all corner centres to the middle,
        // leaving a circle of radius 0.707.
        void operator()(RoundedSquare q) const {
            constexpr float half_diagonal = 0.70710677f;
            const float roundness = q.roundness < 0.0f ? 0.0f : (q.roundness > 1.0f ? 1.0f : q.roundness);
            const float r = roundness * half_diagonal;
            const float f = half_diagonal - r;
            const Vector corners[4] = {{f, -f}, {f, f}, {-f, f}, {-f, -f}};
            for (int k = 0; k < 4; ++k) {
                for (int j = 0; j < 4; ++j) {
                    // Each corner sweeps a quarter turn in steps of 30 degrees, starting where the
                    // corner before it ended.
                    const float theta =
                        (static_cast<float>(k) + static_cast<float>(j) / 3.0f) * HALF_PI - HALF_PI;
                    out.push_back(
                        place(corners[k].x + r * std::cos(theta), corners[k].y + r * std::sin(theta)));
                }
            }
        }
    };
    std::visit(Writer{place, out}, kind_);
}

} // namespace glyphweave::shape
