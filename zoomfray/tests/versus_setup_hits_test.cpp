/*
 * Checks what happens when attacks meet fighters in a Match: which boxes touch, whom a hit spares,
 * and what it does to damage, velocity, stun, meters and events. Most tests place fighters with
 * match_of, start an attack by hand and run a single hit_pass, which finds the contacts and
 * applies them. Others pass a HitRecord straight to apply, skipping the search for contacts. No
 * test advances the match's clock; attack times are written in directly. The expected numbers come
 * from the formulas spelled out beside them.
 */
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
using zoomfray::combat::frame::Frame;
using zoomfray::combat::geometry::Rect;
using zoomfray::side::Side;
using zoomfray::versus::battle::AttackTrack;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::HitRecord;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::device::Device;
using zoomfray::world::World;
using zoomfray::world::markers::Marker;
namespace battle = zoomfray::versus::battle;
namespace attacks = zoomfray::versus::battle::attacks;

constexpr float ground_y = 64.0f; // the default world's floor

// A match on the default world whose fighters stand at the given x, each facing the way its side says
// (Right faces -x, Left faces +x), at rest and in the air.
Match match_of(const std::vector<std::pair<std::string, float>> &fighters, const std::vector<Side> &sides,
               Rules rules = {}) {
    // The Match constructor puts fighters on the arena's spawns, so the wanted positions can be
    // set only after it has run. It keeps at most four fighters, and the loop below indexes by the
    // requested list, so pass no more than four, with a side for each.
    std::vector<std::pair<Entrant, Character>> pairs;
    for (const auto &[id, x] : fighters) {
        pairs.emplace_back(Entrant{id, 0, Device::arrow_keys()}, Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    Match match(World{}, rules, std::move(pairs));
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        battle::place(match.fighters[i].character, Marker{{fighters[i].second, ground_y}, 0});
        match.fighters[i].character.air_side = sides[i];
    }
    return match;
}

// Overwrites any running attack with a fresh one: not mirrored, in phase 1, where its box is
// active, and with an empty struck list, so earlier victims can be hit again.
void attack(Fighter &f, std::uint8_t key, float time = 0.0f) {
    f.attack = AttackTrack{key, false, 1, time, {}};
}

std::vector<MatchEvent::Hit> hits_of(const Match &match) {
    std::vector<MatchEvent::Hit> out;
    for (const MatchEvent &e : match.events) {
        // get returns null when the event is of another kind. The hits are copied, so the result
        // stays usable after match.events is cleared.
        if (const auto *hit = e.get<MatchEvent::Hit>()) {
            out.push_back(*hit);
        }
    }
    return out;
}

void expect_near(Vector got, Vector want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(VersusHits, StandingPunchDealsSevenAndLaunchesByWeight) {
    // The attacker faces -x; the victim stands 20 px ahead of it.
    Match match = match_of({{"nobody", 0.0f}, {"bulwark", -20.0f}}, {Side::Right, Side::Right});
    attack(match.fighters[0], attacks::punch);
    match.hit_pass();

    const Fighter &a = match.fighters[0];
    const Fighter &v = match.fighters[1];
    const float weight = battle::weight_of(zoomfray::roster::ROSTER, "bulwark");
    // With a weight of 1 the division below would change nothing, and a hit that ignored weight
    // would pass unnoticed.
    ASSERT_NE(weight, 1.0f);
    // The victim's damage after the hit sets the scale: 7 / 64 + 1 = 1.109375, divided by its
    // weight, so heavier fighters fly more slowly.
    const float scale = (7.0f / 64.0f + 1.0f) / weight;
    const Frame f = Frame::of(a.character);
    EXPECT_EQ(f.forward, (Vector{-1.0f, 0.0f}));
    const Vector knock = (f.forward * 90.0f + f.rise * 50.0f) * scale;

    EXPECT_FLOAT_EQ(v.damage, 7.0f);
    EXPECT_FLOAT_EQ(v.stats.damage_taken, 7.0f);
    expect_near(v.character.state.movement.movement.velocity, knock);
    // Stun grows half as fast with damage as the launch does: (7 / 128 + 1) × 0.25 ≈ 0.264 s.
    // Weight plays no part in it.
    EXPECT_FLOAT_EQ(v.stun, (7.0f / 128.0f + 1.0f) * 0.25f);
    EXPECT_EQ(v.last_hitter, 0u);
    // The victim's meter gains half the damage taken; the attacker's, checked below, gains the
    // full 7.
    EXPECT_FLOAT_EQ(v.meter.charge, 3.5f);
    EXPECT_EQ(a.stats.hits, 1u);
    EXPECT_FLOAT_EQ(a.stats.damage_dealt, 7.0f);
    EXPECT_FLOAT_EQ(a.meter.charge, 7.0f);
    EXPECT_EQ(a.combo, 1u);
    EXPECT_FLOAT_EQ(a.combo_timer, 0.5f);
    EXPECT_FALSE(a.follow_up.has_value());
    ASSERT_EQ(a.attack->struck.size(), 1u);
    EXPECT_EQ(a.attack->struck[0].victim, 1u);
    EXPECT_FLOAT_EQ(match.slow_motion, (7.0f / 256.0f + 1.0f) * 0.05f);

    const auto hits = hits_of(match);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(match.events.size(), 1u);
    EXPECT_EQ(hits[0].attacker, 0u);
    EXPECT_EQ(hits[0].victim, 1u);
    EXPECT_FLOAT_EQ(hits[0].strength, 0.4f);
    EXPECT_FLOAT_EQ(hits[0].damage, 7.0f);
    EXPECT_EQ(hits[0].bonus, 0.0f);
    expect_near(hits[0].direction, zoomfray::combat::frame::pull(knock));
    // The point of the attacker's box nearest the victim's hurtbox centre.
    const Rect box = *match.hitbox(0);
    expect_near(hits[0].position, box.contact(v.hurtbox().center));
}

TEST(VersusHits, RushHitsEveryEightiethOfASecondAndAKickOnce) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    // Sets the attack's clock by hand and runs one pass. Clearing the events first makes the
    // returned count cover this pass alone, while the struck list carries over from pass to pass.
    const auto pass_at = [&](std::uint8_t key, float time) {
        match.fighters[0].attack->time = time;
        match.fighters[0].attack->key = key;
        match.events.clear();
        match.hit_pass();
        return hits_of(match).size();
    };
    attack(match.fighters[0], attacks::rush);
    EXPECT_EQ(pass_at(attacks::rush, 0.0f), 1u);
    EXPECT_EQ(pass_at(attacks::rush, 0.05f), 0u);
    // The gap is counted from the last hit and 0.08 s is enough: 0.05 is too early, 0.08 hits,
    // 0.15 is only 0.07 after that, and 0.16 hits again.
    EXPECT_EQ(pass_at(attacks::rush, 0.08f), 1u);
    EXPECT_EQ(pass_at(attacks::rush, 0.15f), 0u);
    EXPECT_EQ(pass_at(attacks::rush, 0.16f), 1u);
    EXPECT_EQ(match.fighters[0].attack->struck.size(), 1u) << "one entry per victim, its time renewed";
    EXPECT_FLOAT_EQ(match.fighters[0].attack->struck[0].time, 0.16f);

    // Starting a new attack empties the struck list; otherwise the victim recorded by the rush
    // would already be spared by the first kick.
    attack(match.fighters[0], attacks::kick);
    EXPECT_EQ(pass_at(attacks::kick, 0.0f), 1u);
    EXPECT_EQ(pass_at(attacks::kick, 0.5f), 0u);
}

TEST(VersusHits, TwoFightersTradeHitsInOneFrame) {
    // Fighter 0 faces -x towards fighter 1, fighter 1 faces +x towards fighter 0.
    Match match = match_of({{"a", 20.0f}, {"b", 0.0f}}, {Side::Right, Side::Left});
    attack(match.fighters[0], attacks::punch);
    attack(match.fighters[1], attacks::punch);
    // Contacts are gathered before they are applied: the first hit clears fighter 1's attack, yet
    // that attack still lands in the same pass. Applying each hit as it is found would favour the
    // lower slot.
    match.hit_pass();
    const auto hits = hits_of(match);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].attacker, 0u);
    EXPECT_EQ(hits[1].attacker, 1u);
    EXPECT_EQ(hits[0].bonus, 0.0f);
    // The second attacker was launched by the first hit (its attack cleared) and moves up at
    // 50 × 1.109375: half of that rise is its bonus; its forward motion points away from its victim.
    EXPECT_FLOAT_EQ(hits[1].bonus, 0.5f * 50.0f * (7.0f / 64.0f + 1.0f));
    EXPECT_FALSE(match.fighters[1].attack.has_value());
    // The bonus of about 27.7 also raises damage, by the factor 2 × 27.7 / 1024 + 1 ≈ 1.054, so
    // fighter 0 takes about 7.4 instead of 7.
    EXPECT_GT(match.fighters[0].damage, 7.0f);
    EXPECT_FLOAT_EQ(match.fighters[1].damage, 7.0f);
}

