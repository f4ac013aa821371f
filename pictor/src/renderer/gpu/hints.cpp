// What a draw's vertices and parameter block promise for every fragment it covers.
#include <pictor/renderer/gpu_pipeline.hpp>

#include <algorithm>
#include <cmath>

namespace pictor::renderer::gpu::pipeline {

bool full_coverage(const params::Params &params, std::span<const Vertex> vertices) {
    // mask = min(1, (1 - |2u - 1|) * mult) * min(1, v): exactly 1 where u is 0.5 and v is 1, as a
    // constant interpolates to itself.
    if (!(params.stroke_mult >= 1.0f) || !(params.stroke_thr <= 1.0f) || vertices.empty()) {
        return false;
    }
    return std::all_of(vertices.begin(), vertices.end(),
                       [](const Vertex &v) { return v.u == 0.5f && v.v == 1.0f; });
}

bool linear_gradient(const params::Params &params, float minx, float miny, float maxx, float maxy) {
    // With a zero radius the distance is min(max(dx, dy), 0) + |max(d, 0)| for d = |pt| - extent;
    // where dx <= 0 and dx <= dy that is dy exactly (sqrt(dy * dy) is dy in binary floating point).
    if (params.radius != 0.0f) {
        return false;
    }
    const auto &m = params.paint_mat;
    double most_x = 0.0;
    double least_y = INFINITY;
    bool y_negative = false, y_positive = false;
    for (const double x : {double(minx), double(maxx)}) {
        for (const double y : {double(miny), double(maxy)}) {
            const double px = double(m[0]) * x + double(m[4]) * y + double(m[8]);
            const double py = double(m[1]) * x + double(m[5]) * y + double(m[9]);
            if (!std::isfinite(px) || !std::isfinite(py)) {
                return false;
            }
            most_x = std::max(most_x, std::fabs(px));
            least_y = std::min(least_y, std::fabs(py));
            y_negative = y_negative || py < 0.0;
            y_positive = y_positive || py > 0.0;
        }
    }
    // Both coordinates are affine in the position: |x| peaks at a corner, and |y| is least at a
    // corner unless y changes sign within the box.
    if (y_negative && y_positive) {
        least_y = 0.0;
    }
    const double ex = params.extent[0], ey = params.extent[1];
    const double dx = most_x - ex;
    const double dy = least_y - ey;
    // Room for the driver's single-precision rounding of coordinates this large.
    const double room = 1.0 + 1e-5 * (std::fabs(ex) + std::fabs(ey) + most_x + least_y);
    return std::isfinite(dx) && std::isfinite(dy) && dx + room <= 0.0 && dx + room <= dy;
}

} // namespace pictor::renderer::gpu::pipeline
