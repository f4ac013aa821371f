// The CPU player's step: tumble flips, state timers, recovery, charging, decisions, the shaping of the
// chosen input, threats, dodges and the every-other-step presses.
#include <algorithm>
#include <cmath>
#include <tallyn/saturate.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/versus/arena.hpp>
#include <zoomfray/versus/bot.hpp>

namespace zoomfray::versus::bot {

namespace {

using battle::Fighter;
using battle::Match;
using device::Level;
using input::Action;
using quadrel::vector::Vector;

// Stands in for zero in divisions and length tests.
constexpr float tiny = 1.1920929e-7f;

constexpr Mask left_bit = device::mask_of(Action::Left);
constexpr Mask right_bit = device::mask_of(Action::Right);
constexpr Mask up_bit = device::mask_of(Action::Up);
constexpr Mask down_bit = device::mask_of(Action::Down);
constexpr Mask jump_bit = device::mask_of(Action::Jump);
constexpr Mask flip_bit = device::mask_of(Action::Flip);
constexpr Mask punch_bit = device::mask_of(Action::Punch);
constexpr Mask kick_bit = device::mask_of(Action::Kick);
constexpr Mask special_bit = device::mask_of(Action::Special);

// The chances are percentages for Bot::roll; interval, delay and limit count steps.
struct Params {
    std::uint32_t interval;
    std::uint32_t dodge_chance;
    std::uint32_t dodge_delay;
    std::uint32_t attack_chance;
    std::uint32_t hop_chance;
    std::uint32_t charge_chance;
    std::uint32_t run_up_limit;
    std::uint32_t run_up_chance;
};

// Easy has zero chances for dodges, charges and run-ups, and the code also gates these on the bot
// being above Easy. A level outside the enumerators gets the Normal values.
constexpr Params params_of(Level level) {
    switch (level) {
    case Level::Easy:
        return {24, 0, 0, 35, 4, 0, 0, 0};
    case Level::Hard:
        return {5, 50, 3, 90, 8, 8, 160, 10};
    case Level::Normal:
    default:
        return {12, 20, 8, 65, 6, 3, 120, 4};
    }
}

constexpr std::uint32_t press_steps = 288;
constexpr std::uint32_t charge_steps = 80;
constexpr std::uint32_t episode_cooldown = 96;
constexpr float tumble_speed_limit = 1200.0f;
constexpr float upright = 0.7f;
constexpr float recovery_low = 32.0f;
constexpr float recovery_up = 16.0f;
constexpr float middle_tolerance = 2.0f;
constexpr float charge_near = 84.0f;
constexpr float charge_far = 252.0f;
constexpr float charge_height = 48.0f;
// With less room than this between the target and the edge behind it, charge and run-up chances
// double and kicks are preferred to punches.
constexpr float near_edge = 384.0f;
constexpr float run_up_margin = 32.0f;
constexpr float run_up_room = 128.0f;
constexpr float close_x = 28.0f;
constexpr float close_y = 24.0f;
constexpr float spike_x = 28.0f;
constexpr float spike_below_min = 24.0f;
constexpr float spike_below_max = 96.0f;
constexpr float rush_speed = 320.0f;
constexpr float rush_height = 36.0f;
constexpr float rush_reach = 28.0f;
constexpr float rush_reach_per_speed = 0.15f;
constexpr float launcher_height = 12.0f;
constexpr float approach_jump_height = 32.0f;
constexpr float walk_edge = 16.0f;
constexpr float threat_x = 70.0f;
constexpr float threat_y = 72.0f;
constexpr float release_x = 42.0f;
constexpr float release_y = 48.0f;
constexpr float release_hold = 0.2f;
constexpr float release_share = 0.3f;

// A target at the same x counts as being to the right, so a direction is always pressed. y grows
// downward in this file: a negative dy means the target is above.
Mask toward(float dx) {
    return dx >= 0.0f ? right_bit : left_bit;
}
Mask away(float dx) {
    return dx <= 0.0f ? right_bit : left_bit;
}
// Toward the middle m = mid − x, nothing within the tolerance.
Mask to_middle(float m) {
    return std::fabs(m) < middle_tolerance ? Mask{0} : (m >= 0.0f ? right_bit : left_bit);
}

Vector position(const Fighter &f) {
    return f.character.state.movement.transform.position;
}
Vector velocity(const Fighter &f) {
    return f.character.state.movement.movement.velocity;
}
// The first body point is free, or there are none.
bool airborne(const Fighter &f) {
    const auto &points = f.character.state.points;
    return points.empty() || points[0].is_free();
}
bool stunned(const Fighter &f) {
    return f.stun > 0.0f;
}

struct Stage {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
};

// Falls back from the layer's extent to the first respawn point, then to zeros. A respawn point
// gives a stage of no width, so any x other than its own counts as off the stage.
Stage stage_of(const Match &match, const Fighter &f) {
    if (const auto e = arena::Extent::of(match.world, f.character.state.layer)) {
        return {e->left, e->right, e->top};
    }
    if (!match.arena.respawns.empty()) {
        const Vector p = match.arena.respawns.front().position;
        return {p.x, p.x, p.y};
    }
    return {};
}

// Back to idle at once, with the cooldown before another charge, run-up or down special.
void end_episode(Bot &bot) {
    // A zero wait lets the bot decide again at the next chance instead of sitting out the
    // interval.
    bot.wait = 0;
    bot.cooldown = episode_cooldown;
    bot.state = BotState::Idle;
    bot.state_steps = 0;
}

// A decision: the target, then a charge, a down special, a rush kick, the close-range choice or the
// approach, in that order of precedence.
void decide(Bot &bot, const Match &match, std::size_t index, const Stage &s) {
    const Params p = params_of(bot.level);
    const bool skilled = bot.level != Level::Easy;
    const Fighter &f = match.fighters[index];
    const Vector at = position(f);
    // Set first, so a branch that wants a quicker new decision overwrites it with 0. With an
    // interval of 12 the choice is held for 12 further steps and replaced on the 13th.
    bot.wait = p.interval;
    const auto target = nearest(match, index);
    if (!target) {
        bot.held = to_middle((s.left + s.right) / 2.0f - at.x);
        return;
    }
    // A run-up ignores the target until the edge is within the margin. It then becomes a press and
    // falls through, so this same decision already picks the approach or attack.
    if (bot.state == BotState::RunUp) {
        if ((bot.run_left && at.x - s.left < run_up_margin) ||
            (!bot.run_left && s.right - at.x < run_up_margin)) {
            bot.state = BotState::Press;
            bot.state_steps = press_steps;
        } else {
            bot.held = bot.run_left ? left_bit : right_bit;
            return;
        }
    }
    const Fighter &t = match.fighters[*target];
    const Vector tp = position(t);
    const float dx = tp.x - at.x;
    const float dy = tp.y - at.y;
    // Speed toward the target: with the target to the left and a velocity of -100 this is 100.
    // Negative means moving apart.
    const float approach = dx < 0.0f ? -velocity(f).x : velocity(f).x;
    // The room is measured behind the target as seen from the bot, which is where a hit would send
    // it.
    const float room = dx >= 0.0f ? s.right - tp.x : tp.x - s.left;
    const std::uint32_t edge_factor = room < near_edge ? 2 : 1;
    const float adx = std::fabs(dx);
    const float ady = std::fabs(dy);

    // The roll comes last, so a random number is drawn only when everything else allows a charge.
    // Near the edge Hard's 8 percent becomes 16.
    if (skilled && bot.state == BotState::Idle && bot.cooldown == 0 && !stunned(t) && adx >= charge_near &&
        adx < charge_far && ady < charge_height && bot.roll(p.charge_chance * edge_factor)) {
        bot.state = BotState::Charge;
        bot.state_steps = charge_steps;
        bot.wait = 0;
        bot.held = static_cast<Mask>(special_bit | toward(dx));
        return;
    }
    // The down special needs the target beneath, between 24 and 96 units lower. The cooldown stops
    // it from being chosen again on the next step.
    if (airborne(f) && bot.cooldown == 0 && !stunned(t) && adx < spike_x && dy >= spike_below_min &&
        dy < spike_below_max && bot.roll(p.attack_chance)) {
        bot.held = static_cast<Mask>(down_bit | special_bit);
        bot.wait = 0;
        bot.cooldown = episode_cooldown;
        return;
    }
    // The faster the bot closes in, the earlier it kicks: at 320 the reach is 320 * 0.15 + 28 = 76
    // units. No cooldown is required here, but one is started.
    if (skilled && ady < rush_height && approach >= rush_speed &&
        adx < std::max(approach, 0.0f) * rush_reach_per_speed + rush_reach) {
        bot.held = static_cast<Mask>(kick_bit | toward(dx));
        bot.wait = 0;
        bot.cooldown = episode_cooldown;
        bot.state = BotState::Idle;
        bot.state_steps = 0;
        return;
    }
    if (adx < close_x && ady < close_y) {
        // Rolls are chained, so later odds apply to what is left. On Hard 90 percent attack, then
        // 30 percent of the remaining 10 jump away, which is 3 in 100, and 7 stand still.
        const auto attack_roll = [&] {
            if (bot.roll(p.attack_chance)) {
                Mask move = 0;
                // A target more than 12 units above gets the upward punch; otherwise the choice is
                // kick or punch, evenly or 75 to 25 near the edge.
                if (dy < -launcher_height) {
                    move = static_cast<Mask>(up_bit | punch_bit);
                } else {
                    move = bot.roll(edge_factor == 2 ? 75 : 50) ? kick_bit : punch_bit;
                }
                bot.held = static_cast<Mask>(toward(dx) | move);
            } else if (bot.roll(30)) {
                bot.held = static_cast<Mask>(jump_bit | away(dx));
            } else {
                bot.held = 0;
            }
        };
        if (bot.state == BotState::Press) {
            // The press has reached its target. Ending it before the attack roll starts the
            // cooldown and returns the bot to idle, while the roll still fills the input for this
            // step.
            end_episode(bot);
            attack_roll();
        } else if (skilled && bot.state == BotState::Idle && bot.cooldown == 0 && !stunned(t) &&
                   approach < rush_speed) {
            std::optional<Mask> run;
            if (bot.roll(p.run_up_chance * edge_factor)) {
                // An empty result, for lack of room on both sides, leaves the state idle, and the
                // bot attacks instead.
                run = bot.start_run_up(at.x, s.left, s.right, dx, p.run_up_limit);
            }
            if (run) {
                bot.held = *run;
            } else {
                attack_roll();
            }
        } else {
            attack_roll();
        }
        return;
    }
    const Mask walk = adx < middle_tolerance ? Mask{0} : toward(dx);
    // Without body points airborne is true, so the approach jump is ruled out twice over.
    const bool high = dy < -approach_jump_height && !f.character.state.points.empty();
    const bool grounded = !airborne(f);
    if (bot.state == BotState::Press) {
        // A press jumps only for a target well above; the random hops belong to idle.
        bot.held = static_cast<Mask>(walk | (high && grounded ? jump_bit : 0));
    } else if (bot.state == BotState::Idle) {
        Mask jump = 0;
        if (high && grounded) {
            jump = jump_bit;
        } else if (bot.roll(p.hop_chance)) {
            jump = jump_bit;
        }
        const float ahead = walk == left_bit ? at.x - s.left : s.right - at.x;
        // Stops short of the edge when the target is beyond the stage, so the chase does not lead
        // the bot off it.
        if (ahead < walk_edge && (tp.x < s.left || tp.x > s.right)) {
            bot.held = 0;
        } else {
            bot.held = static_cast<Mask>(walk | jump);
        }
    }
}

// Flung slowly with the body turned more than a little away from against gravity.
bool upside_down(const Match &match, const Fighter &f) {
    // The negated comparison leaves out flights at or above the limit, and speeds that are not a
    // number.
    if (!f.flung || !(f.flung->speed < tumble_speed_limit)) {
        return false;
    }
    const Vector g = match.world.gravity_at(position(f));
    const float gl = std::hypot(g.x, g.y);
    const Vector against = gl > tiny ? Vector{-g.x / gl, -g.y / gl} : Vector{0.0f, -1.0f};
    const Vector up = f.character.body_up();
    // The dot product is the cosine of the tilt when body_up has unit length, so 0.7 allows about
    // 45 degrees before the bot starts to flip.
    return up.x * against.x + up.y * against.y < upright;
}

// One step of the state's counter: a run-up turns into a press, a press or a charge ends its episode;
// true while the charge goes on.
bool count_down_state(Bot &bot) {
    switch (bot.state) {
    case BotState::RunUp:
        if (bot.state_steps > 1) {
            --bot.state_steps;
        } else {
            // Clearing the wait lets think reach a decision in this same step, so the turn toward
            // the target is not delayed.
            bot.wait = 0;
            bot.state = BotState::Press;
            bot.state_steps = press_steps;
        }
        return false;
    case BotState::Press:
        if (bot.state_steps > 1) {
            --bot.state_steps;
        } else {
            end_episode(bot);
        }
        return false;
    case BotState::Charge:
        // Counters of 1 and 0 both end the episode, so an unsigned counter never wraps below zero.
        if (bot.state_steps > 1) {
            --bot.state_steps;
            return true;
        }
        end_episode(bot);
        return false;
    case BotState::Idle:
        break;
    }
    return false;
}

// Off the stage and low: jump toward the middle while rising with an air dash left, Up when very low.
void recover(Bot &bot, const Fighter &f, const Stage &s) {
    const Vector at = position(f);
    // Recovery abandons a charge, press or run-up without starting the cooldown.
    bot.state = BotState::Idle;
    bot.state_steps = 0;
    const Mask recovery = static_cast<Mask>(jump_bit | to_middle((s.left + s.right) / 2.0f - at.x));
    // Jump is pressed only with dash budget left, no dash running and a positive y velocity, which
    // is downward motion. Otherwise the input is released.
    if (f.character.dash_budget() == 0 || !(velocity(f).y > 0.0f) || f.character.state.dash.active) {
        bot.held = 0;
    } else {
        // With the top at 400, recovery starts below y 368 and Up is added below 384.
        bot.held = static_cast<Mask>(recovery | (at.y > s.top - recovery_up ? up_bit : 0));
    }
}

// Holds the special toward the target; lets go when it is full, close enough with enough of it, or
// either fighter is stunned.
void keep_charging(Bot &bot, const Match &match, std::size_t index) {
    const auto target = nearest(match, index);
    if (!target) {
        end_episode(bot);
        bot.held = 0;
        return;
    }
    const Fighter &f = match.fighters[index];
    const Fighter &t = match.fighters[*target];
    const float dx = position(t).x - position(f).x;
    const float dy = position(t).y - position(f).y;
    const float hold = f.hold;
    const float full = f.special.charge_time;
    // The share is measured past the minimum hold: with a charge time of 1.0 the hold must exceed
    // 0.2 + 0.3 * 0.8 = 0.44. The tiny floor covers charge times at or under the minimum.
    const bool close_release = std::fabs(dx) < release_x && hold >= release_hold &&
                               (hold - release_hold) / std::max(full - release_hold, tiny) > release_share &&
                               std::fabs(dy) < release_y;
    if (hold >= full || close_release || stunned(f) || stunned(t)) {
        end_episode(bot);
        // Dropping the special bit is what lets the charge go, so the whole input is cleared.
        bot.held = 0;
    } else {
        bot.held = static_cast<Mask>(special_bit | toward(dx));
    }
}

// A dodge planned when an opponent's attack first comes near, jumped toward it after the delay; the
// input with the dodge jump in place of the chosen one.
Mask dodged(Bot &bot, const Match &match, std::size_t index, const Params &p, bool skilled, Mask u) {
    const auto opponent = nearest(match, index);
    if (!opponent) {
        return u;
    }
    const Fighter &f = match.fighters[index];
    const Fighter &t = match.fighters[*opponent];
    const float dx = position(t).x - position(f).x;
    const float dy = position(t).y - position(f).y;
    // An attack in phase 2 is not treated as a threat, so reaching that phase also clears the seen
    // flag below.
    const bool threat =
        t.attack && std::fabs(dx) <= threat_x && std::fabs(dy) <= threat_y && t.attack->phase != 2;
    if (!threat) {
        bot.threat_seen = false;
    } else if (!bot.threat_seen) {
        // The flag allows one roll per threat. Without it a nearby attack would be rolled for on
        // each step, and a dodge would become almost certain.
        bot.threat_seen = true;
        if (ready_to_jump(f) && skilled && bot.roll(p.dodge_chance)) {
            bot.dodging = true;
            bot.dodge_wait = p.dodge_delay;
        }
    }
    if (bot.dodging) {
        // The countdown starts in the step that planned the dodge: a delay of 3 uses up three
        // steps and jumps on the fourth.
        if (bot.dodge_wait > 0) {
            --bot.dodge_wait;
        } else {
            u = static_cast<Mask>(jump_bit | toward(dx));
            // A bot still on the ground tries again after two more steps, which leaves time for
            // Jump to be released between presses. Once airborne, the dodge is over.
            bot.dodge_wait = 2;
            bot.dodging = !airborne(f);
        }
    }
    return u;
}

} // namespace

Bot::Bot(std::uint32_t rng, Level level) : rng(rng), level(level) {}

// Advances a xorshift state and compares its remainder by 100, so 0 never succeeds and 100 always
// does. A zero state would stay zero for good, so the seed must be nonzero.
bool Bot::roll(std::uint32_t percent) {
    std::uint32_t x = rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng = x;
    return x % 100 < percent;
}

// Prefers to run away from the target and tries the other side when fewer than 128 units are free
// there. On failure no member is changed.
std::optional<Mask> Bot::start_run_up(float x, float left, float right, float dx, std::uint32_t limit) {
    bool go_left = dx >= 0.0f;
    float room = go_left ? x - left : right - x;
    if (!(room >= run_up_room)) {
        go_left = !go_left;
        room = go_left ? x - left : right - x;
        if (!(room >= run_up_room)) {
            return std::nullopt;
        }
    }
    state = BotState::RunUp;
    run_left = go_left;
    // Half the room in steps, held between 8 and the limit: 200 units give 100 steps, while 400 on
    // Hard are cut to 160.
    state_steps = std::max(std::min(tallyn::saturating_cast<std::uint32_t>(room / 2.0f), limit), 8u);
    return go_left ? left_bit : right_bit;
}

// To be called once per step, since each call moves the timers, the random state and the last
// input. The order is flip, timers, one source for the held input, shaping, dodge, then the press
// filter.
Mask Bot::think(const Match &match, std::size_t index) {
    if (index >= match.fighters.size()) {
        return 0;
    }
    const Fighter &f = match.fighters[index];
    const bool playing = std::holds_alternative<battle::Stage::Fight>(match.stage.value) ||
                         std::holds_alternative<battle::Stage::SuddenDeath>(match.stage.value);
    // Outside play the episode and dodge are dropped, while wait, cooldown and the held input stay
    // as they were.
    if (!playing || f.standing.away()) {
        last = 0;
        state = BotState::Idle;
        state_steps = 0;
        dodging = false;
        return 0;
    }
    const Params p = params_of(level);
    const bool skilled = level != Level::Easy;
    const Vector at = position(f);

    // Upside down in a tumble: mash Flip.
    if (skilled && upside_down(match, f)) {
        // Flip is pressed on alternate steps so that each press is a new one. Returning here
        // freezes the cooldown, episode and wait counters during the tumble.
        const Mask out = (last & flip_bit) ? Mask{0} : flip_bit;
        last = out;
        return out;
    }

    if (cooldown > 0) {
        --cooldown;
    }
    // Must run before the choice below, because it can end a charge or clear the wait that the
    // choice depends on.
    const bool charging = count_down_state(*this);

    const Stage s = stage_of(match, f);
    const bool off = at.x < s.left || at.x > s.right;
    const bool low = at.y > s.top - recovery_low;
    // Recovery outranks a charge, a charge outranks waiting, and a decision is made only when
    // nothing else claims the step.
    if (skilled && off && low) {
        recover(*this, f, s);
    } else if (charging) {
        keep_charging(*this, match, index);
    } else if (wait != 0) {
        --wait;
    } else {
        decide(*this, match, index, s);
    }

    // Shape the chosen input.
    Mask u = (f.follow_up && skilled) ? static_cast<Mask>(punch_bit | kick_bit) : held;
    // In the air Jump is removed unless the bot is recovering. The dodge is applied after this, so
    // its jump can still get through.
    if (airborne(f) && !(off && low)) {
        u = static_cast<Mask>(u & ~jump_bit);
    }
    // Down on the ground is kept only together with Special.
    if (!airborne(f) && !(u & special_bit)) {
        u = static_cast<Mask>(u & ~down_bit);
    }

    // Threats and dodges.
    u = dodged(*this, match, index, p, skilled, u);

    // Jump, Punch and Kick are pressed at most every other step.
    for (const Mask b : {jump_bit, punch_bit, kick_bit}) {
        // Compares with what was actually sent, so a button held throughout comes out as on, off,
        // on. Directions and Special pass unfiltered, which lets a charge stay held.
        if (last & b) {
            u = static_cast<Mask>(u & ~b);
        }
    }
    last = u;
    return u;
}

bool ready_to_jump(const Fighter &fighter) {
    return !fighter.standing.away() && !(fighter.stun > 0.0f) && !(fighter.dodge_cooldown > 0.0f) &&
           fighter.character.dash_budget() != 0;
}

// Measures horizontal plus vertical distance, so an offset of 30 and 40 counts as 70. On a tie the
// lower index wins; with no fighting or hovering opponent on the same layer the result is empty.
std::optional<std::size_t> nearest(const Match &match, std::size_t index) {
    if (index >= match.fighters.size()) {
        return std::nullopt;
    }
    const Fighter &me = match.fighters[index];
    const Vector at = position(me);
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        const Fighter &o = match.fighters[i];
        if (i == index || !(o.standing.fighting() || o.standing.hovering()) || o.team == me.team ||
            o.character.state.layer != me.character.state.layer) {
            continue;
        }
        const Vector q = position(o);
        const float d = std::fabs(q.x - at.x) + std::fabs(q.y - at.y);
        if (!best || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

Bots Bots::for_match(const Match &match, std::uint32_t seed) {
    Bots out;
    out.bots.reserve(match.fighters.size());
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        const device::Device &control = match.fighters[i].control;
        if (control.kind != device::Device::Kind::Computer) {
            // Fighters without a bot still take a slot, so that bot and fighter indices match in
            // inputs.
            out.bots.emplace_back(std::nullopt);
            continue;
        }
        // Setting the lowest bit keeps the state nonzero, as Bot::roll needs. Equal seeds and
        // line-ups give equal starting states.
        const std::uint32_t state = (seed * 2654435769u + static_cast<std::uint32_t>(i) + 1u) | 1u;
        out.bots.emplace_back(Bot(state, control.level().value_or(Level::Normal)));
    }
    return out;
}

// Bots fill their own slots and the others copy the device input at the same index. A slot with
// neither stays 0, and devices beyond the bot list are ignored.
std::vector<Mask> Bots::inputs(const Match &match, std::span<const Mask> devices) {
    std::vector<Mask> out(bots.size(), 0);
    for (std::size_t i = 0; i < bots.size(); ++i) {
        if (bots[i]) {
            out[i] = bots[i]->think(match, i);
        } else if (i < devices.size()) {
            out[i] = devices[i];
        }
    }
    return out;
}

} // namespace zoomfray::versus::bot
