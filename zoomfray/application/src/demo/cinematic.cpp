// The cinematic camera's moments: which events make one, how strong it is at its age, which one is
// shown, the slowed time around it and the clock that ages it.
#include <zoomfray/demo/cinematic.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/demo/clock.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::demo::cinematic {

namespace {

namespace battle = zoomfray::versus::battle;
using battle::MatchEvent;

constexpr float strong_hit = 0.9f;       // the least attack strength of a Hit moment
constexpr float rise = 0.25f;            // seconds a moment takes to rise
constexpr float moment_length = 1.6f;    // seconds a moment is shown
constexpr float fade = 0.45f;            // seconds of its fade-out at the end
constexpr float takeover_age = 0.25f;    // the most age a stronger moment takes over
constexpr float cooldown_length = 1.2f;  // seconds without moments after one ends
constexpr float slowest = 0.7f;          // time loses this share at a moment's peak
constexpr float default_fraction = 0.3f; // a fighter's share of the view height without a framing

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::optional<Vector> fighter_at(const battle::Match &match, std::uint64_t fighter) {
    if (fighter >= match.fighters.size()) {
        return std::nullopt;
    }
    return match.fighters[fighter].character.state.movement.transform.position;
}

} // namespace

Cinematic Cinematic::of(const std::optional<scenario::Framing> &frame, float length) {
    Cinematic c;
    c.length = length;
    c.fraction = default_fraction;
    if (frame && frame->kind == scenario::Framing::Kind::All) {
        c.mode = 1;
    } else if (frame) {
        c.fraction = frame->fraction;
    }
    return c;
}

std::optional<Found> moment_of(const MatchEvent &event, const battle::Match &match) {
    if (const auto *hit = event.get<MatchEvent::Hit>()) {
        if (hit->strength >= strong_hit) {
            return Found{Moment::Hit, hit->position};
        }
    } else if (const auto *impact = event.get<MatchEvent::Impact>()) {
        return Found{Moment::Knockback, impact->position};
    } else if (const auto *form = event.get<MatchEvent::Transform>()) {
        if (const auto at = fighter_at(match, form->fighter)) {
            return Found{Moment::Form, *at};
        }
    } else if (const auto *out = event.get<MatchEvent::KnockOut>()) {
        if (out->credited) {
            if (const auto at = fighter_at(match, out->by)) {
                return Found{Moment::KnockOut, *at};
            }
        }
    }
    return std::nullopt;
}

float intensity(float age) {
    const float in = std::isnan(age) ? 0.0f : clamp01(age / rise);
    const float hold_end = moment_length - fade;
    const float fade_length = moment_length - hold_end;
    const float out = 1.0f - clamp01((age - hold_end) / fade_length);
    return ui::transition::motion::ease_in_out(clamp01(std::min(in, out)));
}

float Cinematic::time_scale() const {
    return moment ? 1.0f - slowest * intensity(moment->age) : 1.0f;
}

void Cinematic::observe(std::span<const MatchEvent> events, const battle::Match &match) {
    if (cooldown > 0.0f) {
        return;
    }
    std::optional<Found> best;
    for (const MatchEvent &event : events) {
        const auto found = moment_of(event, match);
        if (found && (!best || found->kind >= best->kind)) {
            best = found;
        }
    }
    if (!best || (moment && moment->kind >= best->kind)) {
        return;
    }
    const float age = moment ? std::min(moment->age, takeover_age) : 0.0f;
    moment = Shown{best->kind, best->position, age};
}

void Cinematic::tick() {
    elapsed += director::step_length;
    cooldown = std::max(cooldown - director::step_length, 0.0f);
    if (moment) {
        moment->age += director::step_length;
        if (moment->age >= moment_length) {
            moment.reset();
            cooldown = cooldown_length;
        }
    }
}

} // namespace zoomfray::demo::cinematic
