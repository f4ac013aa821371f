// Building a combat from a world, its heads-up values, the goal, respawning and the bookkeeping of
// hits and defeats.
#include <zoomfray/combat/combat.hpp>

#include <algorithm>

namespace zoomfray::combat {

using enemy::EnemyKind;
using enemy::EnemyState;

// Marker kinds are raw bytes, so they are range-checked before the cast and unknown ones are
// skipped. Boss positions are also stored, because respawn rebuilds the bosses from them.
Combat Combat::for_world(const world::World &world, std::uint8_t max_hits, float fall_limit) {
    Combat c;
    c.hits = max_hits;
    c.max_hits = max_hits;
    c.fall_limit = fall_limit;
    for (const world::markers::EnemyMarker &m : world.markers.enemies) {
        if (m.kind >= enemy::kind_count) {
            continue;
        }
        const auto kind = static_cast<EnemyKind>(m.kind);
        c.add_enemy(kind, m.marker.position, m.marker.layer);
        if (kind == EnemyKind::Boss) {
            c.boss_starts.push_back({m.marker.position, m.marker.layer});
        }
    }
    return c;
}

void Combat::add_enemy(EnemyKind kind, Vector position, std::uint8_t on_layer) {
    const std::uint32_t id = take_id();
    enemies.push_back(enemy::Enemy::make(kind, position, on_layer, id));
}

CombatHud Combat::hud() const {
    CombatHud h;
    h.combo = combo;
    h.combo_fraction = std::clamp(combo_timer / combo_time, 0.0f, 1.0f);
    h.defeated = defeated;
    h.best_combo = best_combo;
    h.downs = downs;
    h.bonus = bonus;
    h.hits = hits;
    h.max_hits = max_hits;
    // Shows the first boss in list order that is not down; with none, h.boss keeps its default.
    const auto boss = std::find_if(enemies.begin(), enemies.end(), [](const enemy::Enemy &e) {
        return e.kind == EnemyKind::Boss && e.state != EnemyState::Down;
    });
    if (boss != enemies.end()) {
        h.boss = std::pair{boss->hp, boss->max_hp};
    }
    h.guarded = grace > 0.0f;
    return h;
}

// A world without a boss has its goal open from the start, since all_of is true when nothing fails
// the test.
bool Combat::goal_open() const {
    return std::all_of(enemies.begin(), enemies.end(), [](const enemy::Enemy &e) {
        return e.kind != EnemyKind::Boss || e.state == EnemyState::Down;
    });
}

// Bosses are erased and made anew at their starts with new ids, while other enemies stay as they
// are. Totals such as defeated, downs, bonus and best_combo are kept.
void Combat::respawn() {
    hits = max_hits;
    grace = 1.5f;
    shots.clear();
    bolts.clear();
    attack.reset();
    combo = 0;
    combo_timer = 0.0f;
    shake = 0.0f;
    stagger = 0.0f;
    std::erase_if(enemies, [](const enemy::Enemy &e) { return e.kind == EnemyKind::Boss; });
    for (const BossStart &start : boss_starts) {
        add_enemy(EnemyKind::Boss, start.position, start.layer);
    }
}

void Combat::count_combo() {
    combo += 1;
    combo_timer = combo_time;
    best_combo = std::max(best_combo, combo);
}

void Combat::register_hit(Vector position) {
    count_combo();
    shake = std::max(shake, 0.07f);
    events.push_back(CombatEvent::Hit{0.7f, position});
}

// Callers count the combo before they register the defeat, so the finishing hit is included: a
// combo of 1 earns 0.55, and from 10 upwards it stays at 1.0.
float Combat::defeat_bonus(EnemyKind kind) const {
    if (kind == EnemyKind::Boss) {
        return 3.0f;
    }
    return 0.5f + 0.05f * static_cast<float>(std::min<std::uint32_t>(combo, 10));
}

void Combat::register_defeat(Vector position, EnemyKind kind) {
    defeated += 1;
    const float earned = defeat_bonus(kind);
    bonus += earned;
    events.push_back(CombatEvent::EnemyDefeated{kind, position, earned});
}

} // namespace zoomfray::combat
