/*
 * Watches characters from frame to frame and turns changes in their state into bursts. Each
 * Tracker keeps a short history of centre positions and the last observation; observe() compares
 * the new state with it and queues a burst for each transition it recognises. Fx::track() runs the
 * trackers, adds bursts for queued events at the first character's position, and spawns everything
 * at the end. Trackers are matched by index, so a character keeps its history only while its place
 * in the span stays the same.
 */
#include <zoomfray/fx/track.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx {

namespace track {

namespace {

using bursts::BurstKind;

float dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

Vector position_of(const character::Character &character) {
    return character.state.movement.transform.position;
}

Vector velocity_of(const character::Character &character) {
    return character.state.movement.movement.velocity;
}

bool grounded(const character::Character &character) {
    return !character.state.points.empty() && character.state.points.front().ground() != nullptr;
}

} // namespace

Vector up(const character::Character &character) {
    return character.state.movement.up();
}

float speed(const character::Character &character) {
    return shape::length(velocity_of(character));
}

Vector center(const character::Character &character) {
    return position_of(character) + up(character) * 16.0f;
}

void Tracker::observe(const character::Character &character, float t, std::vector<Pending> &pending) {
    const Vector c = center(character);
    bool teleport = false;
    // Written as a negated test so that a NaN distance also counts as a teleport. Clearing the
    // history stops trails from stretching across the gap.
    if (!samples_.empty() && !(shape::length(samples_.back().position - c) <= TELEPORT)) {
        samples_.clear();
        teleport = true;
    }
    samples_.push_back({c, t});
    std::size_t drop = 0;
    // Counts expired samples from the oldest end and erases them together. The sample just pushed
    // has age 0 and stays, which Fx::track() relies on when it calls back().
    while (samples_.size() - drop > MAX_SAMPLES || t - samples_[drop].time > SAMPLE_SPAN) {
        ++drop;
    }
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(drop));

    const Vector v = velocity_of(character);
    const Vector u = up(character);
    const float rise = dot(v, u);
    const Observation now{character.state.jumps_used, static_cast<std::uint8_t>(character.mode),
                          grounded(character), character.state.dash.active,
                          character.surface_flip.has_value()};
    // Remembers the fastest fall of the whole airborne stretch, because the velocity on the
    // landing frame may already have lost its downward part.
    if (!now.grounded && -rise > max_fall_) {
        max_fall_ = -rise;
    }
    const std::optional<Observation> before = last_;
    last_ = now;
    // The first observation has nothing to compare with, and a teleport is not real movement, so
    // neither creates bursts. The observation is stored either way.
    if (before && !teleport) {
        const auto add = [&](BurstKind kind, Vector at, Vector direction) {
            pending.push_back({kind, at, direction});
        };
        const Vector heading = shape::normalized(v);
        if (before->grounded) {
            // Leaving the ground needs enough upward speed, so walking off a ledge makes no
            // takeoff burst.
            if (!now.grounded && rise > TAKEOFF_RISE) {
                add(BurstKind::Takeoff, position_of(character), u);
            }
        } else if (now.grounded) {
            if (max_fall_ > LANDING_FALL) {
                add(BurstKind::Land, position_of(character), u);
            }
        } else if (now.jumps > before->jumps) {
            add(BurstKind::AirJump, c, u);
        }
        // These three tests fire on the frame a state begins, not while it lasts, and can add to a
        // burst chosen above.
        if (now.dashing && !before->dashing) {
            add(BurstKind::Dash, c, heading);
        }
        if (now.mode == 8 && before->mode != 8) {
            add(BurstKind::WallJump, c, heading);
        }
        if (now.salto && !before->salto) {
            // now.salto was read from has_value(), so surface_flip holds a value here.
            add(BurstKind::Salto, character.surface_flip->point, -character.surface_flip->normal);
        }
    }
    // Reset only after the landing test above has used the value.
    if (now.grounded) {
        max_fall_ = 0.0f;
    }
}

} // namespace track

void Fx::track(std::span<const CharacterRef> characters) {
    trackers.resize(characters.size());
    std::vector<track::Pending> pending;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        trackers[i].observe(characters[i].get(), time, pending);
    }
    if (!trackers.empty()) {
        const quadrel::vector::Vector anchor = trackers.front().samples().back().position;
        for (const FxEvent &e : events) {
            const auto kind = [&]() -> std::optional<bursts::BurstKind> {
                switch (e.tag()) {
                case 0:
                    return bursts::BurstKind::Arrival;
                case 1:
                    return bursts::BurstKind::Checkpoint;
                case 2:
                    return bursts::BurstKind::Respawn;
                case 3:
                    return bursts::BurstKind::Finish;
                // Events with other tags create no burst but are still cleared below.
                default:
                    return std::nullopt;
                }
            }();
            if (kind) {
                pending.push_back({*kind, anchor, {0.0f, -1.0f}});
            }
        }
    }
    events.clear(); // emptied whether or not there was an anchor
    for (const track::Pending &p : pending) {
        spawn(p.kind, p.position, p.direction, 1.0f);
    }
}

} // namespace zoomfray::fx
