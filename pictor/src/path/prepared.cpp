/*
 * Unpacks a path into a list of verbs and keeps one flattening of it that serves many transforms.
 * The flattening is made in the path's own coordinates, with tolerances tightened for a
 * power-of-two scale level, and is used again while the wanted level stays close.
 * transformed_bounds then carries its box through a transform.
 */
#include <pictor/path/prepared.hpp>

#include <cmath>

namespace pictor::path::prepared {

PreparedPath::PreparedPath(const Path &path) {
    for (PathIter it = path.iter(); auto verb = it.next();) {
        verbs_.push_back(*verb);
    }
}

Flattened PreparedState::flattened(std::span<const Verb> verbs, const geometry::Transform2D &t,
                                   float tessellation_tolerance, float distance_tolerance) {
    const double a = t.a, b = t.b, c = t.c, d = t.d;
    const double h = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    const double inner = h * h - 4.0 * det * det;
    // The largest stretch of the transform, its greater singular value. Scales of 3 and 2 give h =
    // 13, det = 6, inner = 25 and sigma = 3. Rounding can push inner just below zero, hence the
    // test before the root.
    const double sigma = std::sqrt((h + std::sqrt(inner > 0.0 ? inner : 0.0)) / 2.0);
    // Written as a negation so that NaN is refused too.
    if (!(sigma > 0.0) || !std::isfinite(sigma)) {
        return {false, 0};
    }
    double level_f = std::ceil(std::log2(sigma));
    level_f = level_f < -24.0 ? -24.0 : (level_f > 24.0 ? 24.0 : level_f);
    const auto level = static_cast<std::int32_t>(level_f);
    // A finer flattening is accepted up to two levels above the wanted one, a coarser one not at
    // all: level 2 is served by 2, 3 or 4.
    if (flattening && flattening->tessellation_tolerance == tessellation_tolerance &&
        flattening->distance_tolerance == distance_tolerance && flattening->level >= level &&
        flattening->level <= level + 2) {
        return {true, flattening->level};
    }
    // Rounding the level up keeps k at or above sigma within the clamped range: sigma = 3 gives
    // level 2 and k = 4, so the distance tolerance is divided by 4 and the tessellation tolerance
    // by 16.
    const float k = std::ldexp(1.0f, level);
    Flattening made;
    made.cache = cache::PathCache::flattened(verbs, geometry::Transform2D::identity(),
                                             tessellation_tolerance / (k * k), distance_tolerance / k);
    for (const cache::Point &p : made.cache.points) {
        made.bounds.widen(p.x, p.y);
    }
    made.level = level;
    made.tessellation_tolerance = tessellation_tolerance;
    made.distance_tolerance = distance_tolerance;
    flattening = std::move(made);
    return {true, level};
}

cache::Bounds transformed_bounds(const cache::Bounds &bounds, const geometry::Transform2D &t) {
    cache::Bounds out;
    const float xs[] = {bounds.minx, bounds.maxx};
    const float ys[] = {bounds.miny, bounds.maxy};
    // All four corners are needed, since a rotation or skew can make any of them the extreme one.
    for (const float x : xs) {
        for (const float y : ys) {
            const auto m = t.transform_point(x, y);
            if (std::isnan(m.x) || std::isnan(m.y)) {
                continue;
            }
            out.widen(m.x, m.y);
        }
    }
    return out;
}

} // namespace pictor::path::prepared
