/*
 * Answers which ground lies near a box and which Solid ground holds a point, by sorting out
 * distant geometry with two levels of bounding boxes. The constructor computes one box per object
 * and one per run of 16 points, so the boxes describe the points as they stood at that moment. The
 * cursors at the end then walk those boxes lazily, keeping their place between calls to next().
 * Box tests only narrow the search, and what they let through may still lie outside the query.
 * Containment alone goes on to an exact test on the edges.
 */
#include <algorithm>
#include <cmath>
#include <zoomfray/character/terrain.hpp>

namespace zoomfray::character::terrain {

namespace {

using world::ground::GroundKind;

// The constructor, polygon_holds and VerticesCursor all convert between run and point numbers with
// this value, so they must share it.
constexpr std::size_t run_length = 16;
// Slack added on both axes: a box ending at x = 10 still meets a query starting at x = 12, but not
// one starting at 12.5.
constexpr float query_margin = 2.0f;

bool is_solid(const world::GroundObject &object) {
    return object.options.kind == GroundKind::Solid;
}

// The box of run r: points 16r to 16r + 16 as far as they exist, and point 0 for the run of a
// Solid object that holds the last point (the closing edge).
Bounds run_box(const world::GroundObject &object, std::size_t r) {
    const std::size_t n = object.points.size();
    const std::size_t first = r * run_length;
    // Inclusive, so neighbouring runs share a point and the edge between them lies wholly in the
    // earlier box: of 20 points, run 0 takes 0 to 16 and run 1 takes 16 to 19. An empty object
    // would wrap n - 1, but the constructor gives it no runs.
    const std::size_t last = std::min(first + run_length, n - 1);
    Bounds box;
    for (std::size_t i = first; i <= last; ++i) {
        box = box.with(object.points[i]);
    }
    if (is_solid(object) && last == n - 1) {
        box = box.with(object.points[0]);
    }
    return box;
}

Bounds merged(const Bounds &a, const Bounds &b) {
    return a.with(b.min).with(b.max);
}

} // namespace

Bounds Bounds::with(Vector point) const {
    // fmin and fmax return the other operand when one is NaN.
    return {{std::fmin(min.x, point.x), std::fmin(min.y, point.y)},
            {std::fmax(max.x, point.x), std::fmax(max.y, point.y)}};
}

Bounds Bounds::widened(float margin) const {
    return {{min.x - margin, min.y - margin}, {max.x + margin, max.y + margin}};
}

// Touching counts as meeting. A NaN bound makes its comparison false, so such a box meets nothing.
bool Bounds::meets(const Bounds &query) const {
    return query.max.x + query_margin >= min.x && max.x + query_margin >= query.min.x &&
           query.max.y + query_margin >= min.y && max.y + query_margin >= query.min.y;
}

// A Solid object has an extra edge from its last point back to point 0; an open one with 5 points
// has 4 edges.
std::size_t edge_count(const world::GroundObject &object) {
    const std::size_t n = object.points.size();
    if (is_solid(object)) {
        return n;
    }
    return n == 0 ? 0 : n - 1;
}

// Wraps without looking at the kind, so for an open object k must be below edge_count, or the
// result names an edge that does not exist.
std::size_t edge_end(const world::GroundObject &object, std::size_t k) {
    return k + 1 >= object.points.size() ? 0 : k + 1;
}

Terrain::Terrain(std::span<const world::GroundObject> objects) : objects_(objects) {
    std::size_t total_runs = 0;
    for (const world::GroundObject &object : objects) {
        // Rounds up, so 32 points give 2 runs and 33 give 3.
        total_runs += (object.points.size() + run_length - 1) / run_length;
    }
    object_bounds_.reserve(objects.size());
    run_starts_.reserve(objects.size() + 1);
    run_bounds_.reserve(total_runs);
    for (const world::GroundObject &object : objects) {
        // Recorded before the object's runs are added; an object without points therefore gets an
        // empty slice.
        run_starts_.push_back(run_bounds_.size());
        const std::size_t runs = (object.points.size() + run_length - 1) / run_length;
        Bounds whole;
        for (std::size_t r = 0; r < runs; ++r) {
            run_bounds_.push_back(run_box(object, r));
            whole = merged(whole, run_bounds_.back());
        }
        object_bounds_.push_back(whole);
    }
    // A closing entry, which lets runs_of and VerticesCursor read run_starts_[object + 1] for the
    // last object too.
    run_starts_.push_back(run_bounds_.size());
}

std::span<const Bounds> Terrain::runs_of(std::size_t object) const {
    return std::span<const Bounds>(run_bounds_)
        .subspan(run_starts_[object], run_starts_[object + 1] - run_starts_[object]);
}

// The cursor keeps a pointer to this Terrain, which must outlive the returned range.
GroundsNear Terrain::grounds_near(const Bounds &query) const {
    return GroundsNear(detail::GroundsCursor{this, query});
}

VerticesNear Terrain::vertices_near(const Bounds &query) const {
    return VerticesNear(detail::VerticesCursor{{this, query}, false});
}

// Differs from vertices_near only in the flag, which drops the last point of an open object
// because no edge starts there.
VerticesNear Terrain::segments_near(const Bounds &query) const {
    return VerticesNear(detail::VerticesCursor{{this, query}, true});
}

Containing Terrain::containing(Vector point) const {
    return Containing(detail::ContainingCursor{this, point});
}

bool Terrain::solid_at(Vector point) const {
    return containing(point).next().has_value();
}

std::optional<Segment> Terrain::edge(std::size_t object, std::size_t edge) const {
    if (object >= objects_.size() || edge >= edge_count(objects_[object])) {
        return std::nullopt;
    }
    const world::GroundObject &ground = objects_[object];
    return Segment{ground.points[edge], ground.points[edge_end(ground, edge)]};
}

// Even-odd test: counts the edges crossed by a ray from the point towards +x, and an odd count
// means inside.
bool polygon_holds(const world::GroundObject &object, std::span<const Bounds> runs, Vector point) {
    if (!is_solid(object)) {
        return false;
    }
    const std::size_t n = object.points.size();
    bool inside = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Bounds &run = runs[r];
        // The half-open y range matches the strict comparisons below: an edge whose highest end is
        // exactly at point.y has no end above it and cannot cross. Runs wholly to the left cannot
        // cross either, and the margin leaves room for rounding in x.
        if (!(run.min.y <= point.y && point.y < run.max.y && point.x <= run.max.x + query_margin)) {
            continue;
        }
        const std::size_t end = std::min(r * run_length + run_length, n);
        for (std::size_t k = r * run_length; k < end; ++k) {
            const Vector a = object.points[k];
            const Vector b = object.points[edge_end(object, k)];
            // Differing sides mean b.y is not a.y, so the division is sound. For a = (0, 0), b =
            // (4, 8) and point.y = 2, the crossing is at x = 1.
            if ((a.y > point.y) != (b.y > point.y)) {
                const float x = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
                if (x > point.x) {
                    inside = !inside;
                }
            }
        }
    }
    return inside;
}