TEST(VersusHits, FullyChargedStyleZeroSpecialIsArmoured) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    attack(match.fighters[0], attacks::punch);
    Fighter &v = match.fighters[1];
    v.attack = AttackTrack{attacks::special_up, false, 0, 0.1f, {}};
    v.full_charge = true;
    v.charge_level = 1.0f;
    v.character.state.points[0] = PointState::Ground{0, 0, 0.5f, Side::Right};
    // Copied before the pass so that the footing can be compared with its state after the hit.
    const auto points = v.character.state.points;
    match.hit_pass();
    // Armour halves the damage, 7 to 3.5, and suppresses the launch, the stun and the loss of the
    // attack. The hit still counts as one: it is reported and credited to its attacker.
    EXPECT_FLOAT_EQ(v.damage, 3.5f);
    ASSERT_TRUE(v.attack.has_value());
    EXPECT_EQ(v.attack->key, attacks::special_up);
    EXPECT_TRUE(v.full_charge);
    EXPECT_EQ(v.character.state.points, points) << "keeps its footing";
    EXPECT_EQ(v.character.state.movement.movement.velocity, (Vector{0.0f, 0.0f}));
    EXPECT_EQ(v.stun, 0.0f);
    EXPECT_EQ(v.last_hitter, 0u);
    EXPECT_EQ(hits_of(match).size(), 1u);

    // Without the full charge, or on a special of another style, the hit lands whole.
    for (const auto &[key, full] :
         {std::pair{attacks::special_up, false}, std::pair{attacks::special_side, true}}) {
        Match again = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
        attack(again.fighters[0], attacks::punch);
        again.fighters[1].attack = AttackTrack{key, false, 0, 0.1f, {}};
        again.fighters[1].full_charge = full;
        again.hit_pass();
        EXPECT_FLOAT_EQ(again.fighters[1].damage, 7.0f) << int(key);
        EXPECT_FALSE(again.fighters[1].attack.has_value());
    }
}

