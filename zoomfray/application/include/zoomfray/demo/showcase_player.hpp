#pragma once
// The showcase player: runs a showcase's steps against the level run's first character and makes that
// character's input for every shell step, with the measurements its conditions read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/demo/showcase.hpp>
#include <zoomfray/input/action.hpp>

namespace zoomfray::character {
class Character;
}
namespace zoomfray::run {
class Run;
}
namespace zoomfray::world {
struct World;
}

namespace zoomfray::demo::showcase {

using quadrel::vector::Vector;

// Half the default body height: the wall probe starts this far along up from the character.
inline constexpr float probe_height = 16.0f;

// The distance along the unit ray from `origin` to the edge a → b; infinity when the ray misses it, runs
// parallel to it (|cross| below 1.1920929e-7), the edge has no length, or the edge lies within 60° of
// the ray (a floor, not a wall).
float hit_distance(Vector origin, Vector direction, Vector a, Vector b);

// The nearest wall along the unit ray among the ground objects of `layer` (a Solid object of more than
// two points with its closing edge); infinity without a hit or without such a layer.
float wall_distance(const world::World &world, std::size_t layer, Vector origin, Vector direction);

// What the conditions read of a character in one step.
struct Measurements {
    Vector up;             // against gravity, or the character's own up under no gravity
    Vector forward;        // along the facing, across up
    float speed = 0.0f;    // |velocity|
    float up_speed = 0.0f; // velocity · up
    float forward_speed = 0.0f;
    float x = 0.0f;          // position · (−up.y, up.x)
    float tilt = 0.0f;       // signed angle from up to the character's own up, radians
    float wall = 0.0f;       // distance to the wall ahead
    float full_speed = 0.0f; // 16 × the speed-gauge reference
    bool grounded = false;   // the first body point rests on a surface
    bool wall_slide = false;

    // `facing` is +1 or −1.
    static Measurements of(const world::World &world, const character::Character &character, float facing);
};

// The debug form of a condition: "Apex", "Speed(AtLeast, 300.0)", "NearWall(40.0)".
std::string debug_form(const Condition &condition);

class Player {
public:
    struct ShownCaption {
        std::string text;
        float since = 0.0f; // `elapsed` when it began
    };

    std::vector<Line> lines;
    std::size_t position = 0; // the next line to run
    Held held;                // of the last Hold or Release
    Held previous;            // the directions and turn as output in the last step
    float facing = 1.0f;
    float elapsed = 0.0f;         // seconds of steps run
    bool waiting = false;         // a Wait or WaitUntil has started
    std::uint32_t steps_left = 0; // of a started Wait
    float until_start = 0.0f;
    bool tilt_known = false;
    float last_tilt = 0.0f;
    float rotation = 0.0f; // radians turned since the last tap
    float previous_up_speed = 0.0f;
    std::optional<ShownCaption> caption;
    std::optional<std::string> error; // the timeout message
    bool recording = false;

    // At line 0 with nothing held, facing right; recording at once when no line is a record step.
    explicit Player(std::vector<Line> lines);

    // One shell step's input for the run's first character; every action released without a run or a
    // character.
    input::Input input(const run::Run *run);

    // Every line has run.
    bool finished() const { return position >= lines.size(); }

private:
    bool met(const Condition &condition, const Measurements &measured) const;
};

} // namespace zoomfray::demo::showcase
