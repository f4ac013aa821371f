// The pixels a draw can change, as rows of rectangles: a turned scissor's parallelogram and the disc
// where a gradient's colour is zero are poorly held by one box.
#include <pictor/renderer/gpu_pipeline.hpp>

#include <algorithm>
#include <cmath>

namespace pictor::renderer::gpu::pipeline {

namespace {

// Columns [first, end) of a band; empty when first >= end.
struct Span {
    double first = 0.0;
    double end = 0.0;
    bool empty() const { return !(first < end); }
};

// The x extent of the convex polygon's points with y in [ya, yb].
Span extent_between(const std::array<std::array<double, 2>, 4> &polygon, double ya, double yb) {
    double lo = INFINITY;
    double hi = -INFINITY;
    auto take = [&](double x) {
        lo = std::fmin(lo, x);
        hi = std::fmax(hi, x);
    };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto &p = polygon[i];
        const auto &q = polygon[(i + 1) % polygon.size()];
        if (p[1] >= ya && p[1] <= yb) {
            take(p[0]);
        }
        for (const double y : {ya, yb}) {
            if ((p[1] - y) * (q[1] - y) < 0.0) {
                take(p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]));
            }
        }
    }
    return {lo, hi};
}

// The chord of the hole at height y: the x with |L (x − cx, y − cy)| <= r.
Span chord(const Reach::Hole &hole, double y) {
    const double v = y - hole.centre[1];
    const double a = hole.l[0], b = hole.l[1], c = hole.l[2], d = hole.l[3];
    // |(a u + b v, c u + d v)|² = A u² + B u + C
    const double A = a * a + c * c;
    const double B = 2.0 * v * (a * b + c * d);
    const double C = v * v * (b * b + d * d) - hole.radius * hole.radius;
    const double disc = B * B - 4.0 * A * C;
    if (!(A > 0.0) || !(disc > 0.0)) {
        return {};
    }
    const double root = std::sqrt(disc);
    return {hole.centre[0] + (-B - root) / (2.0 * A), hole.centre[0] + (-B + root) / (2.0 * A)};
}

} // namespace

std::vector<ClipRect> reach_rects(const Reach &reach, const ClipRect &box, std::uint32_t band) {
    std::vector<ClipRect> rects;
    if (box.width == 0 || box.height == 0) {
        return rects;
    }
    band = std::max(band, 1u);
    const double x0 = box.x;
    const double x1 = double(box.x) + box.width;
    // The rectangles of the band before, which the band's own extend when they are the same columns.
    std::size_t previous = 0;
    std::size_t previous_count = 0;
    for (std::uint32_t top = box.y; top < box.y + box.height; top += band) {
        const std::uint32_t rows = std::min(band, box.y + box.height - top);
        // Pixel centres of the band's first and last rows.
        const double ya = top + 0.5;
        const double yb = double(top + rows) - 0.5;
        Span keep{x0, x1};
        if (reach.within) {
            // A pixel of margin all round: the driver and the shader work in single precision.
            const Span s = extent_between(*reach.within, ya - 1.0, yb + 1.0);
            keep = {std::fmax(x0, std::floor(s.first - 1.0)), std::fmin(x1, std::ceil(s.end + 1.0))};
        }
        std::array<Span, 2> pieces{keep, Span{}};
        if (reach.hole && !keep.empty()) {
            // The columns whose centres lie inside the hole on both rows lie inside it on every row
            // between (the hole is convex).
            const Span sa = chord(*reach.hole, ya);
            const Span sb = chord(*reach.hole, yb);
            const double first = std::ceil(std::fmax(sa.first, sb.first) - 0.5);
            const double end = std::floor(std::fmin(sa.end, sb.end) - 0.5) + 1.0;
            if (!sa.empty() && !sb.empty() && first < end && first < keep.end && end > keep.first) {
                pieces = {Span{keep.first, std::fmax(keep.first, first)},
                          Span{std::fmin(keep.end, end), keep.end}};
            }
        }
        std::vector<ClipRect> own;
        for (const Span &s : pieces) {
            if (!s.empty()) {
                own.push_back({std::uint32_t(s.first), top, std::uint32_t(s.end - s.first), rows});
            }
        }
        const bool same = own.size() == previous_count && previous_count != 0 &&
                          std::equal(own.begin(), own.end(), rects.begin() + std::ptrdiff_t(previous),
                                     [&](const ClipRect &o, const ClipRect &p) {
                                         return o.x == p.x && o.width == p.width && p.y + p.height == top;
                                     });
        if (same) {
            for (std::size_t i = 0; i < own.size(); ++i) {
                rects[previous + i].height += rows;
            }
            continue;
        }
        previous = rects.size();
        previous_count = own.size();
        rects.insert(rects.end(), own.begin(), own.end());
    }
    return rects;
}

} // namespace pictor::renderer::gpu::pipeline
