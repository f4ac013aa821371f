#pragma once
// Fighters as solid boxes: the box of one fighter for one step, the contact test between two boxes,
// the path test against the ground, and the solvers that jump off, bounce and push bodies apart.
// Everything here is rebuilt every step; nothing is kept between steps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <string_view>
#include <vector>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/versus/battle/fighter.hpp>

namespace zoomfray::versus::battle::bodies {

using quadrel::vector::Vector;

// The box of one fighter for one step.
struct Hull {
    bool grounded = false;  // the first body point rests on ground
    Vector up{0.0f, -1.0f}; // unit
    Vector centre;
    Vector half;     // half size of the axis-aligned box around the turned body
    Vector velocity; // pixels per second
    Vector motion;   // velocity times the step length
    float weight = 1.0f;
    std::array<Vector, 4> probes{}; // from the centre: feet, head, one side, the other side
    bool solid = false;             // a body that is not solid touches nothing
    std::uint8_t layer = 0;

    friend bool operator==(const Hull &, const Hull &) = default;
};

// Two touching hulls; normal is a unit world axis pointing from a toward b.
struct Contact {
    std::size_t a = 0;
    std::size_t b = 0;
    Vector normal;
    float depth = 0.0f; // overlap along the normal, negative for a gap within the margin

    friend bool operator==(const Contact &, const Contact &) = default;
};

// One momentum exchange, with the speeds before it.
struct Bump {
    std::size_t a = 0;
    std::size_t b = 0;
    Vector normal;
    float depth = 0.0f;
    float a_speed = 0.0f; // a's velocity along the normal
    float b_speed = 0.0f; // b's velocity against the normal
    float closing = 0.0f; // positive

    friend bool operator==(const Bump &, const Bump &) = default;
};

// For every fighter, the target of its running chase.
using ChaseLinks = std::vector<std::optional<std::size_t>>;

// Whether a hull may move by a displacement.
using PathTest = std::function<bool(const Hull &, Vector)>;

// Whether either fighter of the pair is chasing the other.
bool chase_linked(const ChaseLinks &links, std::size_t a, std::size_t b);

// The chase targets of the fighters, in fighter order.
ChaseLinks chase_links(std::span<const Fighter> fighters);

Hull hull_of(const Fighter &fighter, float dt);

// The contact of hulls a and b within the margin, or none.
std::optional<Contact> contact(std::span<const Hull> hulls, std::size_t a, std::size_t b, float margin);

// The contacts of all pairs a < b in that order, skipping chase-linked pairs.
std::vector<Contact> contacts(std::span<const Hull> hulls, const ChaseLinks &links, float margin);

// Whether none of the hull's probes, moved by the displacement lengthened by 2 px, crosses an edge of
// its layer's ground index. A layer without an index and a zero displacement are always clear.
bool clear(std::span<const character::terrain::Terrain> terrains, const Hull &hull, Vector displacement);

// Whether the segment from start to end crosses or touches the edge p → q; parallel pairs never do.
bool crosses(Vector start, Vector end, Vector p, Vector q);

// Exchanges momentum between approaching bodies of the contacts, in order; returns what happened.
std::vector<Bump> exchange(std::span<Hull> hulls, std::span<const Contact> contacts, const PathTest &path);

// Pushes overlapping bodies apart in passes, never into the ground, at most 16 passes.
void separate(std::span<Hull> hulls, const ChaseLinks &links, const PathTest &path);

// The standing jump speed of a roster fighter's settings, or the default settings' one.
float jump_strength(std::string_view id);

// The jump off another body from the velocity before the update q, the normal n from the other body
// toward the jumper and the jump speed: a kick off its side or a jump off its head; none from below.
std::optional<Vector> body_jump(Vector q, Vector n, float jump_speed);

// Pushes the other body away by what the jump (velocity v, before q, normal n from the other body
// toward the jumper) adds along n, scaled by the weight ratio; a grounded body under the jumper keeps
// its velocity.
void leap(const Hull &jumper, Hull &other, Vector v, Vector q, Vector n);

} // namespace zoomfray::versus::battle::bodies
