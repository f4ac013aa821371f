// The cues and effect events of every match event; the cues, effect events and toasts of every level run
// event.
#include "versus_match_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <zoomfray/shell/run_feedback.hpp>
#include <zoomfray/shell/versus/feedback.hpp>

namespace {

using namespace versus_fixture;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::fx::FxEvent;
using zoomfray::shell::versus::match_feedback;
using zoomfray::versus::battle::Vector;
using M = MatchEvent;

// Reduces a cue list to its kind numbers so that the table below can list plain numbers. It also
// checks the variants on the way: every kind but Knockback must carry variant 0. A Knockback cue
// is compared with itself, which passes for any value, so its variant is left to
// ThresholdsAndPayloads.
std::vector<std::uint8_t> kinds(const std::vector<Cue> &cues) {
    std::vector<std::uint8_t> out;
    for (const Cue &c : cues) {
        out.push_back(static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(c.variant, c.kind == CueKind::Knockback ? c.variant : 0);
    }
    return out;
}

TEST(MatchFeedback, EveryEventGivesItsCuesAndEffectTag) {
    // The ids in the events index this list: 0 is gummet and 1 is pip. Neither is dorianvale, so
    // the Transform{0, true} row expects the plain pulse cue 39 and not the special one.
    const Match match = match_of({{"gummet", -100}, {"pip", 100}});
    struct Case {
        MatchEvent event;
        std::vector<std::uint8_t> cues;
        int effect; // −1 for none
    };
    const Vector p{5, 6};
    const Case cases[] = {
        {M::Countdown{3}, {4}, -1},
        {M::Start{}, {5}, -1},
        {M::Attack{0, 0}, {30}, -1},
        {M::Attack{0, 1}, {31}, -1},
        {M::Hit{0, 1, 0.5f, 10, 0, p, {1, 0}}, {32, 33}, 5},
        {M::KnockOut{1, p, true, 0}, {33}, 8},
        {M::Charged{0}, {22}, -1},
        {M::Release{0, 0.5f, false}, {23}, -1},
        {M::Splat{1, 0, 0, 500, 5, p, {0, 1}}, {25}, 13},
        {M::Dodge{1, 0, p}, {24}, 14},
        {M::Impact{600, 0, 1, p, {1, 0}}, {26}, 12},
        {M::Respawn{1}, {35}, -1},
        {M::Eliminated{1}, {}, -1},
        {M::TimeUp{}, {}, -1},
        {M::SuddenDeath{}, {}, -1},
        {M::Transform{0, false}, {38}, 10},
        {M::Transform{0, true}, {39}, 11},
        {M::Revert{0}, {}, -1},
        {M::Dosed{1}, {28}, -1},
        {M::ImpactKnockOut{1, 300, p, {0, -1}, false, 0}, {25, 33}, 13},
        {M::Recover{1}, {24}, 14},
        {M::End{false, 0}, {36}, -1},
    };
    // The last argument marks a deciding knock-out. It stays false here, so KnockOut expects the
    // ordinary Defeat tag 8; the true case is checked further down.
    for (const Case &k : cases) {
        const auto f = match_feedback(k.event, match, false);
        EXPECT_EQ(kinds(f.cues), k.cues) << int(k.event.tag());
        // An absent effect becomes −1, so one comparison catches both a missing effect and an
        // unexpected one. It sees the tag alone; positions, speeds and directions are checked in
        // ThresholdsAndPayloads.
        EXPECT_EQ(f.effect ? int(f.effect->tag()) : -1, k.effect) << int(k.event.tag());
    }
}

TEST(MatchFeedback, AttackCuesFollowTheKeyAndTheFightersOwnSpecial) {
    const Match match = match_of({{"dorianvale", -100}, {"gummet", 100}, {"duvedid", 200}});
    struct Case {
        std::uint64_t fighter;
        std::uint8_t key;
        CueKind cue;
    };
    // Each row is fighter id, key, expected cue. Fighter 1 runs through keys 0 to 11, which split
    // into plain and heavy swings. Key 8 is the special: it sounds different for fighter 0
    // (dorianvale) alone, while gummet, duvedid and the id 9, which is not in the match, fall back
    // to Swing.
    const Case cases[] = {
        {1, 0, CueKind::Swing},      {1, 2, CueKind::Swing},       {1, 4, CueKind::Swing},
        {1, 5, CueKind::Swing},      {1, 10, CueKind::Swing},      {1, 1, CueKind::HeavySwing},
        {1, 3, CueKind::HeavySwing}, {1, 6, CueKind::HeavySwing},  {1, 7, CueKind::HeavySwing},
        {1, 9, CueKind::HeavySwing}, {1, 11, CueKind::HeavySwing}, {0, 8, CueKind::SpecialSwing},
        {1, 8, CueKind::Swing},      {2, 8, CueKind::Swing},       {9, 8, CueKind::Swing},
    };
    for (const Case &k : cases) {
        const auto f = match_feedback(M::Attack{k.fighter, k.key}, match, false);
        // Must be an ASSERT, because the next line indexes cues[0] and an empty list would be read
        // out of bounds.
        ASSERT_EQ(f.cues.size(), 1u);
        EXPECT_EQ(f.cues[0].kind, k.cue) << k.fighter << " key " << int(k.key);
    }
    // The lookup goes by id, not by the stored special.
    Match swapped = match_of({{"gummet", 0}});
    // Gives gummet the special stored for dorianvale. Key 8 must still be a plain Swing, since an
    // implementation that read this field would return SpecialSwing.
    swapped.fighters[0].special = zoomfray::combat::special::for_character("dorianvale");
    EXPECT_EQ(match_feedback(M::Attack{0, 8}, swapped, false).cues[0].kind, CueKind::Swing);
}

TEST(MatchFeedback, ThresholdsAndPayloads) {
    const Match match = match_of({{"dorianvale", -100}, {"gummet", 100}});
    const Vector p{5, 6};
    // Strength 0.9 is strong, 0.89 not; the last float is the bonus.
    for (const float strength : {0.9f, 0.89f}) {
        const auto f = match_feedback(M::Hit{0, 1, strength, 12, 640, p, {1, 0}}, match, false);
        const auto *hit = f.effect->get<FxEvent::MatchHit>();
        // get gives null when the effect holds another alternative, so the test has to stop here
        // before the payload is read through the pointer.
        ASSERT_NE(hit, nullptr);
        // The literal has to stay a float. 0.9f is slightly below the double 0.9, so comparing
        // with 0.9 would expect false for the very value that must count as strong.
        EXPECT_EQ(hit->strong, strength >= 0.9f);
        EXPECT_EQ(hit->position, p);
        EXPECT_EQ(hit->strength, strength);
        EXPECT_EQ(hit->speed, 640.0f);
    }
    // Impact 768 is the hard knock-back variant.
    for (const auto &[speed, variant] : {std::pair{768.0f, 1}, std::pair{767.9f, 0}}) {
        const auto f = match_feedback(M::Impact{speed, 0, 1, p, {0.6f, 0.8f}}, match, false);
        // Comparing whole vectors also fixes the count at one cue. At 768 the variant is 1 and at
        // 767.9 it is 0, so the limit itself belongs to the hard variant.
        EXPECT_EQ(f.cues, (std::vector<Cue>{{CueKind::Knockback, static_cast<std::uint8_t>(variant)}}));
        EXPECT_EQ(*f.effect, FxEvent(FxEvent::Knockback{speed, p, {0.6f, 0.8f}}));
    }
    // The deciding knock-out.
    EXPECT_EQ(match_feedback(M::KnockOut{1, p, true, 0}, match, true).effect,
              FxEvent(FxEvent::FinalDefeat{p}));
    EXPECT_EQ(match_feedback(M::KnockOut{1, p, true, 0}, match, false).effect, FxEvent(FxEvent::Defeat{p}));
    // A wall splat sits 16 px up; floor and ceiling keep their place.
    for (const auto &[surface, y] : {std::pair{0, 6.0f}, std::pair{1, 6.0f}, std::pair{2, -10.0f}}) {
        // Only surface 2 is moved: y goes from 6 to 6 − 16 = −10, because up is negative y.
        // Surfaces 0 and 1 keep y = 6, and x stays 5 for all three.
        const auto f = match_feedback(M::Splat{1, 0, static_cast<std::uint8_t>(surface), 500, 5, p, {0, 1}},
                                      match, false);
        EXPECT_EQ(*f.effect, FxEvent(FxEvent::Slam{500, {5, y}, {0, 1}})) << surface;
    }
    // An impact knock-out doubles the speed and puts the normal in the direction.
    EXPECT_EQ(*match_feedback(M::ImpactKnockOut{1, 300, p, {0, -1}, false, 0}, match, false).effect,
              FxEvent(FxEvent::Slam{600, p, {0, -1}}));
    // A transformation and a recovery sit at the fighter; the origin for no fighter.
    const Vector at = match.fighters[0].character.state.movement.transform.position;
    // The flag picks the short form. For dorianvale true gives FormPulseSpecial with
    // ShortFormStart and false gives FormChange with FormStart; gummet gets the plain FormPulse
    // for the short one.
    const auto dorian = match_feedback(M::Transform{0, true}, match, false);
    EXPECT_EQ(dorian.cues[0].kind, CueKind::FormPulseSpecial);
    EXPECT_EQ(*dorian.effect, FxEvent(FxEvent::ShortFormStart{at}));
    EXPECT_EQ(match_feedback(M::Transform{1, true}, match, false).cues[0].kind, CueKind::FormPulse);
    const auto own = match_feedback(M::Transform{0, false}, match, false);
    EXPECT_EQ(own.cues[0].kind, CueKind::FormChange);
    EXPECT_EQ(*own.effect, FxEvent(FxEvent::FormStart{at}));
    // Id 7 is not in this match of two. The lookup must cope with that: the cue falls back to
    // FormPulse and the effect is still sent, placed at (0, 0).
    const auto nobody = match_feedback(M::Transform{7, true}, match, false);
    EXPECT_EQ(nobody.cues[0].kind, CueKind::FormPulse);
    EXPECT_EQ(*nobody.effect, FxEvent(FxEvent::ShortFormStart{{0, 0}}));
    EXPECT_EQ(*match_feedback(M::Recover{0}, match, false).effect, FxEvent(FxEvent::Tumble{at}));
    EXPECT_EQ(*match_feedback(M::Recover{7}, match, false).effect, FxEvent(FxEvent::Tumble{{0, 0}}));
}

TEST(RunFeedback, EveryEventGivesItsCuesEffectAndToast) {
    using R = zoomfray::run::RunEvent;
    using zoomfray::character::animation::AnimationKey;
    using zoomfray::combat::enemy::EnemyKind;
    using zoomfray::shell::run_feedback;
    // Unlike the match table, this one holds whole cues and effects, so payloads and variants are
    // compared as well as kinds. An empty toast stands for no toast.
    struct Case {
        R event;
        std::vector<Cue> cues;
        std::optional<FxEvent> effect;
        std::string_view toast;
    };
    const Vector p{5, 6};
    const Case cases[] = {
        {R::Checkpoint{}, {{CueKind::Checkpoint, 0}}, std::nullopt, "Checkpoint!"},
        {R::Respawned{}, {{CueKind::Out, 0}}, std::nullopt, ""},
        {R::Goal{}, {}, std::nullopt, ""},
        {R::Attack{AnimationKey::Punch}, {{CueKind::Swing, 0}}, std::nullopt, ""},
        {R::Attack{AnimationKey::Kick}, {{CueKind::HeavySwing, 0}}, std::nullopt, ""},
        // Strength 0.9 is strong, 0.89 not.
        {R::Hit{0.9f, p}, {{CueKind::Hit, 0}}, FxEvent::CombatHit{true, p, 0.9f}, ""},
        {R::Hit{0.89f, p}, {{CueKind::Hit, 0}}, FxEvent::CombatHit{false, p, 0.89f}, ""},
        {R::Blocked{p}, {}, FxEvent::Block{p}, ""},
        {R::PlayerHurt{p}, {{CueKind::Hurt, 0}}, FxEvent::Hurt{p}, ""},
        {R::EnemyDefeated{EnemyKind::Walker, 2.0f, p}, {{CueKind::Hit, 0}}, FxEvent::Defeat{p}, ""},
        {R::BossDefeated{p}, {{CueKind::Hit, 0}}, FxEvent::FinalDefeat{p}, "Boss defeated!"},
        {R::ShotFired{p}, {}, std::nullopt, ""},
        {R::PlayerDown{}, {}, std::nullopt, ""},
        {R::LayerBlocked{}, {{CueKind::Back, 0}}, std::nullopt, ""},
        {R::LayerSwitched{1}, {{CueKind::Tick, 0}}, std::nullopt, ""},
    };
    for (const Case &k : cases) {
        // A run event is enough by itself, with no match to look anything up in and no flag. That
        // is why the boss has an event of its own for FinalDefeat, where a match tells it from
        // Defeat by the argument.
        const auto f = run_feedback(k.event);
        EXPECT_EQ(f.cues, k.cues) << int(k.event.tag());
        EXPECT_EQ(f.effect, k.effect) << int(k.event.tag());
        EXPECT_EQ(f.toast, k.toast) << int(k.event.tag());
    }
}

} // namespace
