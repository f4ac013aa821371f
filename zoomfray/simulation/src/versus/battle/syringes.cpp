// Syringes: thrown from plain-special attacks, flying under the local gravity, dosing the first
// opponent they touch.
#include <zoomfray/versus/battle/match.hpp>

#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/terrain.hpp>

namespace zoomfray::versus::battle {

using combat::frame::Frame;
using combat::geometry::Rect;

namespace {

// Where a syringe leaves the thrower: up along the rise axis and ahead along the facing.
constexpr float throw_rise = 19.2f;
// Multiplied by the mirror sign, so a mirrored attack throws from 12 units behind the frame's
// forward axis.
constexpr float throw_ahead = 12.0f;

} // namespace

// Turns this step's attack events into projectiles. It reads the event list while appending only
// to the syringe list, so the loop over events stays valid.
void Match::throw_syringes() {
    for (const MatchEvent &event : events) {
        const auto *started = event.get<MatchEvent::Attack>();
        // The event holds a plain index, so it is checked against the fighter list before use.
        if (started == nullptr || started->key != attacks::special || started->fighter >= fighters.size()) {
            continue;
        }
        const Fighter &f = fighters[started->fighter];
        const auto *syringe = std::get_if<combat::special::Syringe>(&f.special.moves[0]);
        // The event alone is not enough: the thrower must still be present and attacking, and its
        // first special move must be a syringe.
        if (f.standing.away() || !f.attack || syringe == nullptr) {
            continue;
        }
        if (status.syringes.size() >= status::max_syringes) {
            continue; // a full sky drops the new one
        }
        const Frame frame = Frame::of(f.character);
        const float m = f.attack->mirrored ? -1.0f : 1.0f;
        status.syringes.push_back({
            .thrower = static_cast<std::size_t>(started->fighter),
            .position = f.character.state.movement.transform.position + frame.rise * throw_rise +
                        frame.forward * (throw_ahead * m),
            .velocity = frame.forward * (m * syringe->speed) - frame.rise * syringe->vertical,
            .fall = syringe->fall,
            .radius = syringe->radius,
            .life = syringe->life,
            .layer = f.character.state.layer,
            .mirrored = f.attack->mirrored,
        });
    }
}

// Moves each syringe by q, drops those that expire or meet terrain, and collects the hits. Hits
// are applied only after the pass, so each syringe is tested against the same state of the
// fighters.
void Match::fly_syringes(float q) {
    std::vector<HitRecord> hits;
    std::vector<status::Syringe> kept;
    kept.reserve(status.syringes.size());
    for (status::Syringe s : status.syringes) {
        const Vector g = world.gravity_at(s.position);
        const float pull = std::sqrt(normwise::dot(g, g));
        // Only the direction of gravity counts; the strength comes from the syringe's own fall.
        // Without gravity it keeps a straight course.
        if (pull > combat::frame::zero_length) {
            s.velocity += g / pull * s.fall * q;
        }
        const Vector from = s.position;
        s.position += s.velocity * q;

        s.life -= q;
        // Written as a negated comparison so that a life that is not a number ends the syringe
        // too.
        if (!(s.life > 0.0f)) {
            continue;
        }
        if (const auto *layer = world.layer_at(s.layer)) {
            // The path test catches a wall crossed within one step, the point test an end position
            // inside something solid.
            if (combat::terrain::blocked(layer->objects, from, s.position) ||
                combat::terrain::solid(layer->objects, s.position)) {
                continue;
            }
        }

        const bool thrower_known = s.thrower < fighters.size();
        const Rect square{s.position, {s.radius, s.radius}, {1.0f, 0.0f}};
        bool hit = false;
        for (std::size_t i = 0; i < fighters.size(); ++i) {
            const Fighter &v = fighters[i];
            // A known thrower shares its own team, so this also keeps a syringe from hitting
            // whoever threw it.
            if (v.character.state.layer != s.layer || v.standing.away() || v.invulnerable > 0.0f ||
                v.dodge > 0.0f || (thrower_known && v.team == fighters[s.thrower].team)) {
                continue;
            }
            if (v.hurtbox().overlaps(square)) {
                hits.push_back({s.thrower, i, s.position, attacks::special, s.mirrored});
                hit = true;
                // One syringe doses one fighter; when several overlap it, the lowest index takes
                // the hit.
                break;
            }
        }
        if (!hit) {
            kept.push_back(s);
        }
    }
    // The surviving list is in place before the hits run, so a syringe that struck is already gone
    // by then.
    status.syringes = std::move(kept);

    for (const HitRecord &hit : hits) {
        apply(hit);
        if (hit.victim < status::slots) {
            // The time is set, not added: a second hit during a dose only restarts it at full
            // length, and dosage_ratio reads 1 again.
            status.dosage[hit.victim] = status::dose_time;
        }
        events.push_back(MatchEvent::Dosed{hit.victim});
    }
}

} // namespace zoomfray::versus::battle
