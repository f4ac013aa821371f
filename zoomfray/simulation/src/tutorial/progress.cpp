/*
 * Leads the player through the lessons in order. Each update condenses the character, the run's
 * events and the input into an Observation, which lesson_check tests against the current step. A
 * passed lesson starts a pause, and the step moves on when the pause ends. The step number selects
 * both the title and the case in lesson_check, so the two must keep the same order. Progress
 * carries the timers between updates, so it has to be updated on every step of the run.
 */
#include <zoomfray/tutorial/progress.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <zoomfray/character/character.hpp>

namespace zoomfray::tutorial {
namespace {

using character::MovementMode;
using character::animation::AnimationKey;
using input::Action;

// Listed by step number. A title too few would still compile and leave the last one empty.
constexpr std::array<std::string_view, lesson_count> titles{
    "Run",          "Jump",         "Crouch jump", "Ground slide", "Turn around", "Air dash",  "Wave dash",
    "Salto",        "Wall slide",   "Wall jump",   "Stand up",     "Wall run",    "Wall dash", "Rebound",
    "Wall rebound", "Switch layer", "Punch",       "Kick",         "Special"};

constexpr float floor_cos = 0.70710677f;
constexpr float tiny = 1.1920929e-7f;
constexpr std::uint8_t salto_ability = 64;
constexpr std::uint8_t crouch_jump = 1;

// An Attack run event whose key is one of `keys`.
bool attacked(const Observation &seen, std::initializer_list<AnimationKey> keys) {
    return std::any_of(seen.events.begin(), seen.events.end(), [&](const run::RunEvent &event) {
        const auto *attack = event.get<run::RunEvent::Attack>();
        return attack != nullptr && std::find(keys.begin(), keys.end(), attack->key) != keys.end();
    });
}

bool switched(const Observation &seen) {
    return std::any_of(seen.events.begin(), seen.events.end(),
                       [](const run::RunEvent &event) { return event.get<run::RunEvent::LayerSwitched>(); });
}

} // namespace

std::string_view lesson_title(std::size_t step) {
    // A step past the last lesson is expected once all are done, and gives an empty title.
    return step < titles.size() ? titles[step] : std::string_view{};
}

Observation Observation::of(const character::Character &c, std::span<const run::RunEvent> events,
                            const input::Input &input, float last_turn_timer) {
    Observation seen;
    seen.events.assign(events.begin(), events.end());
    seen.mode = c.mode;
    seen.mode_left = c.mode_left;
    seen.back_slide = c.state.back_slide.has_value();

    const auto &movement = c.state.movement;
    // Only the first point decides, and a character without points counts as airborne.
    const bool grounded = !c.state.points.empty() && !c.state.points.front().is_free();
    const bool gripping = c.wave && c.wave->elapsed < c.settings.wave_grip_time;
    auto &moves = seen.moves;
    // last_turn_timer is the hold value of the previous update, so a turn counts only in the
    // update where hold rises from zero, not for as long as it lasts.
    if (grounded && input[Action::Turn].pressed && movement.hold > 0.0f && last_turn_timer <= 0.0f) {
        moves.push_back(Move::TurnAround);
    }
    if (grounded && gripping) {
        moves.push_back(Move::WaveDash);
    }
    if (!grounded && c.state.dash.active) {
        moves.push_back(Move::AirDash);
    }
    // Negative y points up, so this asks for an upward speed of more than 64.
    if (!grounded && movement.movement.velocity.y < -64.0f && gripping) {
        moves.push_back(Move::WallDash);
    }
    if (!grounded && c.jump_kind == crouch_jump) {
        moves.push_back(Move::CrouchJump);
    }
    if (!grounded && input[Action::Flip].pressed && (c.abilities & salto_ability) != 0) {
        moves.push_back(Move::AirSalto);
    }
    if (movement.rebounded) {
        // The normal has to lie within 45 degrees of straight up to count as a floor: (0, -1)
        // gives 1 and a Rebound, (1, 0) gives 0 and a WallRebound.
        moves.push_back(-movement.rebound_normal.y >= floor_cos ? Move::Rebound : Move::WallRebound);
    }
    if (c.stand_up) {
        moves.push_back(Move::StandUp);
    }
    const float cos = movement.transform.rotor.s;
    // Dividing by the length makes the test independent of the rotor's scale: s = 1 and b = 2 give
    // about 0.45, which counts as a wall run. The floor of tiny avoids dividing by zero.
    const float length = std::max(std::hypot(cos, movement.transform.rotor.b), tiny);
    if (grounded && std::abs(cos) / length < 0.5f) {
        moves.push_back(Move::WallRun);
    }
    return seen;
}

bool Observation::saw(Move move) const {
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

// Tests one observation without memory of earlier ones; how long a lesson must be held is up to
// Progress::update. Some lessons go by the movement mode, some by the recorded moves and some by
// run events.
bool lesson_check(std::uint32_t step, const Observation &seen) {
    switch (step) {
    case 0:
        return seen.mode == MovementMode::Run;
    case 1:
        return seen.mode == MovementMode::Rise;
    case 2:
        return seen.saw(Move::CrouchJump);
    case 3:
        return seen.mode == MovementMode::Slide;
    case 4:
        return seen.saw(Move::TurnAround);
    case 5:
        return seen.saw(Move::AirDash);
    case 6:
        return seen.saw(Move::WaveDash);
    case 7:
        return seen.saw(Move::AirSalto);
    case 8:
        return seen.mode == MovementMode::Slide && seen.back_slide;
    case 9:
        return seen.mode == MovementMode::WallJump;
    case 10:
        return seen.saw(Move::StandUp);
    case 11:
        return seen.saw(Move::WallRun);
    case 12:
        return seen.saw(Move::WallDash);
    case 13:
        return seen.saw(Move::Rebound);
    case 14:
        return seen.saw(Move::WallRebound);
    case 15:
        return switched(seen);
    case 16:
        return attacked(
            seen, {AnimationKey::Punch, AnimationKey::Launcher, AnimationKey::Cross, AnimationKey::Finisher});
    case 17:
        return attacked(seen, {AnimationKey::Kick, AnimationKey::Aerial, AnimationKey::Rush});
    case 18:
        return attacked(seen, {AnimationKey::Special, AnimationKey::SpecialSide, AnimationKey::SpecialUp,
                               AnimationKey::SpecialDown});
    default:
        return false;
    }
}

Advance Progress::update(const character::Character &character, std::span<const run::RunEvent> events,
                         const input::Input &input, float dt) {
    // The observation needs the old last_turn_timer, so it is made before the next line overwrites
    // it. The other way round, hold would have to be both above zero and not above it, and no turn
    // would be seen.
    const Observation seen = Observation::of(character, events, input, last_turn_timer);
    last_turn_timer = character.state.movement.hold;

    Advance advance;
    // Time after the last lesson is counted from the update that follows the final step change.
    if (step >= lesson_count) {
        done_time += dt;
    } else if (advance_delay > 0.0f) {
        // No lesson is checked while the last one is being praised.
        advance_delay -= dt;
        if (advance_delay <= 0.0f) {
            // Read before the step goes up, while it still names the lesson just praised.
            advance.last_lesson = step == lesson_count - 1;
            step += 1;
            hold = 0.0f;
            advance_delay = 0.0f;
        }
    } else if (lesson_check(step, seen)) {
        hold += dt;
        // Only the first lesson has to be kept up for run_time, without a break, since a failed
        // check resets hold. The others need 0 seconds and pass on the first update that matches.
        if (hold >= (step == 0 ? run_time : 0.0f)) {
            advance_delay = advance_time;
            advance.lesson_done = true;
        }
    } else {
        hold = 0.0f;
    }
    // Stays true on later updates as well, so a caller that wants to react once must remember that
    // it did.
    advance.finished = step >= lesson_count && done_time >= finish_time;
    return advance;
}

} // namespace zoomfray::tutorial
