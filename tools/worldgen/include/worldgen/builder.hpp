#pragma once
// A world assembled from design coordinates: doubles in world units, x to the right, y down.
// Ground, markers, gravity sources and scenery go in through it; markers are dropped onto the
// ground so that sources never spell out surface heights.
#include <cstdint>
#include <optional>
#include <vector>
#include <worldgen/art.hpp>
#include <zoomfray/world/scenery.hpp>
#include <zoomfray/world/world.hpp>

namespace worldgen {

using zoomfray::world::World;
using zoomfray::world::scenery::Theme;

// A list of points built piece by piece: lines, arcs and sampled curves.
class Trace {
public:
    Trace &to(double x, double y);
    // From angle a0 to a1 (degrees, 0 pointing +x, 90 pointing +y, so down) around the centre,
    // in the given number of steps; the first point is skipped when it repeats the last one.
    Trace &arc(double cx, double cy, double radius, double a0, double a1, int steps);
    // y = f(x) from x0 to x1 in steps of at most step.
    template <class F> Trace &curve(double x0, double x1, double step, F f) {
        const int n = steps_for(x1 - x0, step);
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + (x1 - x0) * i / n;
            to(x, f(x));
        }
        return *this;
    }
    // The low bank at the left end of a floor at height `floor`: from its outer foot over its round
    // cap (radius `cap`, `height` above the floor) and down the curve (radius `curve`) that meets
    // the floor at inner + curve. right_bank is its mirror, from the floor at inner - curve up and
    // over the cap; a floor between the two is one line.
    Trace &left_bank(double inner, double floor, double height, double curve, double cap);
    Trace &right_bank(double inner, double floor, double height, double curve, double cap);
    std::vector<P> points() const { return points_; }

private:
    static int steps_for(double span, double step);
    std::vector<P> points_;
};

// Eases from 0 at t = 0 to 1 at t = 1 (smoothstep); t is clamped.
double ease(double t);

class Builder {
public:
    // A world with this many empty ground layers, gravity 256 straight down, the default theme
    // and nothing else.
    explicit Builder(std::size_t layer_count);

    // Ground.
    void solid(std::uint8_t layer, std::vector<P> outline);
    void block(std::uint8_t layer, P min, P max);
    void open(std::uint8_t layer, std::vector<P> line);
    void flip(std::uint8_t layer, std::vector<P> line);
    // A solid strip whose top runs through the points (left to right) and whose bottom is flat.
    void terrain(std::uint8_t layer, std::vector<P> top, double bottom);

    // The first ground of the layer met by the ray from `from` along `direction`, or nothing.
    std::optional<P> drop(std::uint8_t layer, P from, P direction) const;
    // The first ground of the layer below (x, from_y), lifted against gravity; by default the
    // highest ground at x. Without ground there the point lies at (x, from_y - lift), in the
    // air, which the content test reports.
    P above_ground(std::uint8_t layer, double x, double lift, double from_y = -1.0e6) const;
    // The ground of the layer met coming in from the angle (degrees) toward the centre, lifted
    // away from the centre (the centre itself, lifted, without ground).
    P above_ground_toward(std::uint8_t layer, P centre, double angle_degrees, double lift) const;

    // Level markers. Spawns sit 1 above the ground, checkpoints and goals 12 above.
    void spawn(std::uint8_t layer, double x);
    void spawn_at(std::uint8_t layer, P at);
    void checkpoint(std::uint8_t layer, double x, double from_y = -1.0e6);
    void checkpoint_at(std::uint8_t layer, P at);
    void goal(std::uint8_t layer, double x);
    void goal_at(std::uint8_t layer, P at);
    // Par times in seconds; each level sets them from the time of its script for level-run.
    void par_times(double gold, double silver, double bronze);

    // Arena data.
    void fighter_spawn(std::uint8_t layer, double x);
    void fighter_spawn_at(std::uint8_t layer, P at);
    void respawn_at(std::uint8_t layer, P at);
    // The blast zone around every ground point (world axes): this far to each side, above and
    // below.
    void blast_around(double side, double above, double below);

    // Gravity.
    void gravity_strength(double strength);
    // Turns the gravity direction from straight down by the angle (positive toward -x), leaving
    // the ground as given: level ground then slopes downhill like a steady wind.
    void tilt_gravity(double degrees);
    void source(P centre, double core, double strength, double reach);

    // Scenery.
    void theme(const Theme &theme);
    void back(double depth, const Pieces &pieces);
    void front(double depth, const Pieces &pieces);
    void decor(double layer, const Pieces &pieces);
    void decor(double layer, const Art &art);

    const World &world() const { return world_; }
    World take() && { return std::move(world_); }

private:
    static quadrel::vector::Vector place(P p);
    zoomfray::world::scenery::Shape shape(const Art &art) const;
    void ground(std::uint8_t layer, std::vector<P> points, zoomfray::world::ground::GroundKind kind);
    zoomfray::world::markers::Marker marker(std::uint8_t layer, P at) const;

    World world_;
};

} // namespace worldgen
