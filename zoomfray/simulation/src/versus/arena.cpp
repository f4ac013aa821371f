// Deriving spawns, respawns and the blast zone from a world's ground.
#include <zoomfray/versus/arena.hpp>

#include <limits>

namespace zoomfray::versus::arena {

using world::ground::GroundKind;

namespace {

// Segments narrower in x than this count as vertical and have no surface height, which keeps the
// interpolation from dividing by almost nothing.
constexpr float epsilon = 1.1920929e-7f;
// Ground up to this far above a point still counts as below it.
constexpr float reach_above = 16.0f;
constexpr float spread_step = 48.0f;
constexpr float respawn_lift = 64.0f;

// Starts inside out, so the first real coordinate replaces both edges of its axis; an axis that
// gets none stays infinite.
struct Box {
    float left = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();

    // NaN coordinates are skipped.
    void take(Vector p) {
        if (p.x < left) {
            left = p.x;
        }
        // Tested separately from the left edge, since the first point has to set both.
        if (p.x > right) {
            right = p.x;
        }
        if (p.y < top) {
            top = p.y;
        }
        if (p.y > bottom) {
            bottom = p.y;
        }
    }
};

// The spawn marker when there is one; else on layer 0, over the mean x of all ground points and 16 px
// above the highest of them ((0, -16) without points).
Marker centre_of(const world::World &world) {
    if (world.markers.spawn) {
        return *world.markers.spawn;
    }
    float sum = 0.0f;
    float top = std::numeric_limits<float>::infinity();
    std::size_t count = 0;
    for (const auto &layer : world.layers) {
        for (const auto &object : layer.objects) {
            for (const Vector p : object.points) {
                sum += p.x;
                // Smaller y is higher. A NaN y fails the comparison and leaves the top as it was.
                top = p.y < top ? p.y : top;
                ++count;
            }
        }
    }
    if (count == 0) {
        return Marker{{0.0f, -reach_above}, 0};
    }
    return Marker{{sum / static_cast<float>(count), top - reach_above}, 0};
}

// Height of the segment a-b at the point's x, or nothing when x lies outside it. The ends are
// sorted by x, so the drawing direction does not matter. From (0, 10) to (100, 30), x = 25 gives
// 10 + 20 * 25 / 100 = 15.
std::optional<float> surface_at(Vector a, Vector b, Vector point) {
    const Vector lo = b.x < a.x ? b : a;
    const Vector hi = b.x < a.x ? a : b;
    if (!(lo.x <= point.x && point.x <= hi.x) || hi.x - lo.x < epsilon) {
        return std::nullopt;
    }
    return lo.y + (hi.y - lo.y) * (point.x - lo.x) / (hi.x - lo.x);
}

} // namespace

// Picks the highest surface at the point's x that is no more than 16 px above the point. For a
// point at y = 100 with surfaces at 80, 90 and 140, 80 is rejected (above the limit of 84) and 90
// wins over 140.
std::optional<float> ground_below(const world::GroundLayer &layer, Vector point) {
    std::optional<float> best;
    const auto offer = [&](Vector a, Vector b) {
        const auto h = surface_at(a, b, point);
        if (h && *h >= point.y - reach_above && (!best || *h < *best)) {
            best = h;
        }
    };
    for (const auto &object : layer.objects) {
        const auto &points = object.points;
        // Written as k + 1 < size because size - 1 would wrap round for an object without points.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            offer(points[k], points[k + 1]);
        }
        // Solid ground also has the edge from its last point back to its first; other kinds are
        // left open.
        if (object.options.kind == GroundKind::Solid && points.size() >= 2) {
            offer(points.back(), points.front());
        }
    }
    return best;
}

// Keeps the probe's x and layer and sets it 1 px above the ground found there. The fallback is
// returned whole, including its layer, when the layer does not exist or has no ground at that x.
Marker grounded(const world::World &world, Marker probe, Marker fallback) {
    if (probe.layer >= world.layers.size()) {
        return fallback;
    }
    const auto h = ground_below(world.layers[probe.layer], probe.position);
    if (!h) {
        return fallback;
    }
    return Marker{{probe.position.x, *h - 1.0f}, probe.layer};
}

// Alternates left and right, moving out one step per pair: indices 0 to 3 give -48, +48, -96 and
// +96.
Marker spread(Marker marker, std::size_t index) {
    const float offset = static_cast<float>(index / 2 + 1) * spread_step;
    marker.position.x += index % 2 == 0 ? -offset : offset;
    return marker;
}

// Values the world sets itself win; the rest is derived from the centre marker and the box around
// all ground points.
Arena Arena::of(const world::World &world) {
    const Marker centre = centre_of(world);
    Box extent;
    for (const auto &layer : world.layers) {
        for (const auto &object : layer.objects) {
            for (const Vector p : object.points) {
                extent.take(p);
            }
        }
    }
    // Taking the centre too gives a world without ground points a usable box: a centre of (0, -16)
    // leads to a blast zone of x -256 to 256 and y -528 to 240.
    extent.take(centre.position);

    const Marker g = grounded(world, centre, centre);
    const auto &data = world.arena;
    Arena arena;
    if (!data.spawns.empty()) {
        arena.spawns = data.spawns;
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            // A spread position with no ground beneath it falls back to the shared central spawn.
            arena.spawns.push_back(grounded(world, spread(g, i), g));
        }
    }
    if (!data.respawns.empty()) {
        arena.respawns = data.respawns;
    } else {
        arena.respawns.push_back(Marker{{g.position.x, g.position.y - respawn_lift}, g.layer});
    }
    arena.blast = data.blast_bounds.value_or(
        Bounds{{extent.left - 256.0f, extent.right + 256.0f}, {extent.top - 512.0f, extent.bottom + 256.0f}});
    arena.extra_markers = data.extra_markers;
    arena.second_bounds = data.extra_bounds;
    return arena;
}

// Indices past the end wrap round. The empty check also prevents a modulo by zero.
Marker Arena::spawn(std::size_t index) const {
    return spawns.empty() ? Marker{} : spawns[index % spawns.size()];
}

Marker Arena::respawn(std::size_t index) const {
    return respawns.empty() ? Marker{} : respawns[index % respawns.size()];
}

// Left, right and top of one layer's points, without a bottom. Nothing is returned for a missing
// layer or one with no usable x.
std::optional<Extent> Extent::of(const world::World &world, std::size_t layer) {
    if (layer >= world.layers.size()) {
        return std::nullopt;
    }
    constexpr float largest = std::numeric_limits<float>::max();
    Extent e{largest, -largest, largest};
    for (const auto &object : world.layers[layer].objects) {
        for (const Vector p : object.points) {
            // Only NaN differs from itself, so this skips NaN coordinates.
            if (p.x == p.x) {
                e.left = p.x < e.left ? p.x : e.left;
                e.right = p.x > e.right ? p.x : e.right;
            }
            if (p.y == p.y) {
                e.top = p.y < e.top ? p.y : e.top;
            }
        }
    }
    // The edges start crossed over, so they are still crossed when no x was taken.
    if (!(e.right >= e.left)) {
        return std::nullopt;
    }
    return e;
}

} // namespace zoomfray::versus::arena