TEST(VersusHits, BonusOf512GivesHitThenImpact) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    attack(match.fighters[0], attacks::punch);
    // The attacker is at rest, so its stored momentum is the whole bonus.
    match.fighters[0].momentum = 512.0f;
    match.hit_pass();
    ASSERT_EQ(match.events.size(), 2u);
    const auto *hit = match.events[0].get<MatchEvent::Hit>();
    const auto *impact = match.events[1].get<MatchEvent::Impact>();
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(impact, nullptr);
    EXPECT_EQ(hit->bonus, 512.0f);
    EXPECT_EQ(impact->speed, 512.0f);
    EXPECT_EQ(impact->first, 0u);
    EXPECT_EQ(impact->second, 1u);
    EXPECT_EQ(impact->position, hit->position);
    EXPECT_EQ(impact->direction, hit->direction);
    // Speed factor 2 × 512 / 1024 + 1 = 2.
    EXPECT_FLOAT_EQ(match.fighters[1].damage, 14.0f);

    Match slower = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    attack(slower.fighters[0], attacks::punch);
    // The Impact event needs a bonus of at least 512, so one less gives the Hit event alone.
    slower.fighters[0].momentum = 511.0f;
    slower.hit_pass();
    EXPECT_EQ(slower.events.size(), 1u);
}