namespace detail {

std::optional<GroundItem> GroundsCursor::next() {
    const auto objects = terrain->objects();
    while (object < objects.size()) {
        const std::size_t i = object++;
        if (terrain->object_bounds()[i].meets(query)) {
            return GroundItem{i, &objects[i]};
        }
    }
    return std::nullopt;
}

// Works outwards in three stages: the rest of the current run, then the next run that meets the
// query, then the next object. A run that meets it yields its vertices without testing each one,
// so callers needing exact distances must check them.
std::optional<VertexItem> VerticesCursor::next() {
    for (;;) {
        while (current && vertex < vertex_end) {
            const std::size_t v = vertex++;
            if (!edges_only || v < edge_count(*current->ground)) {
                return VertexItem{current->object, current->ground, v};
            }
        }
        if (current && run < run_end) {
            const std::size_t r = run++;
            const std::size_t first_run = grounds.terrain->run_starts()[current->object];
            if (grounds.terrain->run_bounds()[r].meets(grounds.query)) {
                // r counts through all objects' runs, so the object's first run is subtracted to
                // get a point number within the object.
                vertex = (r - first_run) * run_length;
                vertex_end = std::min(vertex + run_length, current->ground->points.size());
            }
            continue;
        }
        current = grounds.next();
        if (!current) {
            return std::nullopt;
        }
        run = grounds.terrain->run_starts()[current->object];
        run_end = grounds.terrain->run_starts()[current->object + 1];
        vertex = vertex_end = 0;
    }
}

std::optional<GroundItem> ContainingCursor::next() {
    const auto objects = terrain->objects();
    const Bounds box = Bounds::of(point);
    while (object < objects.size()) {
        const std::size_t i = object++;
        // The cheap kind and box tests come first, so edges are walked only for likely objects.
        if (objects[i].options.kind == GroundKind::Solid && terrain->object_bounds()[i].meets(box) &&
            polygon_holds(objects[i], terrain->runs_of(i), point)) {
            return GroundItem{i, &objects[i]};
        }
    }
    return std::nullopt;
}

} // namespace detail

} // namespace zoomfray::character::terrain
