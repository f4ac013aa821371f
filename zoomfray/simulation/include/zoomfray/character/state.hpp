#pragma once
// The movement records of a character: the state of each body point, what the body learned from the
// surfaces it touched during a step, and the wall check that moves one point against the ground.
// Every operation is deterministic and allocates nothing, except a hand-over between ground objects,
// which may keep one flag per object of the layer.
#include <cstddef>
#include <cstdint>
#include <kinema/transform.hpp>
#include <limits>
#include <moveset/dash.hpp>
#include <optional>
#include <quadrel/vector.hpp>
#include <span>
#include <variant>
#include <vector>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::state {

using quadrel::vector::Vector;
using side::Side;

// A vector this short or shorter counts as zero.
inline constexpr float tiny = 1.1920929e-7f;

// The normal of an edge of unit direction u on one of its faces: (−u.y, u.x) on Right, (u.y, −u.x) on Left.
Vector surface_normal(Vector u, Side side);

// One body point: resting on an edge of a ground object of the character's layer, or in the air.
struct PointState {
    struct Ground {
        std::size_t object = 0;
        std::size_t edge = 0;
        float t = 0.0f; // 0 at the edge's first point, 1 at its second
        Side side = Side::Right;
        friend bool operator==(const Ground &, const Ground &) = default;
    };
    struct Free {
        Vector position;
        friend bool operator==(const Free &, const Free &) = default;
    };

    std::variant<Ground, Free> value{Free{}};

    PointState() = default;
    PointState(Ground ground) : value(ground) {}
    PointState(Free free) : value(free) {}

    const Ground *ground() const { return std::get_if<Ground>(&value); }
    Ground *ground() { return std::get_if<Ground>(&value); }
    const Free *free() const { return std::get_if<Free>(&value); }
    bool is_free() const { return free() != nullptr; }

    friend bool operator==(const PointState &, const PointState &) = default;
};

// A touch of a surface: the normal out of it, the approach speed (positive) and its age in seconds.
struct SurfaceHit {
    Vector normal;
    float speed = 0.0f;
    float age = 0.0f;
    friend bool operator==(const SurfaceHit &, const SurfaceHit &) = default;
};

struct ReboundRule {
    float restitution = 0.0f;
    float min_speed = 0.0f; // the smallest approach speed that rebounds
    friend bool operator==(const ReboundRule &, const ReboundRule &) = default;
};

// How `land_along` carries the velocity onto a newly reached surface.
struct LandingRule {
    float direction = 0.0f;          // forced travel sign along the surface; 0 for none
    float fallback_direction = 0.0f; // the sign when nothing else decides
    float min_approach = 0.0f;       // the smallest approach speed that transfers
    float min_speed = 0.0f;          // the smallest transferred speed
    float speed_factor = 0.0f;       // the transferred speed is at most the old speed times this
};

// The first ground edge a path crosses.
struct EdgeHit {
    std::size_t object = 0;
    std::size_t edge = 0;
    float t = 0.0f; // along the edge
    float s = 0.0f; // along the path
    Side side = Side::Right;
    friend bool operator==(const EdgeHit &, const EdgeHit &) = default;
};

// The end of an edge that a point runs off.
struct Joint {
    std::size_t object = 0;
    Vector point;     // the end point
    Vector direction; // unit, out of the edge past that end
    Vector normal;    // the point's surface normal on that edge

    // The joint at the start or the end of the point's edge, among the points of its object.
    static Joint at_end(std::span<const Vector> points, const PointState::Ground &point, bool at_start);
};

// The settings of one body point's wall check for one sub-step.
struct SurfaceRules {
    std::optional<std::size_t> exclude;                      // an object never hit
    std::optional<std::pair<std::size_t, std::size_t>> near; // (object, edge): only edges within 3 of it
    std::optional<LandingRule> landing;
    Vector gravity;
    Vector front;              // the forward axis mirrored by the facing
    float corner_grip = 0.0f;  // how strongly gravity holds a point on a convex corner
    float corner_angle = 0.0f; // radians: the smallest turn at which a concave corner can throw a point off
    float dt = 0.0f;           // seconds
    float wall_threshold = 0.0f;
    float ceiling_slide = 0.0f;
    float ceiling_min_length = 0.0f;
    bool stick = false; // only a sticking point lands, rebounds and records impacts
};

// The first edge among the index's candidates for `query` that the path from → to crosses, skipping
// the excluded object and, for the near object, edges 4 or more away from its edge.
std::optional<EdgeHit> ground_intersection(const terrain::Terrain &terrain, Vector from, Vector to,
                                           std::optional<std::size_t> exclude,
                                           std::optional<std::pair<std::size_t, std::size_t>> near,
                                           const terrain::Bounds &query);