TEST(VersusHits, DosageRaisesDamageTakenNotDealt) {
    struct Case {
        std::size_t dosed;
        float damage;
    };
    // Dosage is kept per fighter slot. A full dose on the victim adds a quarter, 7 × 1.25 = 8.75,
    // while the same dose on the attacker leaves 7.
    for (const Case &c : std::vector<Case>{{1, 8.75f}, {0, 7.0f}}) {
        Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
        attack(match.fighters[0], attacks::punch);
        match.status.dosage[c.dosed] = 1.0f;
        match.hit_pass();
        EXPECT_FLOAT_EQ(match.fighters[1].damage, c.damage) << "dosed slot " << c.dosed;
    }
}

TEST(VersusHits, CrouchedAttackerBoxUsesTheSmallUnit) {
    for (const bool crouched : {false, true}) {
        Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
        attack(match.fighters[0], attacks::punch);
        match.fighters[0].character.state.crouched = crouched;
        // The box is scaled by a unit that halves in a crouch. Standing, its centre is 0.55 × 32 =
        // 17.6 px ahead and 19.2 px above the feet; crouched, 8.8 px and 9.6 px.
        const float s = crouched ? 16.0f : 32.0f;
        const auto box = match.hitbox(0);
        ASSERT_TRUE(box.has_value());
        EXPECT_FLOAT_EQ(box->half.x, 0.32f * s);
        EXPECT_FLOAT_EQ(box->half.y, 0.22f * s);
        expect_near(box->center, {-0.55f * s, ground_y - 0.6f * s});
        EXPECT_EQ(box->axis, (Vector{-1.0f, 0.0f}));
        // A mirrored attack reaches the other way.
        match.fighters[0].attack->mirrored = true;
        expect_near(match.hitbox(0)->center, {0.55f * s, ground_y - 0.6f * s});
    }
}

