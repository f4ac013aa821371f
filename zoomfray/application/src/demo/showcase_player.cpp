// The showcase player: one shell step of a showcase script at a time, its held directions, taps, waits,
// captions and record mark turned into the level run character's input.
#include <zoomfray/demo/showcase_player.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include <fmt/format.h>

#include <zoomfray/character/character.hpp>
#include <zoomfray/run/run.hpp>

namespace zoomfray::demo::showcase {

namespace {

using input::Action;

// What each call of input adds to the player's clock, so input must be called exactly once per
// shell step.
constexpr float step_seconds = 1.0f / 60.0f;
constexpr float wait_step = 0.016666668f;
constexpr float degrees_per_radian = 57.29578f;
constexpr float apex_speed = 1.0f;
constexpr float wall_tilt = 0.8f;
constexpr float least_eta_speed = 1.0f;

// Joins one lambda per step type into a single visitor; a step type without a lambda fails to
// compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };

Action action_of(Tap tap) {
    switch (tap) {
    case Tap::Jump:
        return Action::Jump;
    case Tap::Flip:
        return Action::Flip;
    case Tap::Turn:
        return Action::Turn;
    case Tap::Punch:
        return Action::Punch;
    case Tap::Kick:
        return Action::Kick;
    case Tap::Special:
        return Action::Special;
    case Tap::LayerUp:
        return Action::LayerBack;
    case Tap::LayerDown:
        break;
    }
    return Action::LayerFront;
}

// NaN meets neither comparison.
bool compares(Compare compare, float measured, float number) {
    return compare == Compare::AtLeast ? measured >= number : number >= measured;
}

// An angle brought into −π..π by one turn either way.
float wrapped(float angle) {
    // One turn is enough because both tilts lie in −π..π. From 3.0 to -3.0 the difference is -6.0,
    // which becomes about 0.28, the short way round.
    constexpr float pi = std::numbers::pi_v<float>;
    if (angle > pi) {
        return angle - 2.0f * pi;
    }
    if (angle < -pi) {
        return angle + 2.0f * pi;
    }
    return angle;
}

// Rounds to the nearest step: 0.5 seconds is 30 steps, 0.01 is 1 and 0.005 is 0. The comparison
// also turns a negative count or NaN into 0, ahead of a cast that could not represent them.
std::uint32_t wait_steps(float seconds) {
    const float steps = std::round(seconds / wait_step);
    return steps > 0.0f ? static_cast<std::uint32_t>(steps) : 0; // seconds are at most 600
}

} // namespace

// A script without a record step records from its start, so the caller's wait for the flag ends at
// once.
Player::Player(std::vector<Line> steps) : lines(std::move(steps)) {
    recording = std::ranges::none_of(
        lines, [](const Line &line) { return std::holds_alternative<StartRecording>(line.step); });
}

// Tests one condition against this step's measurements, with two values kept between steps: the
// last up speed for Apex and the turn since the last tap for Rotated.
bool Player::met(const Condition &condition, const Measurements &m) const {
    using Kind = Condition::Kind;
    switch (condition.kind) {
    case Kind::Grounded:
        return m.grounded;
    case Kind::Airborne:
        return !m.grounded;
    case Kind::Falling:
        return !m.grounded && m.up_speed < 0.0f;
    case Kind::Rising:
        return !m.grounded && m.up_speed > 0.0f;
    case Kind::Apex:
        // Met only in the step that crosses the threshold: an up speed of 3 and then 0.5 meets it,
        // but the following step does not. A wait that begins after the crossing therefore misses
        // it.
        return !m.grounded && previous_up_speed > apex_speed && m.up_speed <= apex_speed;
    case Kind::WallSlide:
        return m.wall_slide;
    case Kind::OnWall:
        // The limit is in radians, about 46 degrees away from upright.
        return m.grounded && std::fabs(m.tilt) > wall_tilt;
    case Kind::Speed:
        return compares(condition.compare, m.speed, condition.value);
    case Kind::UpSpeed:
        return compares(condition.compare, m.up_speed, condition.value);
    case Kind::X:
        return compares(condition.compare, m.x, condition.value);
    case Kind::NearWall:
        return condition.value >= m.wall;
    case Kind::WallEta:
        // The speed test comes first so that standing still or moving away never reaches the
        // division. At speed 10 with a wall 5 away the time is 0.5 seconds, which meets a limit of
        // 0.5 or more.
        return m.forward_speed > least_eta_speed && condition.value >= m.wall / m.forward_speed;
    case Kind::RunShare:
        // The value is a percentage: 90 of a full speed of 200 asks for 180.
        return m.speed >= condition.value / 100.0f * m.full_speed;
    case Kind::Rotated:
        break;
    }
    // The turn either way counts: a flip turns the body backwards or forwards by its facing.
    return std::fabs(rotation) * degrees_per_radian >= condition.value;
}

// Plays one shell step: measures the character, runs script lines until one takes the step, then
// turns the held directions and any tap into button states.
input::Input Player::input(const run::Run *run) {
    input::Input out;
    if (run == nullptr || run->characters.empty()) {
        // With no character every action is released and the script stands still: neither the line
        // position nor the clock moves, so waits do not run down.
        for (auto &action : out.actions) {
            action.released = true;
        }
        return out;
    }

    // The measurements, the turn since the last tap and the facing of the held directions.
    const Measurements m = Measurements::of(run->world, run->characters.front(), facing);
    // The first measured step has no earlier tilt to compare with, so it adds no turn.
    if (tilt_known) {
        rotation += wrapped(m.tilt - last_tilt);
    }
    tilt_known = true;
    last_tilt = m.tilt;
    // Both directions or neither keep the last facing. This reads what earlier steps held, and the
    // measurements above are already taken, so a new hold line changes forward only two calls
    // later.
    if (held.left != held.right) {
        facing = held.left ? -1.0f : 1.0f;
    }

    // The lines, until one takes this step.
    std::optional<Press> tap;
    // Lines that take no time return true, so a hold, a caption and a record can all happen in one
    // step. A tap or an unfinished wait returns false and ends the step.
    while (position < lines.size() && !tap) {
        const Line &line = lines[position];
        const bool go_on =
            std::visit(Overloaded{
                           [&](const Hold &hold) {
                               // Replaces the whole set: hold left followed by hold up leaves only
                               // up.
                               held = hold.held;
                               ++position;
                               return true;
                           },
                           [&](const Release &) {
                               held = Held{};
                               ++position;
                               return true;
                           },
                           [&](const Press &press) {
                               tap = press;
                               // Rotated conditions count the turn from here; the turn measured in
                               // this step is dropped as well.
                               rotation = 0.0f;
                               ++position;
                               return false;
                           },
                           [&](const Wait &wait) {
                               // Loads the count on the first visit only. A wait of 0.05 seconds
                               // is 3 steps: three calls return false and the fourth goes straight
                               // on to the next line. A wait of 0 takes no step.
                               if (!waiting) {
                                   waiting = true;
                                   steps_left = wait_steps(wait.seconds);
                               }
                               if (steps_left > 0) {
                                   --steps_left;
                                   return false;
                               }
                               waiting = false;
                               ++position;
                               return true;
                           },
                           [&](const WaitUntil &until) {
                               if (!waiting) {
                                   waiting = true;
                                   until_start = elapsed;
                               }
                               // Tested before the timeout and already on the first visit, so a
                               // condition that holds at once costs no step and one met in the
                               // last moment is no error.
                               if (met(until.condition, m)) {
                                   waiting = false;
                                   ++position;
                                   return true;
                               }
                               // The line stays current after the error; stopping is up to the
                               // caller, which reads error.
                               if (elapsed - until_start > until.timeout) {
                                   error = fmt::format("{} timed out after {} seconds waiting for {}",
                                                       fmt::format("step at line {}", line.line),
                                                       until.timeout, debug_form(until.condition));
                               }
                               return false;
                           },
                           [&](const Caption &shown) {
                               if (shown.text) {
                                   // Stamped with the player's clock, from which the caller works
                                   // out the caption's age.
                                   caption = ShownCaption{*shown.text, elapsed};
                               } else {
                                   caption.reset();
                               }
                               ++position;
                               return true;
                           },
                           [&](const StartRecording &) {
                               recording = true;
                               ++position;
                               return true;
                           },
                       },
                       line.step);
        if (!go_on) {
            break;
        }
    }
    // Updated after the lines, since Apex needs the previous step's value while they run. The
    // clock also moves only now, so all lines of one step share the same time.
    previous_up_speed = m.up_speed;
    elapsed += step_seconds;

    // The directions held now against the last step's, then the tapped button for this step alone.
    const Held extra = tap ? tap->held : Held{};
    // Directions given with a tap join the held ones for this step only. For "tap jump left" with
    // nothing held, left is pressed now and released in the next step.
    const Held now{held.left || extra.left, held.right || extra.right, held.up || extra.up,
                   held.down || extra.down, held.turn || extra.turn};
    // Pressed and released mark changes only; a direction that stays held has just its held flag
    // set.
    const auto direction = [&](Action action, bool is, bool was) {
        auto &state = out[action];
        state.held = is;
        state.pressed = is && !was;
        state.released = was && !is;
    };
    direction(Action::Left, now.left, previous.left);
    direction(Action::Right, now.right, previous.right);
    direction(Action::Up, now.up, previous.up);
    direction(Action::Down, now.down, previous.down);
    direction(Action::Turn, now.turn, previous.turn);
    previous = now;
    // Must follow the directions, because a turn tap shares its action with a held turn: it has to
    // register as a new press even when turn is already down.
    if (tap) {
        auto &state = out[action_of(tap->button)];
        state.held = true;
        state.pressed = true;
        state.released = false;
    }
    return out;
}

} // namespace zoomfray::demo::showcase
