#pragma once
// The ground index of one layer: a box per ground object and a box per run of sixteen edges.
// Built afresh for every movement step; it views the layer's objects and owns only its boxes.
// Queries visit objects in stored order and vertices in index order, lazily, and allocate nothing.
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <utility>
#include <vector>
#include <zoomfray/world/layer.hpp>

namespace zoomfray::character::terrain {

using quadrel::vector::Vector;

// An axis-aligned box; the default is the empty box, which meets nothing.
struct Bounds {
    Vector min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

    // The box of one point.
    static Bounds of(Vector point) { return {point, point}; }
    // The box grown to take in the point; a NaN coordinate leaves that component as it was.
    Bounds with(Vector point) const;
    // Every side moved out by the margin.
    Bounds widened(float margin) const;
    // True when this box meets the query box widened by 2 units on every side.
    bool meets(const Bounds &query) const;

    friend bool operator==(const Bounds &, const Bounds &) = default;
};

// Edges of a ground object: n for a Solid polygon (the last closes it), n - 1 for an open chain.
std::size_t edge_count(const world::GroundObject &object);
// The point an edge starting at point k ends at: k + 1, or 0 after the last point.
std::size_t edge_end(const world::GroundObject &object, std::size_t k);

// One edge of a ground object, from a to b.
struct Segment {
    Vector a;
    Vector b;
};

struct GroundItem {
    std::size_t object;
    const world::GroundObject *ground;
};

struct VertexItem {
    std::size_t object;
    const world::GroundObject *ground;
    std::size_t vertex;
};

// An input range over a cursor whose `next` yields items until it gives none.
template <class Cursor> class Query {
public:
    using value_type = typename decltype(std::declval<Cursor &>().next())::value_type;

    explicit Query(Cursor cursor) : cursor_(cursor) {}

    // The next item, or none once the query is exhausted.
    std::optional<value_type> next() { return cursor_.next(); }

    class iterator {
    public:
        using value_type = Query::value_type;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(Query *query) : query_(query) { ++*this; }
        const value_type &operator*() const { return *item_; }
        const value_type *operator->() const { return &*item_; }
        iterator &operator++() {
            item_ = query_->next();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator &it, std::default_sentinel_t) { return !it.item_; }

    private:
        Query *query_ = nullptr;
        std::optional<value_type> item_;
    };

    iterator begin() { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }

private:
    Cursor cursor_;
};

class Terrain;

namespace detail {

struct GroundsCursor {
    const Terrain *terrain;
    Bounds query;
    std::size_t object = 0;
    std::optional<GroundItem> next();
};

struct VerticesCursor {
    GroundsCursor grounds;
    bool edges_only; // keep only vertices that start an edge
    std::optional<GroundItem> current{};
    std::size_t run = 0;
    std::size_t run_end = 0;
    std::size_t vertex = 0;
    std::size_t vertex_end = 0;
    std::optional<VertexItem> next();
};

struct ContainingCursor {
    const Terrain *terrain;
    Vector point;
    std::size_t object = 0;
    std::optional<GroundItem> next();
};

} // namespace detail

using GroundsNear = Query<detail::GroundsCursor>;
using VerticesNear = Query<detail::VerticesCursor>;
using Containing = Query<detail::ContainingCursor>;

class Terrain {
public:
    // Indexes a layer's objects; the objects must outlive the index and stay unchanged.
    explicit Terrain(std::span<const world::GroundObject> objects);

    // Objects whose box meets the query widened by 2.
    GroundsNear grounds_near(const Bounds &query) const;
    // For each such object, the vertices of its runs whose boxes meet the widened query.
    VerticesNear vertices_near(const Bounds &query) const;
    // The same, keeping only the vertices that start an edge. Candidates, not hits.
    VerticesNear segments_near(const Bounds &query) const;
    // The Solid objects whose polygons hold the point by the even-odd rule, in object order.
    Containing containing(Vector point) const;
    // Whether any Solid object holds the point.
    bool solid_at(Vector point) const;

    // Edge `edge` of object `object`, or none when either index is out of range (a layer changed
    // under a resting body).
    std::optional<Segment> edge(std::size_t object, std::size_t edge) const;

    std::span<const world::GroundObject> objects() const { return objects_; }
    const std::vector<Bounds> &object_bounds() const { return object_bounds_; }
    const std::vector<std::size_t> &run_starts() const { return run_starts_; }
    const std::vector<Bounds> &run_bounds() const { return run_bounds_; }
    // The runs of one object.
    std::span<const Bounds> runs_of(std::size_t object) const;

private:
    std::vector<Bounds> object_bounds_;
    std::vector<std::size_t> run_starts_;
    std::vector<Bounds> run_bounds_;
    std::span<const world::GroundObject> objects_;
};

// The even-odd test of one Solid object against a point, over the runs its ray can cross.
bool polygon_holds(const world::GroundObject &object, std::span<const Bounds> runs, Vector point);

} // namespace zoomfray::character::terrain