TEST(VersusHits, ChargedSpecialBoxesGrowForward) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    Fighter &a = match.fighters[0];
    attack(a, attacks::special);
    a.charge_level = 1.0f;
    a.full_charge = true; // style 1 adds 0.6
    // The charge adds half its level and the full charge 0.6, giving a length factor of 2.1. The
    // height takes only half of the growth: 1.1 / 2 + 1 = 1.55.
    const float x = 1.0f * 0.5f + 1.0f + 0.6f;
    const auto box = match.hitbox(0);
    ASSERT_TRUE(box.has_value());
    EXPECT_FLOAT_EQ(box->half.x, 0.4f * 32.0f * x);
    EXPECT_FLOAT_EQ(box->half.y, 0.25f * 32.0f * ((x - 1.0f) / 2.0f + 1.0f));
    // The near edge stays where the ungrown box has it.
    EXPECT_NEAR(box->center.x + box->half.x, -(0.7f - 0.4f) * 32.0f, 1e-3f);

    // A syringe special strikes only with its syringes; inactive phases have no box.
    Match doctor = match_of({{"dorianvale", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    attack(doctor.fighters[0], attacks::special);
    EXPECT_FALSE(doctor.hitbox(0).has_value());
    attack(doctor.fighters[0], attacks::special_side);
    EXPECT_TRUE(doctor.hitbox(0).has_value());
    doctor.fighters[0].attack->phase = 2;
    EXPECT_FALSE(doctor.hitbox(0).has_value());
    // Back to the active phase, so that the Waiting standing is the only thing left that can
    // remove the box.
    doctor.fighters[0].attack->phase = 1;
    doctor.fighters[0].standing = Standing::Waiting{1.0f};
    EXPECT_FALSE(doctor.hitbox(0).has_value());
}

TEST(VersusHits, TeammatesOtherLayersInvulnerableAndAwayFightersAreSpared) {
    // Runs the same punch with one change made to the victim, and reports whether the victim came
    // through with no damage and no event of any kind.
    const auto spared = [](auto &&prepare) {
        Rules rules;
        // Without team play each fighter's team is its slot number. With it the entrants' team 0
        // is kept for both, which is why the victim is moved to team 1 before prepare runs.
        rules.teams = true;
        Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right}, rules);
        match.fighters[1].team = 1;
        attack(match.fighters[0], attacks::punch);
        prepare(match.fighters[1]);
        match.hit_pass();
        return match.events.empty() && match.fighters[1].damage == 0.0f;
    };
    // The control case: if the plain punch missed, the spared cases below would prove nothing.
    EXPECT_FALSE(spared([](Fighter &) {})) << "the plain case hits";
    EXPECT_TRUE(spared([](Fighter &v) { v.team = 0; }));
    EXPECT_TRUE(spared([](Fighter &v) { v.character.state.layer = 1; }));
    EXPECT_TRUE(spared([](Fighter &v) { v.invulnerable = 0.1f; }));
    EXPECT_TRUE(spared([](Fighter &v) { v.standing = Standing::Out{}; }));
    EXPECT_TRUE(spared([](Fighter &v) { v.standing = Standing::Waiting{2.0f}; }));
    // Hovering is the one standing tried here that can still be hit; Out and Waiting fighters
    // cannot.
    EXPECT_FALSE(spared([](Fighter &v) { v.standing = Standing::Hovering{2.0f}; }));
    EXPECT_TRUE(spared([](Fighter &v) { battle::place(v.character, Marker{{-200.0f, ground_y}, 0}); }));
}

TEST(VersusHits, ADodgeWindowRewardsItsFirstAvoidedAttackOnly) {
    Match match =
        match_of({{"a", 0.0f}, {"b", -20.0f}, {"c", -40.0f}}, {Side::Right, Side::Right, Side::Left});
    // Fighter 2 faces +x and reaches fighter 1 too.
    attack(match.fighters[0], attacks::punch);
    // Fighters 0 and 2 stand 40 px apart and miss each other: a punch box ends 27.84 px ahead, and
    // the other's hurtbox begins 34 px away. Both attacks therefore concern fighter 1 alone.
    attack(match.fighters[2], attacks::punch);
    match.fighters[1].dodge = 0.15f;
    match.hit_pass();
    const Fighter &v = match.fighters[1];
    EXPECT_EQ(v.damage, 0.0f);
    // This flag marks the window as rewarded. The second punch is avoided too, but it adds no
    // further dodge, momentum or event.
    EXPECT_TRUE(v.dodged);
    EXPECT_EQ(v.stats.dodges, 1u);
    EXPECT_EQ(v.momentum, 768.0f);
    std::size_t dodges = 0;
    for (const MatchEvent &e : match.events) {
        if (const auto *d = e.get<MatchEvent::Dodge>()) {
            ++dodges;
            EXPECT_EQ(d->fighter, 1u);
            EXPECT_EQ(d->attacker, 0u);
        }
    }
    EXPECT_EQ(dodges, 1u);
    EXPECT_TRUE(match.fighters[0].attack->struck.empty()) << "a dodged attack has not struck";
}

