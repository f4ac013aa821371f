/*
 * Turns game events into timed visual effects and holds their state between frames. Combat events
 * become bursts and may raise the screen shake, while arrival, checkpoint, respawn and finish are
 * kept in the events list. update then ages bursts and magic and lets the shake die down. Spells,
 * charges and bolts are handed on to the magic member, which keeps its own lists.
 */
#include <zoomfray/fx/fx.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/fx/shape.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::fx {

namespace {

using bursts::BurstKind;
using quadrel::vector::Vector;

constexpr Vector UP{0.0f, -1.0f};

// 0.6 + 0.8 clamp(s, 0, 2), a non-finite strength counting 0.5.
float hit_base(float strength) {
    const float s = std::isfinite(strength) ? strength : 0.5f;
    return std::fma(0.8f, std::clamp(s, 0.0f, 2.0f), 0.6f);
}

// Callers test isfinite first, because std::max hands a NaN in v straight back.
float non_negative(float v) {
    return std::max(v, 0.0f);
}

} // namespace

void Fx::spawn(BurstKind kind, Vector position, Vector direction, float scale) {
    // The seed moves on with each burst, so two bursts of the same kind spawned in one step still
    // get different seeds.
    const std::uint32_t seed = next_seed;
    next_seed += BURST_SEED_STEP;
    // At the cap the oldest burst gives way, as new ones are appended at the back and erasing
    // keeps their order.
    if (bursts.size() >= MAX_BURSTS) {
        bursts.erase(bursts.begin());
    }
    bursts.push_back({position, direction, scale, 0.0f, seed, kind});
}

// Drops what belongs to the previous course. The running time, the burst seed and the events list
// carry on, and magic keeps its casters.
void Fx::arrive() {
    course_time = 0.0f;
    trackers.clear();
    bursts.clear();
    dodging.clear();
    shake = 0.0f;
    magic.clear();
}

void Fx::event(const FxEvent &event) {
    const auto at = [&](BurstKind kind, Vector position) { spawn(kind, position, UP, 1.0f); };
    std::visit(
        [&]<class E>(const E &e) {
            using Ev = FxEvent;
            if constexpr (std::is_same_v<E, Ev::Arrival>) {
                arrive();
                events.push_back(event);
            } else if constexpr (std::is_same_v<E, Ev::Checkpoint> || std::is_same_v<E, Ev::Respawn> ||
                                 std::is_same_v<E, Ev::Finish>) {
                events.push_back(event);
            } else if constexpr (std::is_same_v<E, Ev::CombatHit>) {
                spawn(e.strong ? BurstKind::StrongHit : BurstKind::Hit, e.position, UP,
                      std::clamp(hit_base(e.strength), 0.25f, 3.0f));
            } else if constexpr (std::is_same_v<E, Ev::MatchHit>) {
                float base = hit_base(e.strength);
                // Speed adds up to 40 percent, reached at 512. Strength 1 gives 1.4, and speed 256
                // makes that 1.4 * 1.2 = 1.68. The largest product, 2.2 * 1.4 = 3.08, is what the
                // upper clamp cuts to 3. A non-finite speed leaves the base alone.
                if (std::isfinite(e.speed)) {
                    base *= 1.0f + 0.4f * std::min(non_negative(e.speed) / 512.0f, 1.0f);
                }
                spawn(e.strong ? BurstKind::StrongHit : BurstKind::Hit, e.position, UP,
                      std::clamp(base, 0.25f, 3.0f));
            } else if constexpr (std::is_same_v<E, Ev::Block>) {
                at(BurstKind::Block, e.position);
            } else if constexpr (std::is_same_v<E, Ev::Hurt>) {
                at(BurstKind::Hurt, e.position);
            } else if constexpr (std::is_same_v<E, Ev::Defeat>) {
                at(BurstKind::Defeat, e.position);
            } else if constexpr (std::is_same_v<E, Ev::FinalDefeat>) {
                at(BurstKind::FinalDefeat, e.position);
            } else if constexpr (std::is_same_v<E, Ev::Tumble>) {
                at(BurstKind::Tumble, e.position);
            } else if constexpr (std::is_same_v<E, Ev::FormStart>) {
                at(BurstKind::Form, {e.position.x, e.position.y - 16.0f});
            } else if constexpr (std::is_same_v<E, Ev::ShortFormStart>) {
                at(BurstKind::ShortForm, {e.position.x, e.position.y - 16.0f});
            } else if constexpr (std::is_same_v<E, Ev::Knockback>) {
                // The burst points against the push. A speed of 512 gives scale 0.6 + 0.5 = 1.1
                // and shake 2.
                const Vector n = shape::normalized(e.direction);
                const float base = std::isfinite(e.speed) ? 0.6f + non_negative(e.speed) / 1024.0f : 0.6f;
                spawn(BurstKind::Knockback, e.position, -n, std::clamp(base, 0.25f, 3.0f));
                if (std::isfinite(e.speed)) {
                    // Taking the maximum means that a weak knock can't calm a stronger shake still
                    // under way, and that shakes don't add up.
                    shake = std::max(shake, std::min(non_negative(e.speed) / 256.0f, 9.0f));
                }
            } else if constexpr (std::is_same_v<E, Ev::Slam>) {
                const Vector n = shape::normalized(e.direction);
                // At speed 768 s is 1.8, so the slam gets scale 1.8, its rebound the other way
                // 1.44, and the shake is at least 6.
                const float s =
                    std::isfinite(e.speed) ? std::min(non_negative(e.speed) / 768.0f + 0.8f, 2.2f) : 0.8f;
                spawn(BurstKind::Slam, e.position, -n, std::max(s, 0.25f));
                spawn(BurstKind::SlamRebound, e.position, n, std::clamp(0.8f * s, 0.25f, 3.0f));
                if (std::isfinite(e.speed)) {
                    shake = std::max(shake, std::min(non_negative(e.speed) / 128.0f, 18.0f));
                }
            }
        },
        event.value);
}

