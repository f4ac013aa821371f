#pragma once
// One playable body: its body points over the ground of one world layer, its movement state, the
// tuning it runs with, the shape document it is drawn from and the animator that poses it.
// Owned by value by a level run, a match or a play test; used on the main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <pictor/geometry.hpp>
#include <pictor_forms/prepared.hpp>
#include <quadrel/vector.hpp>
#include <span>
#include <utility>
#include <vector>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/boost.hpp>
#include <zoomfray/character/movement_mode.hpp>
#include <zoomfray/character/settings.hpp>
#include <zoomfray/character/state.hpp>
#include <zoomfray/character/terrain.hpp>
#include <zoomfray/character/wave.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/roster/report.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/side.hpp>
#include <zoomfray/world/view.hpp>
#include <zoomfray/world/world.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::character {

using quadrel::vector::Vector;

// A flip onto a nearby surface, kept for 0.18 s.
struct SurfaceFlip {
    std::size_t object = 0; // ground object index
    Vector point;           // the nearest point of that surface
    Vector normal;          // unit
    float age = 0.0f;       // seconds
};

struct Salto {
    float angle = 0.0f;   // radians, the total turn
    float elapsed = 0.0f; // seconds
};

// A layer transition for drawing: the depth when it began and the seconds since.
struct LayerShift {
    float from = 0.0f;
    float elapsed = 0.0f;
};

class Character {
public:
    std::optional<SurfaceFlip> surface_flip;
    vellum::Shapes shapes; // the document of the current form
    animator::Animator animator;
    settings::CharacterSettings settings;      // in force (boosts change it)
    settings::CharacterSettings base_settings; // unboosted
    state::CharacterState state;
    std::optional<wave::Wave> wave;
    std::optional<Vector> stand_up; // the normal of the surface the body stands up onto
    float stand_up_hold = 0.0f;     // seconds the direction away from a surface has been held
    std::optional<roster::CharacterDef> def;
    std::optional<Salto> salto;
    std::optional<LayerShift> layer_shift;
    float anim_rate = 1.0f;       // the smoothed animation rate
    float landing_timer = 0.0f;   // seconds, 0.1 after touching down
    float wall_jump_timer = 0.0f; // seconds, 0.3 after a wall jump
    MovementMode mode = MovementMode::Stand;
    MovementMode last_mode = MovementMode::Stand; // the mode before the last movement step
    bool mode_left = false;
    side::Side air_side = side::Side::Right; // the facing while point 0 is free
    bool braking = false;
    bool turn_request = false;
    std::array<bool, 3> air_specials_used{};    // SpecialSide, SpecialUp, SpecialDown
    std::uint8_t jump_kind = 255;               // 0 standing, 1 crouch, 2 slide, 255 none
    std::uint8_t abilities = 255;               // 1 jump, 2 air dash, 8 flip, 16 turn around, 64 salto
    std::uint8_t form = 0;                      // 0 the base form, 1 the transformation
    std::optional<vellum::Shapes> spare_shapes; // the document of the form not shown, once read
    // The drawing cache: the prepared form of the last pose drawn, filled by drawing (which changes
    // nothing else) and emptied on a form switch.
    mutable std::optional<pictor_forms::prepared::Prepared> prepared;

    // A character at a world position with the default settings and attack time scale 1.
    Character(Vector position, vellum::Shapes shapes);
    Character(Vector position, vellum::Shapes shapes, settings::CharacterSettings settings,
              float attack_time_scale);

    static Character build(Vector position, vellum::Shapes shapes, settings::CharacterSettings settings,
                           float attack_time_scale);
    // With the fighter's settings and attack time scale, keeping a copy of the definition.
    static Character from_def(Vector position, vellum::Shapes shapes, const roster::CharacterDef &def);

    // Stops all motion where the body stands and forgets its ground contacts.
    void reset_motion();
    // Stands the body against gravity g and forgets its ground contacts.
    void face_gravity(Vector g);
    // The world positions of the body points at the stance size (no salto turn, no mirroring).
    std::vector<Vector> positions(Vector size) const;
    // The width and height of the current stance.
    Vector stance_size() const;
    // Forgets every ground contact; every body point becomes free where it stands.
    void clear_grounds();
    // The air dashes that remain.
    std::uint64_t dash_budget() const;
    // Plays the hurt animation and stuns the body for `hurt_stun`.
    void trigger_hurt();
    // Spins the body at |k| / 64 radians per second, clamped to 6 to 18, signed by the knock-back along
    // the forward axis (or by the front axis when it is across).
    void start_tumble(Vector knockback);
    // Ends a tumble with a salto that turns the body onto the direction d.
    void tech(Vector d);

