// Hitboxes of active attacks, the hit pass of a frame and the application of one hit.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/combat/launch.hpp>
#include <zoomfray/combat/special.hpp>

namespace zoomfray::versus::battle {

using combat::frame::Frame;
using combat::geometry::Rect;
using normwise::dot;

namespace {

constexpr float rush_bonus = 256.0f;
constexpr float rush_interval = 0.08f; // seconds of the rush animation between hits on one victim
constexpr float dodge_momentum = 768.0f;
constexpr float charge_bonus = 768.0f;
constexpr float impact_bonus = 512.0f;
constexpr float max_damage = 999.0f;
constexpr float follow_up_time = 0.9f;
constexpr float combo_time = 0.5f;
constexpr float fling_speed = 400.0f;
constexpr float fling_time = 4.0f;
constexpr float generic_damage_factor = 1.2f;

float unit_of(const Fighter &f) {
    return f.character.state.crouched ? attacks::unit_crouched : attacks::unit_standing;
}

// The damage factor of a transformed fighter: its own form's third factor, else the generic one.
float transformation_factor(const Fighter &f) {
    if (!f.meter.transformed) {
        return 1.0f;
    }
    // The entry may be null for an id the roster does not know, so it is tested before its form is
    // read.
    const auto *def = roster::find(f.id);
    if (def != nullptr && def->form) {
        return def->form->boost.factors[2];
    }
    return generic_damage_factor;
}

// Takes both a special let go at full charge and a move of the given style. The same test decides
// the wider reach in hitbox, and the extra power and the armour in apply.
bool full_style(const Fighter &f, std::uint8_t key, std::uint8_t style) {
    return f.full_charge && f.special.style_of(key) == style;
}

// An avoided attack, kept until the scan of all pairs is over.
struct DodgeRecord {
    std::size_t attacker = 0;
    std::size_t dodger = 0;
    Vector position;
};

} // namespace

// Gives the area that can strike in this frame, or nothing when the fighter has no attack in phase
// 1. The box is built in the attacker's own frame, so it turns with the body.
std::optional<Rect> Match::hitbox(std::size_t attacker) const {
    if (attacker >= fighters.size()) {
        return std::nullopt;
    }
    const Fighter &a = fighters[attacker];
    if (!a.attack || a.attack->phase != 1 || !(a.standing.fighting() || a.standing.hovering()) ||
        a.attack->key >= attacks::count) {
        return std::nullopt;
    }
    const std::uint8_t key = a.attack->key;
    if (attacks::is_special(key) &&
        std::holds_alternative<combat::special::Syringe>(*a.special.move_of(key))) {
        return std::nullopt; // syringe specials hit only with their syringes
    }
    const Frame frame = Frame::of(a.character);
    const float m = a.attack->mirrored ? -1.0f : 1.0f;
    float growth = 1.0f;
    if (attacks::is_special(key)) {
        // A charge level of 0.5 with a charge_reach of 0.4 gives a growth of 1.2; the fully
        // charged reach style would make it 1.8.
        growth = a.charge_level * a.special.charge_reach + 1.0f;
        if (full_style(a, key, combat::special::style_reach)) {
            growth += 0.6f;
        }
    }
    const attacks::Row &row = attacks::table[key];
    const float s = unit_of(a);
    // Height grows at half the rate of width: a growth of 1.6 makes the box 1.6 times as wide but
    // only 1.3 times as high.
    const Vector half{row.half_width * s * growth, row.half_height * s * ((growth - 1.0f) / 2.0f + 1.0f)};
    // The centre moves forward by exactly the half width that growth added, so the rear edge stays
    // at reach minus half_width and the box extends only away from the attacker. A mirrored attack
    // flips the forward part and keeps the lift.
    const Vector center = a.character.state.movement.transform.position +
                          frame.forward * (m * s * (row.reach + row.half_width * (growth - 1.0f))) +
                          frame.rise * (s * row.lift);
    return Rect{center, half, frame.forward};
}

// Scans every pair first and changes fighters only afterwards. Two fighters who strike each other
// in the same frame therefore both land their hits, whatever their index order.
void Match::hit_pass() {
    std::vector<DodgeRecord> dodges;
    std::vector<HitRecord> hits;
    for (std::size_t ai = 0; ai < fighters.size(); ++ai) {
        const auto box = hitbox(ai);
        if (!box) {
            continue;
        }
        const Fighter &a = fighters[ai];
        for (std::size_t vi = 0; vi < fighters.size(); ++vi) {
            const Fighter &v = fighters[vi];
            if (vi == ai || v.team == a.team || v.character.state.layer != a.character.state.layer ||
                v.standing.away()) {
                continue;
            }
            const auto &struck = a.attack->struck;
            const auto entry = std::find_if(struck.begin(), struck.end(),
                                            [&](const Struck &s) { return s.kind == 0 && s.victim == vi; });
            // One swing strikes a victim once. The rush is the exception: a victim struck at 0.10
            // s of the attack is skipped at 0.15 s and can be struck again at 0.20 s.
            if (entry != struck.end() &&
                !(a.attack->key == attacks::rush && a.attack->time - entry->time >= rush_interval)) {
                continue;
            }
            // Tested before the dodge, so an invulnerable fighter earns no dodge reward. The
            // struck list is not touched either, so the same swing can still hit once the
            // protection ends.
            if (v.invulnerable > 0.0f) {
                continue;
            }
            const Rect hurt = v.hurtbox();
            if (!box->overlaps(hurt)) {
                continue;
            }
            const Vector contact = box->contact(hurt.center);
            if (v.dodge > 0.0f) {
                dodges.push_back({ai, vi, contact});
            } else {
                // Key and side are copied into the record, so apply can work from them even if an
                // earlier hit of this pass has ended the attacker's attack.
                hits.push_back({ai, vi, contact, a.attack->key, a.attack->mirrored});
            }
        }
    }
    for (const DodgeRecord &d : dodges) {
        Fighter &v = fighters[d.dodger];
        if (v.dodged) {
            continue; // a dodge window rewards only its first avoided attack
        }
        v.dodged = true;
        v.stats.dodges += 1;
        // Raises the momentum to the reward instead of adding to it, so a larger momentum is kept.
        v.momentum = std::max(v.momentum, dodge_momentum);
        events.push_back(MatchEvent::Dodge{d.dodger, d.attacker, d.position});
    }
    for (const HitRecord &hit : hits) {
        apply(hit);
    }
}

// Works through one hit in numbered steps whose order matters, since later steps read what earlier
// ones wrote. An attacker index out of range leaves neutral factors, an identity frame and no
// speed bonus.
void Match::apply(const HitRecord &hit) {
    const std::uint8_t k = hit.key;
    if (k >= attacks::count) {
        return; // no row: nothing an attack animation can produce
    }
    const bool valid_attacker = hit.attacker < fighters.size();
    const bool valid_victim = hit.victim < fighters.size();
    const float sign = hit.mirrored ? -1.0f : 1.0f;

    // 1. Attacker factors.
    Frame frame = Frame::identity();
    float e = 0.0f;  // charge bonus speed
    float cf = 1.0f; // charge factor
    float sf = 1.0f; // slow factor
    if (valid_attacker) {
        const Fighter &a = fighters[hit.attacker];
        frame = Frame::of(a.character);
        if (attacks::is_special(k)) {
            e = a.charge_level * charge_bonus;
            cf = (a.special.charge_damage * a.charge_level + 1.0f) * a.special.power;
            if (full_style(a, k, combat::special::style_power)) {
                cf *= 1.3f;
                sf = 1.8f;
            }
        }
    }

    // 2. Speed bonus from the attacker's motion, alone and relative to the victim's.
    float u = 0.0f;
    if (valid_attacker) {
        const Fighter &a = fighters[hit.attacker];
        const Vector va = a.character.state.movement.movement.velocity;
        const Vector vv =
            valid_victim ? fighters[hit.victim].character.state.movement.movement.velocity : Vector{};
        const float p = sign * dot(va, frame.forward);
        // Only motion along the attack counts in full; backing away counts as zero, and motion
        // along the rise axis counts half in either direction.
        const float e1 = std::fabs(dot(va, frame.rise)) * 0.5f + std::max(p, 0.0f);
        const Vector r = va - vv;
        const float q = sign * dot(r, frame.forward);
        const float e2 = std::fabs(dot(r, frame.rise)) * 0.5f + std::max(q, 0.0f);
        // The smaller of own and relative speed counts. An attacker at 600 gets 200 against a
        // victim fleeing at 400, but still only 600 against one approaching at 400. A NaN relative
        // speed falls back on the attacker's own.
        const float g = (std::isnan(e2) ? e1 : std::min(e1, e2)) + a.momentum;
        u = e + (k == attacks::rush ? rush_bonus : 0.0f) + g;
    }

    // 3. The attacker's struck list.
    if (valid_attacker && fighters[hit.attacker].attack) {
        auto &track = *fighters[hit.attacker].attack;
        const auto entry = std::find_if(track.struck.begin(), track.struck.end(), [&](const Struck &s) {
            return s.kind == 0 && s.victim == hit.victim;
        });
        if (entry != track.struck.end()) {
            // Refreshing the time keeps one entry per victim and makes the rush interval run from
            // the latest hit.
            entry->time = track.time;
        } else {
            track.struck.push_back({0, static_cast<std::uint32_t>(hit.victim), track.time});
        }
    }

    // 4. and 5. Transformation factor, row and base damage.
    const float tf = valid_attacker ? transformation_factor(fighters[hit.attacker]) : 1.0f;
    // Read before step 14 adds this hit, so two earlier hits of the running combo are needed.
    const bool chain = valid_attacker && fighters[hit.attacker].combo > 1;
    const bool chained_finisher = k == attacks::finisher && chain;
    // A chained finisher takes launch and stun from the launcher's row, while base damage, slow
    // motion and strength still come from its own key.
    const attacks::Row &row = attacks::table[chained_finisher ? attacks::launcher : k];
    const bool follow = k == attacks::launcher || chained_finisher;
    const float base = attacks::table[k].base_damage;

    // 6. Damage.
    const float b = std::max(u, 0.0f);
    // Rises from 1 towards 3 without reaching it: a bonus of 0 gives 1, 512 gives 2 and 1536 gives
    // 2.5.
    const float sp = 2.0f * b / (b + impact_bonus) + 1.0f;
    float d = cf * tf * base * sp;
    if (status.dosed(hit.victim)) {
        d *= 1.25f;
    }

    // 7.
    if (!valid_victim) {
        return;
    }
    Fighter &v = fighters[hit.victim];

    // 8. Armour of a fully charged style-0 special.
    const bool armoured = v.attack && attacks::is_special(v.attack->key) &&
                          full_style(v, v.attack->key, combat::special::style_armour);
    if (armoured) {
        d *= 0.5f;
    }

    // 9. Damage taken.
    const float w = std::min(v.damage + d, max_damage);
    v.damage = w;
    v.stats.damage_taken += d;
    v.meter.gain(0.5f * d);

    // 10. Knock-back.
    const Vector kick = (frame.forward * (sign * row.launch_forward) + frame.rise * row.launch_rise) *
                        (sp * (w / 64.0f + 1.0f) / std::max(v.weight, 0.1f));

    // 11. Launch, hurt, stun and the loss of the victim's action state.
    if (!armoured) {
        combat::launch(v.character, kick);
        v.character.trigger_hurt();
        v.stun = (w / 128.0f + 1.0f) * row.stun;
        const float speed = std::sqrt(dot(kick, kick));
        if (rules.impact_knockouts && speed >= fling_speed) {
            v.flung = Flung{speed, fling_time};
            v.character.start_tumble(kick);
        }
        v.lose_action_state();
    }

    // 12.
    v.last_hitter = hit.attacker;
    v.since_hit = 0.0f;

    // 13. Slow motion by the attack's own key.
    slow_motion = std::max(slow_motion, (w / 256.0f + 1.0f) * sf * attacks::table[k].slow);

    // 14. The attacker's statistics, meter, combo and follow-up.
    if (valid_attacker) {
        Fighter &a = fighters[hit.attacker];
        a.stats.hits += 1;
        a.stats.damage_dealt += d;
        a.meter.gain(d);
        a.combo += 1;
        a.combo_timer = combo_time;
        if (follow) {
            a.follow_up = TargetWindow{hit.victim, follow_up_time};
        }
    }

    // 15. Events.
    const Vector direction = combat::frame::pull(kick);
    events.push_back(
        MatchEvent::Hit{hit.attacker, hit.victim, attacks::table[k].strength, w, u, hit.position, direction});
    if (u >= impact_bonus) {
        events.push_back(MatchEvent::Impact{u, hit.attacker, hit.victim, hit.position, direction});
    }
}

} // namespace zoomfray::versus::battle
