#pragma once
// The tutorial's nineteen lessons: what the player's character did in a step (the observation) and the
// lesson tracking that moves on one lesson at a time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>
#include <zoomfray/character/movement_mode.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/run/event.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::tutorial {

inline constexpr std::uint32_t lesson_count = 19;
// Seconds between a lesson done and the next one.
inline constexpr float advance_time = 0.9f;
// Seconds the Run lesson's running must last.
inline constexpr float run_time = 0.5f;
// Seconds after the last lesson before the tutorial ends.
inline constexpr float finish_time = 2.5f;

// The lesson's title as the heads-up display shows it; empty past the last lesson.
std::string_view lesson_title(std::size_t step);

// A move the character made in a step.
enum class Move : std::uint8_t {
    TurnAround = 0,
    CrouchJump = 1,
    AirDash = 2,
    WaveDash = 3,
    WallDash = 4,
    Rebound = 5,
    WallRebound = 6,
    AirSalto = 7,
    WallRun = 8,
    StandUp = 9,
};

// What the character did in one step, after the run stepped.
struct Observation {
    std::vector<Move> moves; // in detection order
    std::vector<run::RunEvent> events;
    character::MovementMode mode = character::MovementMode::Stand;
    bool mode_left = false;
    bool back_slide = false;

    // `last_turn_timer` is the turn-around pause of the previous step.
    static Observation of(const character::Character &character, std::span<const run::RunEvent> events,
                          const input::Input &input, float last_turn_timer);

    bool saw(Move move) const;
};

// Whether the observation does what lesson `step` asks (always false past the last lesson).
bool lesson_check(std::uint32_t step, const Observation &seen);

// What one tracking step asks the shell to do.
struct Advance {
    bool lesson_done = false; // a lesson was just done: cue 34
    bool last_lesson = false; // the wait after the last lesson ran out: cue 36, the character celebrates
    bool finished = false;    // the tutorial is over
};

struct Progress {
    std::uint32_t step = 0;     // 0 to 19; 19 once every lesson is done
    float hold = 0.0f;          // seconds the lesson's check has held in a row
    float advance_delay = 0.0f; // seconds left before the next lesson
    float done_time = 0.0f;     // seconds since the last lesson was done
    float last_turn_timer = 0.0f;

    // One step of the character (after the run stepped) and the run's events of that step.
    Advance update(const character::Character &character, std::span<const run::RunEvent> events,
                   const input::Input &input, float dt);

    friend bool operator==(const Progress &, const Progress &) = default;
};

} // namespace zoomfray::tutorial
