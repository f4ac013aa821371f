#pragma once
// One campaign level (or the tutorial) being played: its world, course, the player's character, the
// campaign combat, the follow camera, the level timer, the respawn point and the events of the last
// step. Made and stepped by the shell; main thread only; deterministic.
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <vector>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/run/event.hpp>
#include <zoomfray/world/markers.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::run {

// Seconds a life lost to the last hit costs.
inline constexpr float down_penalty = 3.0f;
// Seconds beyond every gravity source's reach, touching no ground, before a respawn.
inline constexpr float adrift_limit = 3.0f;
// How far beyond every source's reach a body counts as adrift, pixels.
inline constexpr float adrift_distance = 8192.0f;
// Seconds of the screen tint after a layer switch.
inline constexpr float switch_flash = 0.35f;

class Run {
public:
    world::World world; // its enemy markers are emptied when the run is made
    course::Course course;
    std::vector<character::Character> characters; // the player's character first
    combat::Combat combat;
    std::vector<RunEvent> events; // of the last step
    camera::Camera camera;
    float timer = 0.0f;                         // seconds; stops once finished
    std::optional<std::size_t> last_checkpoint; // index in course.checkpoints
    world::markers::Marker respawn_at;          // the spawn, then the last checkpoint reached
    std::uint32_t falls = 0;
    float adrift = 0.0f;         // seconds beyond every source's reach without touching ground
    float switched_flash = 0.0f; // seconds, switch_flash after a layer change, counting down
    bool finished = false;       // the goal was reached; only the camera moves on

    // Takes both; the character is put at rest on the course's spawn, facing its gravity, with 4 hits.
    Run(world::World world, character::Character character);

    // One fixed step with the player's input.
    void step(const input::Input &input, float dt);
    // Every character back to `respawn_at` at rest, the combat's hits restored, the camera snapped.
    void respawn();
    // One layer toward the back (the next higher index) or the front; LayerBlocked when refused.
    void switch_layer(bool back);
    // The window size in pixels; the camera snaps when the view's height over its shorter side changes.
    void set_view_size(quadrel::vector::Vector view);
    void snap_camera();
    // The character's layer; 0 without one.
    std::uint8_t active_layer() const;

private:
    // Puts every character at rest on the marker, facing the world's gravity there.
    void place_characters(const world::markers::Marker &at);
    // The gravity at the first character and its layer; the origin and layer 0 without one.
    std::pair<quadrel::vector::Vector, std::size_t> followed_gravity() const;
    // The adrift time, goal, checkpoint and falling out of a step that left the character in play.
    void track_progress(float dt);
};

} // namespace zoomfray::run
