#pragma once
// Prepared paths: a flattening in path coordinates and expansions that a pure translation moves.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <pictor/geometry.hpp>
#include <pictor/path/cache.hpp>
#include <pictor/path/path.hpp>
#include <pictor/render_target.hpp>

namespace pictor::path::prepared {

// Keys compare with exact float equality: a NaN never matches.
struct FillKey {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    std::int32_t level = 0;
    float fringe = 0.0f;
    friend bool operator==(const FillKey &, const FillKey &) = default;
};

struct StrokeKey {
    std::vector<float> dashes;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    std::int32_t level = 0;
    float fringe = 0.0f;
    float width = 0.0f;
    float miter_limit = 0.0f;
    float dash_offset = 0.0f;
    LineCap start_cap = LineCap::Butt;
    LineCap end_cap = LineCap::Butt;
    LineJoin line_join = LineJoin::Miter;
    friend bool operator==(const StrokeKey &, const StrokeKey &) = default;
};

// Geometry moved at most this many times after a rebuild, so float drift stays bounded.
inline constexpr std::uint32_t max_moves = 256;

template <class Key> struct Expanded {
    cache::PathCache cache;
    std::optional<Key> key;
    float tx = 0.0f;
    float ty = 0.0f;
    std::uint32_t moves = 0;

    // Whether the stored geometry serves this draw, moving it by the change of translation.
    bool reuse(const Key &wanted, const geometry::Transform2D &transform) {
        if (!key || !(*key == wanted) || moves >= max_moves) {
            return false;
        }
        if (transform.e != tx || transform.f != ty) {
            cache.translate(transform.e - tx, transform.f - ty);
            tx = transform.e;
            ty = transform.f;
            ++moves;
        }
        return true;
    }
    void store(Key stored, const geometry::Transform2D &transform) {
        key = std::move(stored);
        tx = transform.e;
        ty = transform.f;
        moves = 0;
    }
};

struct Flattening {
    cache::PathCache cache; // in path coordinates, not finalised
    cache::Bounds bounds;
    std::int32_t level = 0;
    float tessellation_tolerance = 0.0f;
    float distance_tolerance = 0.0f;
};

struct Flattened {
    bool usable = false;
    std::int32_t level = 0;
};

struct PreparedState {
    Expanded<FillKey> fill;
    Expanded<StrokeKey> stroke;
    std::optional<Flattening> flattening;

    // Flattens for the transform's largest stretch, reusing a flattening up to two levels finer.
    Flattened flattened(std::span<const Verb> verbs, const geometry::Transform2D &transform,
                        float tessellation_tolerance, float distance_tolerance);
};

class PreparedPath {
public:
    explicit PreparedPath(const Path &path);

    std::span<const Verb> verbs() const { return verbs_; }
    PreparedState &state() { return state_; }
    const PreparedState &state() const { return state_; }

private:
    std::vector<Verb> verbs_;
    PreparedState state_;
};

// The four corners mapped, bounded by ±1 000 000 at least; NaN corners skipped.
cache::Bounds transformed_bounds(const cache::Bounds &bounds, const geometry::Transform2D &transform);

} // namespace pictor::path::prepared