TEST(VersusHits, ApplyWithoutAValidAttackerOrVictim) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    // Slot 7 holds no fighter, so the hit is applied without an attacker: no bonus, and a neutral
    // frame for the launch. The victim still takes the full 14.
    match.apply(HitRecord{7, 1, {1.0f, 2.0f}, attacks::launcher, false});
    EXPECT_FLOAT_EQ(match.fighters[1].damage, 14.0f);
    const auto hits = hits_of(match);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].bonus, 0.0f);
    // Neutral frame: forward (1, 0), rise (0, -1).
    expect_near(hits[0].direction, zoomfray::combat::frame::pull({30.0f, -260.0f}));

    // A victim that names no fighter: only the attacker's struck list changes.
    attack(match.fighters[0], attacks::kick, 0.25f);
    match.events.clear();
    const float damage = match.fighters[1].damage;
    match.apply(HitRecord{0, 9, {}, attacks::kick, false});
    EXPECT_TRUE(match.events.empty());
    EXPECT_EQ(match.fighters[0].stats.hits, 0u);
    EXPECT_EQ(match.fighters[1].damage, damage);
    // The struck list is updated before the victim is looked up, so slot 9 is recorded although
    // nobody stands there. The attacker's hit count does not move.
    ASSERT_EQ(match.fighters[0].attack->struck.size(), 1u);
    EXPECT_EQ(match.fighters[0].attack->struck[0].victim, 9u);
    // A key without a row does nothing.
    match.apply(HitRecord{0, 1, {}, 12, false});
    EXPECT_TRUE(match.events.empty());
}

TEST(VersusHits, LauncherAndChainedFinisherOpenAFollowUp) {
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
    match.apply(HitRecord{0, 1, {}, attacks::launcher, false});
    ASSERT_TRUE(match.fighters[0].follow_up.has_value());
    EXPECT_EQ(match.fighters[0].follow_up->target, 1u);
    EXPECT_FLOAT_EQ(match.fighters[0].follow_up->left, 0.9f);

    // A finisher in a chain takes the launcher's knock-back and stun; alone, its own.
    for (const std::uint32_t combo : {2u, 0u}) {
        Match m = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right});
        m.fighters[0].combo = combo;
        m.apply(HitRecord{0, 1, {}, attacks::finisher, false});
        // Only the knock-back and stun come from the launcher's row in a chain. Damage stays at 14
        // and the reported strength at 0.85, and the chain also opens the follow-up.
        const auto &row = attacks::table[combo > 1 ? attacks::launcher : attacks::finisher];
        EXPECT_FLOAT_EQ(m.fighters[1].stun, (14.0f / 128.0f + 1.0f) * row.stun) << combo;
        EXPECT_EQ(m.fighters[0].follow_up.has_value(), combo > 1);
        EXPECT_FLOAT_EQ(hits_of(m)[0].strength, 0.85f) << "strength of the finisher itself";
    }
}

TEST(VersusHits, ImpactModeFlingsHardLaunches) {
    Rules rules;
    rules.impact_knockouts = true;
    Match match = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right}, rules);
    // Launch speed grows with the damage already taken. By the formula in the punch test the scale
    // becomes 307 / 64 + 1 ≈ 5.8 instead of 1.11, enough for a fling; the undamaged victim below
    // stays under the limit.
    match.fighters[1].damage = 300.0f;
    match.apply(HitRecord{0, 1, {}, attacks::punch, false});
    ASSERT_TRUE(match.fighters[1].flung.has_value());
    const Vector k = match.fighters[1].character.state.movement.movement.velocity;
    EXPECT_FLOAT_EQ(match.fighters[1].flung->speed, std::sqrt(k.x * k.x + k.y * k.y));
    EXPECT_FLOAT_EQ(match.fighters[1].flung->left, 4.0f);
    EXPECT_TRUE(match.fighters[1].character.state.movement.tumble.has_value());

    Match soft = match_of({{"a", 0.0f}, {"b", -20.0f}}, {Side::Right, Side::Right}, rules);
    soft.apply(HitRecord{0, 1, {}, attacks::punch, false});
    EXPECT_FALSE(soft.fighters[1].flung.has_value());
}

} // namespace