// The transform and movement of a body with what it learned from surfaces during the step.
struct MovementState {
    std::optional<Vector> resume_velocity; // taken up again when `hold` runs out
    std::optional<SurfaceHit> impact;      // the last impact on a floor-like surface
    std::optional<ReboundRule> rebound;    // none: the body never rebounds
    std::optional<float> tumble;           // spin rate while tumbling, radians per second
    std::optional<SurfaceHit> contact;     // the strongest contact of the step
    float hold = 0.0f;                     // seconds the transform stays still
    Vector rebound_normal;
    kinema::transform::Transform transform{{0.0f, 0.0f}, {1.0f, 0.0f}};
    kinema::movement::Movement movement{};
    float wall_peak = 0.0f; // largest inward wall speed of the last 0.25 s
    float wall_peak_age = std::numeric_limits<float>::infinity(); // seconds since it was set
    bool rebounded = false;

    // The body's axes from the rotor (c, s): forward (c, s), up (s, −c).
    Vector forward() const { return {transform.rotor.s, transform.rotor.b}; }
    Vector up() const { return {transform.rotor.b, -transform.rotor.s}; }

    // Moves the transform by the movement over dt, unless a hold keeps it still.
    void update_transform(float dt);
    // Records an impact when moving into n; returns |v·n|.
    float note_impact(Vector n);
    // Records the contact when moving into n faster than the strongest so far; returns −v·n.
    float note_contact(Vector n);
    bool velocity_into(Vector n) const;
    // Whether n faces the body's up closely enough to count as ground for an impact or a rebound.
    bool rebounds_off(Vector n) const;
    // Keeps the wall peak, records the contact and removes the inward component s = v·n.
    void absorb_wall_inward(Vector n, float s);
    // Reflects the normal component with the restitution when the approach reaches min_speed.
    bool rebound_from(Vector n, float restitution, float min_speed);
    // Turns the velocity onto a surface of unit tangent t and normal n that the body just reached.
    void land_along(Vector t, Vector n, Vector v, Vector front, Vector g, const LandingRule &rule);
    // Places the body on the segment a → b at parameter t, its forward axis along it times the sign.
    void update_ground(Vector a, Vector b, float t, float sign);

    // Moves one point towards its target against the ground; returns a displacement for the whole body.
    Vector wall_check(const terrain::Terrain &terrain, PointState &point, Vector target,
                      const SurfaceRules &rules);
    // Hands a point that ran off an open end on to another object, or frees it.
    Vector leave_open_end(const terrain::Terrain &terrain, PointState &point, const Joint &joint,
                          Vector target, const SurfaceRules &rules);
};

// A brake after a dash: removes `speed` from the velocity along `direction` over 0.25 s.
struct DashBrake {
    Vector direction; // unit
    float speed = 0.0f;
    float remaining = 0.0f; // seconds

    // velocity −= direction × min(dt, remaining) × speed × 4; true while time remains.
    bool apply(Vector &velocity, float dt);
    friend bool operator==(const DashBrake &, const DashBrake &) = default;
};

// The movement state of a character; what a step reads and writes.
struct CharacterState {
    std::vector<PointState> points; // one per body point
    moveset::dash::Dash<Vector> dash{};
    std::uint64_t dashes_left = 0;
    std::optional<DashBrake> dash_brake;
    float pre_dash_speed = 0.0f; // the speed when the last dash began

    // The contact summary of the last sub-step.
    std::optional<Vector> touch;   // normal of the closest contact within 0.01
    std::optional<Vector> near;    // normal of the closest contact within 0.3
    std::optional<Vector> support; // normal of the closest supporting contact within 0.3
    bool floor_touched = false;
    bool wedged = false;              // front-wall and back-wall contacts at once
    std::uint8_t surface_class = 255; // 0 floor, 1 front wall, 2 back wall, 3 ceiling, 255 none

    std::uint32_t jumps_used = 0;
    std::uint32_t jump_limit = 1; // air jumps + 1
    MovementState movement;
    std::optional<Vector> wall;       // normal of the surface of the last jump off a surface
    std::optional<Vector> back_slide; // normal of the surface an airborne body slides along
    float uncrouch_timer = 0.0f;      // seconds, counting down
    float stun = 0.0f;                // seconds, counting down
    float wall_jump_lock = 0.0f;      // seconds, counting down
    bool crouched = false;
    bool sliding = false;
    bool steered = false; // set by a versus match: no landing rule, no corner grip
    bool jumped = false;
    std::uint8_t layer = 0; // the world layer the body moves on
};

} // namespace zoomfray::character::state