void Fx::update(float dt) {
    const float d = dt > 0.0f ? dt : 0.0f; // a NaN step counts as 0
    time += d;
    course_time += d;
    // Exponential decay gives the same result however the time is cut into steps; the shake halves
    // about every 0.1 of a time unit.
    shake *= std::exp(-7.0f * d);
    // The negated test also turns a NaN shake into 0.
    if (!(shake >= SHAKE_FLOOR)) {
        shake = 0.0f;
    }
    magic.update(d);
    for (bursts::Burst &burst : bursts) {
        burst.age += d;
    }
    std::erase_if(bursts, [](const bursts::Burst &burst) { return !burst.alive(); });
}

// Removes just the arrivals; checkpoints, respawns and finishes stay queued.
void Fx::forget_arrival() {
    std::erase_if(events, [](const FxEvent &e) { return e.get<FxEvent::Arrival>() != nullptr; });
}

// Stores the share of the dodge window for each fighter, in fighter order; the other overload
// takes ready values.
void Fx::set_dodging(std::span<const versus::battle::Fighter> fighters) {
    dodging.clear();
    for (const auto &fighter : fighters) {
        dodging.push_back(fighter.dodge / DODGE_WINDOW);
    }
}

void Fx::set_dodging(std::span<const float> values) {
    dodging.assign(values.begin(), values.end());
}

// An index without a tracker yields an empty span, so callers may ask before tracking has begun,
// for instance right after arrive.
std::span<const track::Sample> Fx::samples(std::size_t i) const {
    return i < trackers.size() ? trackers[i].samples() : std::span<const track::Sample>{};
}

void Fx::draw_backdrop(pictor::Canvas &canvas, Vector size) const {
    backdrop::draw(canvas, size, time, effect_quality);
}

void Fx::set_tint(std::array<float, 4> rgba) {
    accent = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Replaces the whole list, one caster per id in the given order. This also clears the running
// charges, bolts and impacts, so charges must be set again afterwards.
void Fx::set_casters(std::span<const std::string> roster_ids, bool in_match) {
    std::vector<magic::Caster> casters;
    for (const std::string &id : roster_ids) {
        casters.push_back(in_match ? magic::Caster::of(id, true) : magic::player(id));
    }
    magic.set_casters(std::move(casters));
}

void Fx::set_charges(const versus::battle::Match &match) {
    magic.set_charges(match.fighters);
}

void Fx::cast_spells(std::span<const versus::battle::MatchEvent> step_events,
                     const versus::battle::Match &match) {
    for (const magic::Spell &spell : magic::spells(step_events, match)) {
        magic.cast(spell);
    }
}

void Fx::track_bolts(std::span<const Sighting> projectiles) {
    magic.track_bolts(projectiles);
}

} // namespace zoomfray::fx
