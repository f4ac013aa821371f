// The fighters' part of a match frame: each fighter's input, charge, chase, timers and movement, what
// the movement met, and the attack it plays; then body collision.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/launch.hpp>
#include <zoomfray/versus/battle/impact.hpp>
#include <zoomfray/versus/battle/mechanics.hpp>

namespace zoomfray::versus::battle {

using device::mask_of;
using input::Action;

namespace {

constexpr float slow_factor = 0.05f;         // of the frame time simulated during slow motion
constexpr float momentum_decay = 2925.7144f; // pixels per second lost each second (768 lasts 0.2625 s)
constexpr float dodge_rest = 0.8f;
constexpr float recover_limit = 1200.0f; // flung faster than this, Flip does not recover

constexpr std::uint16_t bits(std::initializer_list<Action> actions) {
    std::uint16_t mask = 0;
    for (const Action a : actions) {
        mask = static_cast<std::uint16_t>(mask | mask_of(a));
    }
    return mask;
}

constexpr std::uint16_t flip_bit = bits({Action::Flip});
constexpr std::uint16_t special_bit = bits({Action::Special});
constexpr std::uint16_t strike_bits = bits({Action::Punch, Action::Kick});
constexpr std::uint16_t directions = bits({Action::Left, Action::Right, Action::Up, Action::Down});
constexpr std::uint16_t sides = bits({Action::Left, Action::Right});
constexpr std::uint16_t chase_blocked = static_cast<std::uint16_t>(directions | bits({Action::Jump}));

float countdown(float value, float q) {
    return std::max(value - q, 0.0f);
}

// What the character sees of the special on the step it is let go: Special pressed, Up or Down as
// stored while charging, and the stored sides unless the mask holds a side itself.
std::uint16_t released_special(std::uint16_t m, std::uint16_t stored) {
    std::uint16_t out = 0;
    if ((stored & mask_of(Action::Up)) != 0) {
        out = mask_of(Action::Up);
    } else if ((stored & mask_of(Action::Down)) != 0) {
        out = mask_of(Action::Down);
    }
    if ((m & sides) == 0) {
        out = static_cast<std::uint16_t>(out | (stored & sides));
    }
    return static_cast<std::uint16_t>(out | m | special_bit);
}

// The special's charge for one step; m loses what the character must not see.
void charge_special(Fighter &f, std::size_t j, std::uint16_t &m, float q, std::vector<MatchEvent> &events) {
    if (f.stun > 0.0f || !f.standing.fighting() || f.chase) {
        f.hold = 0.0f;
        f.hold_directions = 0;
        return;
    }
    if ((m & special_bit) != 0) {
        const float before = f.hold;
        f.hold += q;
        f.hold_directions = static_cast<std::uint8_t>(m & directions);
        m = static_cast<std::uint16_t>(m & ~(strike_bits | special_bit));
        if (before < f.special.charge_time && f.hold >= f.special.charge_time) {
            events.push_back(MatchEvent::Charged{j});
        }
        return;
    }
    if (f.hold > 0.0f) {
        const float level = charge_level(f);
        const bool full = f.hold >= f.special.charge_time;
        f.full_charge = full;
        f.charge_level = level;
        const std::uint16_t stored = f.hold_directions;
        f.hold = 0.0f;
        f.hold_directions = 0;
        m = released_special(m, stored);
        if (level > 0.0f) {
            events.push_back(MatchEvent::Release{j, level, full});
        }
    }
}

// The moving half of a special lunge as its attack starts.
void lunge(Fighter &f, std::uint8_t key, bool mirrored) {
    const auto *move = f.special.move_of(key);
    const auto *l = move ? std::get_if<combat::special::Lunge>(move) : nullptr;
    if (l == nullptr) {
        return;
    }
    auto &character = f.character;
    if (key == attacks::special_side) {
        if (character.state.dashes_left == 0) {
            return; // the side lunge spends an air dash
        }
        character.state.dashes_left -= 1;
    }
    const combat::frame::Frame frame = combat::frame::Frame::of(character);
    const float forward = mirrored ? -l->forward : l->forward;
    const float vertical = l->vertical;
    auto &velocity = character.state.movement.movement.velocity;
    if (vertical < 0.0f) {
        combat::launch(character, frame.forward * forward - frame.rise * vertical);
    } else if (vertical > 0.0f) {
        velocity = frame.forward * forward - frame.rise * vertical;
    } else {
        velocity = frame.with_forward(velocity, forward);
    }
}

// Follows the animator's attack: a new one is pushed as Attack and starts its lunge. A new one is the
// animator's, not the match's: an attack whose record was dropped while its animation plays on stays
// dropped, since a fresh record (with nobody struck yet) would let the same swing hit again.
void track_attack(Fighter &f, std::size_t j, std::vector<MatchEvent> &events) {
    const auto state = f.character.attack_state();
    if (f.standing.away() || !state || static_cast<std::uint8_t>(state->key) >= attacks::count) {
        f.attack.reset();
        f.swing.reset();
        f.charge_level = 0.0f;
        f.full_charge = false;
        return;
    }
    const auto key = static_cast<std::uint8_t>(state->key);
    const bool mirrored = state->side == side::Side::Left;
    const auto phase = static_cast<std::uint8_t>(state->phase);
    const auto goes_on = [&](std::uint8_t seen_key, float seen_time) {
        return seen_key == key && state->time >= seen_time;
    };
    const bool dropped = !f.attack && f.swing && goes_on(f.swing->key, f.swing->time);
    f.swing = Swing{key, state->time};
    if (dropped) {
        return;
    }
    if (f.attack && goes_on(f.attack->key, f.attack->time)) {
        f.attack->mirrored = mirrored;
        f.attack->phase = phase;
        f.attack->time = state->time;
        return;
    }
    f.attack = AttackTrack{key, mirrored, phase, state->time, {}};
    events.push_back(MatchEvent::Attack{j, key});
    if (attacks::is_special(key)) {
        lunge(f, key, mirrored);
    }
}

} // namespace

void Match::simulate(std::span<const device::PlayerInput> inputs, float dt) {
    slow_motion = std::max(slow_motion - dt, 0.0f);
    const float q = slow_motion > 0.0f ? slow_factor * dt : dt;

    std::array<std::optional<mechanics::Body>, max_fighters> snapshots{};
    const std::size_t n = std::min(fighters.size(), max_fighters);
    for (std::size_t i = 0; i < n; ++i) {
        snapshots[i] = mechanics::body_of(fighters[i]);
    }
    const std::span<const std::optional<mechanics::Body>> bodies(snapshots.data(), n);
    const float ko_speed = impact::ko_impact(stage);
    float splat_slow = 0.0f;
    std::vector<std::size_t> transformed; // this step's transformations, burst after the dosage pass

    for (std::size_t j = 0; j < fighters.size(); ++j) {
        Fighter &f = fighters[j];
        auto &c = f.character;

        // 1. to 4. Input, flight, recovery and stun.
        std::uint16_t m = j < inputs.size() ? inputs[j].mask : std::uint16_t{0};
        const bool flip_pressed = (m & flip_bit) != 0 && (f.raw_input & flip_bit) == 0;
        f.raw_input = m;
        if (f.flung) {
            f.flung->left -= q;
            if (f.flung->left <= 0.0f) {
                f.flung.reset();
                c.state.movement.tumble.reset();
            }
        }
        if (flip_pressed && f.flung && f.standing.fighting() && f.flung->speed < recover_limit) {
            f.flung.reset();
            c.tech(world.gravity_at(c.state.movement.transform.position));
            events.push_back(MatchEvent::Recover{j});
        }
        if (f.stun > 0.0f) {
            m = 0;
        }

        // 5. and 6. The special's charge and the combo press.
        charge_special(f, j, m, q, events);
        const std::uint16_t previous = f.input;
        const bool combo_press = (m & strike_bits) == strike_bits && (previous & strike_bits) != strike_bits;
        f.input = m;

        // 7. to 10. Timers.
        f.invulnerable = countdown(f.invulnerable, q);
        f.dodge = countdown(f.dodge, q);
        f.dodge_cooldown = countdown(f.dodge_cooldown, q);
        f.stun = countdown(f.stun, q);
        if (f.last_hitter) {
            f.since_hit += q;
        }
        f.combo_timer = countdown(f.combo_timer, q);
        if (f.combo_timer == 0.0f) {
            f.combo = 0;
        }
        f.momentum = countdown(f.momentum, momentum_decay * q);
        if (f.follow_up) {
            f.follow_up->left -= q;
        }
        if ((f.follow_up && f.follow_up->left <= 0.0f) || f.standing.away()) {
            f.follow_up.reset();
            f.chase.reset();
        }

        // 11. and 12. A combo press chases the follow-up target, else it may transform.
        if (combo_press && (f.standing.fighting() || f.standing.hovering())) {
            if (mechanics::start_dash(f, bodies, j)) {
                m = static_cast<std::uint16_t>(m & ~strike_bits);
            } else if (transform(j)) {
                transformed.push_back(j);
            }
        }
        mechanics::steer_dash(f, bodies, q);

        // 13. and 14. The character's input, and what it was before its step.
        const std::uint16_t mask = f.chase ? static_cast<std::uint16_t>(m & ~chase_blocked) : m;
        const input::Input in = device::PlayerInput::input(mask, previous);
        const character::MovementMode mode_before = c.mode;
        c.state.steered = f.stun > 0.0f;
        const bool stunned = f.stun > 0.0f;
        const Vector vb = c.state.movement.movement.velocity;
        const std::uint64_t budget_before = c.dash_budget();
        const std::uint32_t jumps_before = c.state.jumps_used;

        // 15. The character's own step by standing.
        if (f.standing.fighting()) {
            const std::size_t layer = c.state.layer;
            if (in[Action::LayerBack].pressed) {
                if (layer != 255) {
                    c.try_switch_layer(world, layer + 1);
                }
            } else if (in[Action::LayerFront].pressed && layer > 0) {
                c.try_switch_layer(world, layer - 1);
            }
            c.update(world, in, q);
        } else if (auto *hover = std::get_if<Standing::Hovering>(&f.standing.value)) {
            if (mask != 0 || hover->left <= 0.0f) {
                f.standing = Standing::Fighting{};
                f.invulnerable = hover_protection;
                c.update(world, in, q);
            } else {
                hover->left -= q;
                f.invulnerable = std::max(f.invulnerable, hover_protection);
                place(c, arena.respawn(j));
                c.animate_only(q);
            }
        }

        // 16. and 17. The local frame and a wall pin.
        const mechanics::Local frame =
            mechanics::Local::against(world.gravity_at(c.state.movement.transform.position));
        mechanics::hold_splat(f, frame, q);

        // 18. Every air dash that starts opens a dodge window, at most once per 0.8 s.
        const bool on_stage = f.standing.fighting() || f.standing.hovering();
        if (c.dash_budget() < budget_before && c.state.dash.active && f.dodge_cooldown <= 0.0f && on_stage) {
            f.dodged = false;
            f.dodge = dodge_window;
            f.dodge_cooldown = dodge_rest;
        }

        // 19. and 20. Surfaces met at speed.
        if (rules.impact_knockouts) {
            impact::land(f, j, ko_speed, events, pending_knockouts);
        }
        if (stunned && f.standing.fighting()) {
            splat_slow = std::max(splat_slow, mechanics::settle(f, j, vb, frame, events));
        }

        // 21. Wall jumps, the jump record, the wall-jump chain and the transformation's clock.
        if (on_stage) {
            const bool wall_jump = mode_before != character::MovementMode::WallJump &&
                                   c.mode == character::MovementMode::WallJump;
            if (wall_jump) {
                f.meter.wall_jumped();
            }
            if (in[Action::Jump].pressed) {
                f.jump_record =
                    JumpRecord{vb, wall_jump || c.state.jumped || c.state.jumps_used > jumps_before};
            } else {
                f.jump_record.reset();
            }
            run_meter(j, q);
        }

        // 22. The attack the animator plays.
        track_attack(f, j, events);
    }

    slow_motion = std::max(slow_motion, splat_slow);
    collide_bodies(q);
    throw_syringes();
    fly_syringes(q);
    pace_dosage(q);
    for (const std::size_t j : transformed) {
        burst(j);
    }
}

} // namespace zoomfray::versus::battle
