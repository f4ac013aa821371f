/*
 * Keeps the state of running spells: charge levels, bolts with their trails, and impacts. Hits in
 * a match are turned into spells by the free function spells, and cast makes an impact of each.
 * track_bolts follows projectiles by id and casts an impact where one vanishes. update ages the
 * impacts and removes the finished ones.
 */
#include <zoomfray/fx/magic.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::fx::magic {

void Magic::set_casters(std::vector<Caster> next) {
    casters = std::move(next);
    clear();
}

void Magic::set_casters(std::optional<Caster> next) {
    std::vector<Caster> list;
    if (next) {
        list.push_back(std::move(*next));
    }
    set_casters(std::move(list));
}

// An absent fighter gets 0 instead of being skipped, so that each index still matches its fighter.
void Magic::set_charges(std::span<const versus::battle::Fighter> fighters) {
    charges.clear();
    for (const versus::battle::Fighter &fighter : fighters) {
        charges.push_back(fighter.standing.away() ? 0.0f : versus::battle::charge_level(fighter));
    }
}

void Magic::cast(const Spell &spell) {
    if (impacts.size() >= MAX_IMPACTS) {
        impacts.erase(impacts.begin());
    }
    impacts.push_back({0.0f, next_seed, spell});
    next_seed += SEED_STEP;
}

// Expects the full list of live projectiles each time: a bolt whose id isn't in it counts as gone.
void Magic::track_bolts(std::span<const Sighting> projectiles) {
    for (Bolt &bolt : bolts) {
        bolt.seen = false;
    }
    for (const auto &[id, position] : projectiles) {
        const auto found = std::ranges::find(bolts, id, &Bolt::id);
        if (found == bolts.end()) {
            bolts.push_back({{position}, id, true});
            continue;
        }
        found->seen = true;
        found->trail.push_back(position);
        // Drops the oldest positions, which lie at the front; the back is where the bolt is now.
        while (found->trail.size() > MAX_TRAIL) {
            found->trail.pop_front();
        }
    }
    const auto level_caster = std::ranges::find(casters, false, &Caster::in_match);
    const Color colour = level_caster != casters.end() ? level_caster->color : DEFAULT_COLOR;
    // The last positions are copied out before the bolts are erased, since the impacts need them
    // afterwards.
    std::vector<Vector> gone;
    for (const Bolt &bolt : bolts) {
        if (!bolt.seen) {
            gone.push_back(bolt.trail.back());
        }
    }
    std::erase_if(bolts, [](const Bolt &bolt) { return !bolt.seen; });
    for (const Vector at : gone) {
        cast({at, colour, 0.8f});
    }
}

void Magic::update(float dt) {
    for (Impact &impact : impacts) {
        impact.age += dt;
    }
    // Written as a negated comparison so that an impact with a NaN age is removed too.
    std::erase_if(impacts, [](const Impact &impact) { return !(impact.age < IMPACT_LIFE); });
}

void Magic::clear() {
    charges.clear();
    bolts.clear();
    impacts.clear();
}

std::vector<Spell> spells(std::span<const versus::battle::MatchEvent> events,
                          const versus::battle::Match &match) {
    std::vector<Spell> out;
    for (const versus::battle::MatchEvent &event : events) {
        const auto *hit = event.get<versus::battle::MatchEvent::Hit>();
        if (hit == nullptr || hit->attacker >= match.fighters.size()) {
            continue;
        }
        const versus::battle::Fighter &attacker = match.fighters[hit->attacker];
        const auto attack = attacker.character.attack_state();
        // Key 0 stands in for no attack and fails the range test below.
        const auto key = attack ? static_cast<std::uint8_t>(attack->key) : std::uint8_t{0};
        if (!attack || key < 8 || key > 11) {
            continue;
        }
        // std::clamp would pass a NaN on into the size. Strength 1 gives 0.8 + 0.5 = 1.3, and the
        // largest size is 1.55.
        const float s = std::isnan(hit->strength) ? 0.0f : hit->strength;
        out.push_back({hit->position, roster_color(attacker.id), 0.8f + 0.5f * std::clamp(s, 0.0f, 1.5f)});
    }
    return out;
}

std::vector<Spell> spells(const versus::battle::Match &match) {
    return spells(match.events, match);
}

} // namespace zoomfray::fx::magic