    // Turns the rotor towards the target by the fraction 1 − 2^(−rate × dt) of the angle left, about
    // the first pivot (the box's middle, then its corners) that keeps every point out of the ground.
    bool turn_toward(quadrel::rotor::Rotor target, const terrain::Terrain &terrain, float rate, float dt);
    // Lays the body along the wall of normal n, its up axis along the wall.
    void lie_on_side(Vector n, const terrain::Terrain &terrain, float dt);
    // The layer as drawn: a smoothstep over 0.3 s from the depth where a switch began.
    float depth() const;
    // Moves the body and its free points by the push and takes the velocity out of the surface it
    // points away from (recording contacts, impacts and rebounds); returns the facing side used.
    side::Side push_out(Vector push, Vector gravity, const std::optional<state::LandingRule> &landing);
    // Moves the body onto layer `target` when it fits there; true when it now moves on that layer.
    bool try_switch_layer(const world::World &world, std::size_t target);
    // Rebuilds the settings from the base settings and the boost.
    void set_boost(const std::optional<Boost> &boost);
    // Switches to form 0 or 1: boost, attack speed and, for a fighter with a transformation, its
    // document (read once through `reader`, then kept). A document that does not load is reported
    // with one line and the look stays. True when anything changed.
    bool set_form(std::uint8_t next, const vellum::Shapes::SourceReader &reader = assets::shapes_source,
                  const FighterReport &report = report_to_stderr);
    // Plays the win animation on the animator's side.
    void celebrate();

    // The body's up axis (s, −c).
    Vector body_up() const { return state.movement.up(); }
    // The facing side: point 0's while it rests on ground, else the air side.
    side::Side facing_side() const;
    // The front axis: forward when facing Left, reversed when facing Right, normalised, negated when
    // the animator's side is Left.
    Vector front() const;
    // The front axis without the animator's negation, and the unit up axis.
    std::pair<Vector, Vector> facing_axes() const;
    // A pair of axes mapped through a drawing transform's columns, each normalised; an image of no
    // length keeps its axis.
    static std::pair<Vector, Vector> art_axes(const pictor::geometry::Transform2D &drawing, Vector first,
                                              Vector second);
    // A direction against the body: 0 floor, 1 front wall, 2 back wall, 3 ceiling.
    std::uint8_t contact_of(Vector d) const;

    // One movement step: the input turned into motion, then sub-steps against the layer's ground.
    void step_physics(const world::World &world, const input::Input &input, float dt);
    // One fixed step of the game loop: stun, movement, attack choice, turning and animation.
    void update(const world::World &world, const input::Input &input, float dt);

    // Breathes in place: the animator's update with the resting motion.
    void animate_only(float dt);
    std::optional<animator::AttackState> attack_state() const;
    // While the hurt animation holds the body: its input is blanked as under stun.
    bool hurt() const;

    // Draws the character: up to `ghosts` of the six trail ghosts along its velocity (oldest first),
    // then the figure in its display pose, squashed by the animation rate; with show_points a dot per
    // body point over it (red in the air, green on ground). A world point p lands at view.apply(p).
    void render_with_ghosts(const world::World &world, pictor::Canvas &canvas,
                            const world::view::ViewTransform &view, bool show_points, std::uint8_t ghosts) const;
    // With all six ghosts.
    void render(const world::World &world, pictor::Canvas &canvas, const world::view::ViewTransform &view,
                bool show_points) const;
    // Whether a figure of these local points can touch the visible part of the canvas under its
    // current transform: the bounding circle about the local origin, widened by 48 pixels.
    static bool on_canvas(std::span<const Vector> points, const pictor::Canvas &canvas);
};

// Sub-steps of a movement step: ceil(dt × speed / 4), at least 1 and at most 64.
std::uint32_t sub_step_count(float dt, float speed);

// The animation rate one step of length dt later: it eases towards 1 plus up to 0.3 on the ground
// (moving down the body's down axis, full at 60 per second) and towards 1 less up to 0.2 in the air
// (moving along that axis either way, full at 80 per second).
float next_anim_rate(float rate, bool grounded, quadrel::rotor::Rotor rotor, Vector velocity, float dt);

} // namespace zoomfray::character
