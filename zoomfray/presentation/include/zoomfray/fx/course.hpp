#pragma once
// The course effects of a level run: pad previews, the goal portal (beam, mana field, strands and its
// batch of rings, ripples, spiral marks, motes and sparks) and the checkpoint markers. The drawing is
// planned as a list of operations, then painted; the plan is a plain value that says exactly what a
// frame draws.
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include <glyphweave/arc.hpp>
#include <glyphweave/draw.hpp>
#include <glyphweave/shape.hpp>
#include <kinema/transform.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/markers.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::run {
class Run;
}

namespace zoomfray::fx::course {

using glyphweave::draw::Place;
using pictor::color::Color;
using quadrel::vector::Vector;

// Seconds after Arrival until the portal stands fully open.
inline constexpr float OPENING_TIME = 1.6f;

// Canvas operations.
struct Preview {
    const world::GroundLayer *layer = nullptr; // the target layer
    world::markers::Pad pad;
    kinema::transform::Transform view; // of the target layer
    float nearness = 0.0f;
    float time = 0.0f;
};
struct Beam {
    Vector base;
    float width = 0.0f;
    float time = 0.0f;
    float strength = 0.0f;
    Color colour;
};
struct Mana {
    Place place;
    Color colour;
    float level = 0.0f; // of the spiral mana
};
struct Strands {
    Vector centre;
    float radius = 0.0f;
    float width = 0.0f;
    float time = 0.0f;
    std::uint32_t count = 0;
    Color colour;
};
// Batch operations.
struct Clear {};
struct Halo {
    Vector centre;
    float radius = 0.0f;
    float strength = 0.0f;
};
struct Ring {
    Place place;
    glyphweave::arc::Arc arc;
    float level = 0.0f;
};
struct Ripples {
    Place place;
    glyphweave::arc::Arc arc;
    std::uint32_t count = 0;
    float period = 0.0f;
    bool inward = false;
};
struct Spiral {
    Place place;
    glyphweave::shape::Mark mark = glyphweave::shape::Mark::circle();
    std::uint32_t count = 0;
    float period = 0.0f;
    float turns = 0.0f;
    bool inward = false;
};
struct Orbit {
    Place place;
    glyphweave::shape::Mark mark = glyphweave::shape::Mark::circle();
    std::uint32_t count = 0;
    float speed = 0.0f;
};
struct Motes {
    Place place;
    std::uint32_t count = 0;
};
struct Sparks {
    Place place;
    std::uint32_t count = 0;
};
struct Flush {
    Color colour;
};

using Op = std::variant<Preview, Beam, Mana, Strands, Clear, Halo, Ring, Ripples, Spiral, Orbit, Motes,
                        Sparks, Flush>;

// (1 − (1 − k)³) 2π: how far a ring has opened at progress k.
float opening(float k);
// The portal's three rings at opening K (0..1): outer, middle and inner, each only once it opens.
std::vector<Ring> portal_rings(Vector centre, float radius, float time, float k);

// What the course effects of the run draw at view scale s, effect clock `time`, `course_time` after
// Arrival and the quality: pad previews of the player's layer, the goal portal when the goal's layer
// exists, then each checkpoint on an existing layer (numbered over all checkpoints).
std::vector<Op> plan(const run::Run &run, float s, float time, float course_time, Quality quality);
// Draws the operations in order; the batch operations go through the batch.
void paint(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, std::span<const Op> ops, Quality quality);

} // namespace zoomfray::fx::course
