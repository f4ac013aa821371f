// The transformation: started from a full meter, burst out (with "dorianvale"'s cure and shock wave),
// timed and reverted; and the meter's per-step gains.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/launch.hpp>

namespace zoomfray::versus::battle {

using combat::frame::Frame;
using normwise::dot;

namespace {

constexpr float generic_time = 6.0f; // seconds of the generic transformation
constexpr float own_time = 10.0f;    // seconds of a fighter's own transformation
constexpr float burst_slow = 0.3f;
constexpr float fast_speed = 192.0f; // faster than this charges the meter
constexpr float fast_gain = 4.0f;    // charge per second of moving fast

// The shock wave of "dorianvale"'s transformation.
constexpr std::string_view wave_fighter = "dorianvale";
// Taken off the accumulated damage and stopped at zero: 50 becomes 15, 20 becomes 0.
constexpr float wave_cure = 35.0f;
constexpr float wave_reach = 72.0f;
constexpr float wave_forward = 260.0f;
constexpr float wave_rise = 160.0f;
constexpr float wave_stun = 0.3f;

} // namespace

// Spends the whole charge and switches to form 1. It returns false, changing nothing, for a bad
// index, a fighter already transformed or a charge below full. The burst's effects are not applied
// here.
bool Match::transform(std::size_t j) {
    if (j >= fighters.size()) {
        return false;
    }
    Fighter &f = fighters[j];
    meter::Meter &m = f.meter;
    if (m.transformed || !(m.charge >= meter::full_charge)) {
        return false;
    }
    m.charge = 0.0f;
    m.transformed = true;
    // Both start equal, but run_meter counts down only left, so length keeps the full duration.
    m.left = m.length = f.generic_form ? generic_time : own_time;
    f.attack.reset();
    f.character.set_form(1);
    return true;
}

// Each fighter's burst slows the match and records an event; the cure and the wave belong to one
// fighter id only.
void Match::burst(std::size_t j) {
    if (j >= fighters.size()) {
        return;
    }
    Fighter &f = fighters[j];
    if (f.id == wave_fighter) {
        f.damage = std::max(f.damage - wave_cure, 0.0f);
        const Frame frame = Frame::of(f.character);
        const Vector centre = f.hurtbox().center;
        for (std::size_t i = 0; i < fighters.size(); ++i) {
            Fighter &v = fighters[i];
            // Teammates, other layers and fighters who are away, invulnerable or dodging are left
            // untouched by the wave.
            if (i == j || v.team == f.team || v.character.state.layer != f.character.state.layer ||
                v.standing.away() || v.invulnerable > 0.0f || v.dodge > 0.0f) {
                continue;
            }
            const Vector offset = v.hurtbox().center - centre;
            if (!(std::sqrt(dot(offset, offset)) <= wave_reach)) {
                continue;
            }
            // The sign pushes a victim away from the centre along the forward axis; one exactly
            // level with it goes forward.
            const float c = dot(offset, frame.forward) >= 0.0f ? wave_forward : -wave_forward;
            // Heavier fighters fly less: weight 2 halves the launch to 130 along and 80 up. The
            // floor of 0.1 bounds the speed for tiny or zero weights.
            combat::launch(v.character,
                           (frame.forward * c + frame.rise * wave_rise) / std::max(v.weight, 0.1f));
            v.character.trigger_hurt();
            // Taking the maximum keeps a longer stun already running from being cut short.
            v.stun = std::max(v.stun, wave_stun);
            v.lose_action_state();
            v.last_hitter = j;
            v.since_hit = 0.0f;
        }
    }
    slow_motion = std::max(slow_motion, burst_slow);
    events.push_back(MatchEvent::Transform{j, f.generic_form});
}

// While transformed, the time left runs down and the charge earns nothing from speed; otherwise
// moving faster than 192 adds 4 per second, so half a second gives 2.
void Match::run_meter(std::size_t j, float q) {
    if (j >= fighters.size()) {
        return;
    }
    Fighter &f = fighters[j];
    f.meter.run_down(q);
    if (f.meter.transformed) {
        f.meter.left -= q;
        if (!(f.meter.left > 0.0f)) {
            revert(j);
        }
    } else {
        const Vector v = f.character.state.movement.movement.velocity;
        if (std::sqrt(dot(v, v)) > fast_speed) {
            f.meter.gain(fast_gain * q);
        }
    }
}

// Does nothing unless the fighter is transformed, so a repeated call adds no second event.
void Match::revert(std::size_t j) {
    if (j >= fighters.size() || !fighters[j].meter.transformed) {
        return;
    }
    fighters[j].meter.transformed = false;
    fighters[j].character.set_form(0);
    events.push_back(MatchEvent::Revert{j});
}

} // namespace zoomfray::versus::battle
