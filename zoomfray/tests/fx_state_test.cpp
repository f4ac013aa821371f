// The effect state: spawning and its cap, the fifteen events, the clocks and the shake, arrivals and
// the queue, burst lifetimes and the particle counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <testkit/recording.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/fx/fx.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::fx::Fx;
using zoomfray::fx::FxEvent;
using zoomfray::fx::Quality;
using zoomfray::fx::bursts::Burst;
using zoomfray::fx::bursts::BurstKind;

// Both stand for broken input. They must end in a plain scale or a standing clock and never spread
// into the state.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float step = 1.0f / 60.0f;

} // namespace

// The cap drops the oldest bursts, so defeats 6 to 29 remain. A seed is used up by each spawn,
// dropped or not: the first one kept has 0x5F0001 + 6 × 0x9E37 = 0x62B54B.
TEST(FxState, ThirtyDefeatsKeepTheLastTwentyFourWithConsecutiveSeeds) {
    Fx fx;
    for (int i = 0; i < 30; ++i) {
        fx.event(FxEvent::Defeat{{float(i), 0}});
    }
    ASSERT_EQ(fx.bursts.size(), 24u);
    EXPECT_EQ(fx.bursts.front().seed, 0x62B54Bu);
    EXPECT_EQ(fx.bursts.back().seed, 0x70EC3Cu);
    for (std::size_t i = 0; i < fx.bursts.size(); ++i) {
        EXPECT_EQ(fx.bursts[i].position.x, float(i + 6));
        EXPECT_EQ(fx.bursts[i].seed, 0x62B54Bu + std::uint32_t(i) * 0x9E37u);
        EXPECT_EQ(fx.bursts[i].kind, BurstKind::Defeat);
    }
    EXPECT_EQ(fx.next_seed, 0x5F0001u + 30u * 0x9E37u);
}

// For a combat hit the expected scale is 0.6 + 0.8 × strength, so 0.7 gives 1.16. The strong flag
// picks the kind and leaves this sum alone. A match hit adds the effect of the knock back speed to
// the same base.
TEST(FxState, HitScalesFromStrengthAndKnockBackSpeed) {
    struct Case {
        FxEvent event;
        BurstKind kind;
        float scale;
    };
    // NaN and infinity count as a strength of 0.5, which gives 1.0, while −3 counts as 0 and gives
    // 0.6. In the match hits a speed of 256 lifts 1.0 to 1.2, a NaN or negative speed adds
    // nothing, and the result stops at 3.
    const Case cases[] = {
        {FxEvent::CombatHit{false, {1, 2}, 0.7f}, BurstKind::Hit, 1.16f},
        {FxEvent::CombatHit{true, {1, 2}, 0.95f}, BurstKind::StrongHit, 1.36f},
        {FxEvent::CombatHit{false, {1, 2}, NaN}, BurstKind::Hit, 1.0f},
        {FxEvent::CombatHit{false, {1, 2}, Inf}, BurstKind::Hit, 1.0f},
        {FxEvent::CombatHit{false, {1, 2}, -3.0f}, BurstKind::Hit, 0.6f},
        {FxEvent::MatchHit{true, {1, 2}, 2.0f, 600.0f}, BurstKind::StrongHit, 3.0f},
        {FxEvent::MatchHit{true, {1, 2}, 2.0f, NaN}, BurstKind::StrongHit, 2.2f},
        {FxEvent::MatchHit{false, {1, 2}, 0.5f, 256.0f}, BurstKind::Hit, 1.2f},
        {FxEvent::MatchHit{false, {1, 2}, 0.5f, -50.0f}, BurstKind::Hit, 1.0f},
    };
    for (const Case &c : cases) {
        Fx fx;
        fx.event(c.event);
        ASSERT_EQ(fx.bursts.size(), 1u);
        const Burst &b = fx.bursts[0];
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_NEAR(b.scale, c.scale, 1e-5f);
        EXPECT_EQ(b.position, (Vector{1, 2}));
        // Hits carry no direction of their own, so the burst points straight up, y growing
        // downwards.
        EXPECT_EQ(b.direction, (Vector{0, -1}));
        EXPECT_EQ(fx.shake, 0.0f);
    }
}

// The two forms are the only events here that move their burst, 16 units up from y = 50 to 34. As
// each case uses a fresh Fx, the first seed is expected every time.
TEST(FxState, PlainEventsSpawnTheirKindAndFormsRise) {
    struct Case {
        FxEvent event;
        BurstKind kind;
        float y;
    };
    const Case cases[] = {
        {FxEvent::Block{{5, 50}}, BurstKind::Block, 50},
        {FxEvent::Hurt{{5, 50}}, BurstKind::Hurt, 50},
        {FxEvent::Defeat{{5, 50}}, BurstKind::Defeat, 50},
        {FxEvent::FinalDefeat{{5, 50}}, BurstKind::FinalDefeat, 50},
        {FxEvent::Tumble{{5, 50}}, BurstKind::Tumble, 50},
        {FxEvent::FormStart{{5, 50}}, BurstKind::Form, 34},
        {FxEvent::ShortFormStart{{5, 50}}, BurstKind::ShortForm, 34},
    };
    for (const Case &c : cases) {
        Fx fx;
        fx.event(c.event);
        ASSERT_EQ(fx.bursts.size(), 1u);
        EXPECT_EQ(fx.bursts[0].kind, c.kind);
        EXPECT_EQ(fx.bursts[0].position, (Vector{5, c.y}));
        EXPECT_EQ(fx.bursts[0].scale, 1.0f);
        EXPECT_EQ(fx.bursts[0].seed, 0x5F0001u);
    }
}

// The bursts point against the given vector, made unit length: (3, 4) has length 5 and gives
// (−0.6, −0.8). The speed alone sets the scale and the shake.
TEST(FxState, KnockbackAndSlamPointAwayAndShake) {
    Fx fx;
    fx.event(FxEvent::Knockback{512, {0, 0}, {3, 4}});
    ASSERT_EQ(fx.bursts.size(), 1u);
    EXPECT_EQ(fx.bursts[0].kind, BurstKind::Knockback);
    EXPECT_NEAR(fx.bursts[0].direction.x, -0.6f, 1e-6f);
    EXPECT_NEAR(fx.bursts[0].direction.y, -0.8f, 1e-6f);
    EXPECT_NEAR(fx.bursts[0].scale, 1.1f, 1e-6f);
    EXPECT_EQ(fx.shake, 2.0f);
    // A speed of 5000 runs into both limits, 3 for the scale and 9 for the shake.
    fx.event(FxEvent::Knockback{5000, {0, 0}, {0, 1}});
    EXPECT_EQ(fx.bursts[1].scale, 3.0f);
    EXPECT_EQ(fx.shake, 9.0f);
    // NaN counts as no speed, so the scale falls to its lowest value of 0.6.
    fx.event(FxEvent::Knockback{NaN, {0, 0}, {0, 1}});
    EXPECT_EQ(fx.bursts[2].scale, 0.6f);
    EXPECT_EQ(fx.shake, 9.0f); // never lowered

    Fx slam;
    // The scale is speed / 768 + 0.8, here 2.8, and is held at 2.2. The rebound gets 0.8 of the
    // limited value, 1.76, along with the opposite direction and the next seed. The shake is 1536
    // / 128 = 12.
    slam.event(FxEvent::Slam{1536, {0, 0}, {0, 2}});
    ASSERT_EQ(slam.bursts.size(), 2u);
    EXPECT_EQ(slam.bursts[0].kind, BurstKind::Slam);
    EXPECT_NEAR(slam.bursts[0].scale, 2.2f, 1e-6f);
    EXPECT_EQ(slam.bursts[0].direction, (Vector{0, -1}));
    EXPECT_EQ(slam.bursts[1].kind, BurstKind::SlamRebound);
    EXPECT_NEAR(slam.bursts[1].scale, 1.76f, 1e-6f);
    EXPECT_EQ(slam.bursts[1].direction, (Vector{0, 1}));
    EXPECT_EQ(slam.bursts[1].seed, slam.bursts[0].seed + 0x9E37u);
    EXPECT_EQ(slam.shake, 12.0f);

    Fx still;
    // A vector of zero length has no direction. It must stay zero, where dividing by its length
    // would give NaN.
    still.event(FxEvent::Slam{100, {0, 0}, {0, 0}});
    EXPECT_EQ(still.bursts[0].direction, (Vector{0, 0}));
    EXPECT_EQ(still.bursts[1].direction, (Vector{0, 0}));
    EXPECT_NEAR(still.bursts[0].scale, 100.0f / 768.0f + 0.8f, 1e-6f);
    EXPECT_NEAR(still.bursts[1].scale, 0.8f * (100.0f / 768.0f + 0.8f), 1e-6f);
    EXPECT_EQ(still.shake, 100.0f / 128.0f);
}

// The shake shrinks with every step, and anything below 0.15 becomes exactly 0, so it never
// lingers as a tiny tremble. The limit of 100 steps keeps the loop from running on if that snap
// were lost.
TEST(FxState, ShakeDecaysAndSnapsToZero) {
    Fx fx;
    fx.shake = 2.0f;
    int steps = 0;
    while (fx.shake != 0.0f && steps < 100) {
        fx.update(step);
        ++steps;
        EXPECT_TRUE(fx.shake == 0.0f || fx.shake >= 0.15f);
    }
    EXPECT_EQ(steps, 23); // about 0.38 s
    fx.update(step);
    EXPECT_EQ(fx.shake, 0.0f);
}

// A negative or NaN step counts as zero, so neither clocks nor bursts can run backwards or turn
// into NaN. The snap of the shake does not depend on the step: 0.1 is already below 0.15 and goes
// to 0 even when no time passes.
TEST(FxState, NegativeAndNaNStepsMoveNoClockButSnapAWeakShake) {
    for (const float dt : {-1.0f, NaN, 0.0f}) {
        Fx fx;
        fx.time = 3.0f;
        fx.event(FxEvent::Hurt{{0, 0}});
        fx.shake = 0.1f;
        fx.update(dt);
        EXPECT_EQ(fx.time, 3.0f);
        EXPECT_EQ(fx.course_time, 0.0f);
        EXPECT_EQ(fx.bursts[0].age, 0.0f);
        EXPECT_EQ(fx.shake, 0.0f);
    }
}

// The lifetime itself is already too late: a Hit of 0.35 s is alive at 0.349 and dead at 0.35.
TEST(FxState, BurstsDieAtTheirLifetime) {
    EXPECT_TRUE((Burst{{}, {}, 1, 0.349f, 0, BurstKind::Hit}.alive()));
    EXPECT_FALSE((Burst{{}, {}, 1, 0.35f, 0, BurstKind::Hit}.alive()));
    EXPECT_EQ(*std::ranges::max_element(zoomfray::fx::bursts::LIFETIMES),
              zoomfray::fx::bursts::lifetime(BurstKind::Finish));
    EXPECT_EQ(*std::ranges::min_element(zoomfray::fx::bursts::LIFETIMES),
              zoomfray::fx::bursts::lifetime(BurstKind::Block));

    Fx fx;
    fx.event(FxEvent::CombatHit{false, {0, 0}, 0.7f});
    fx.event(FxEvent::Block{{0, 0}});
    fx.event(FxEvent::Defeat{{0, 0}});
    // Three kinds with different lifetimes age together. At 0.3 s the block goes, and a further
    // 0.049 + 0.001 brings the hit to 0.35 s, leaving the defeat. The others keep their order when
    // one is removed.
    fx.update(0.3f);
    ASSERT_EQ(fx.bursts.size(), 2u); // the block is gone at 0.3
    EXPECT_EQ(fx.bursts[0].kind, BurstKind::Hit);
    fx.update(0.049f);
    EXPECT_EQ(fx.bursts.size(), 2u);
    fx.update(0.001f);
    ASSERT_EQ(fx.bursts.size(), 1u);
    EXPECT_EQ(fx.bursts[0].kind, BurstKind::Defeat);
}

// Fills every part of the state first, so that each check after the arrival shows something
// dropped or kept, and not something that was empty anyway.
TEST(FxState, ArrivalStartsACourseAndKeepsTheQueueCastersAndSeeds) {
    Fx fx;
    fx.set_casters(std::vector<std::string>{"gummet", "darkelf"}, true);
    fx.event(FxEvent::Checkpoint{});
    fx.event(FxEvent::Defeat{{0, 0}});
    fx.event(FxEvent::Slam{1000, {0, 0}, {1, 0}});
    const zoomfray::character::Character body({0, 0}, vellum::Shapes{});
    const zoomfray::fx::CharacterRef refs[] = {std::cref(body)};
    // Queued events wait for track, which supplies the bodies they are played at. This call uses
    // up the checkpoint, so the finish queued next is alone in the queue when the arrival comes.
    fx.track(refs);
    fx.event(FxEvent::Finish{});
    fx.set_dodging(std::vector<float>{1.0f});
    fx.magic.charges = {0.5f, 0.5f};
    fx.magic.cast({});
    fx.magic.bolts.push_back({});
    fx.update(0.5f);
    // Taken just before the arrival, because the seeds must carry on from here and not start
    // again.
    const std::uint32_t seed = fx.next_seed;
    // The arrival resets the course clock but not the overall one, and it joins the queue behind
    // the waiting finish. The tags 3 and 0 checked below are that finish and the arrival.
    fx.event(FxEvent::Arrival{});
    EXPECT_TRUE(fx.bursts.empty());
    EXPECT_TRUE(fx.trackers.empty());
    EXPECT_TRUE(fx.dodging.empty());
    EXPECT_TRUE(fx.magic.charges.empty());
    EXPECT_TRUE(fx.magic.bolts.empty());
    EXPECT_TRUE(fx.magic.impacts.empty());
    EXPECT_EQ(fx.magic.casters.size(), 2u);
    EXPECT_EQ(fx.shake, 0.0f);
    EXPECT_EQ(fx.course_time, 0.0f);
    EXPECT_EQ(fx.time, 0.5f);
    EXPECT_EQ(fx.next_seed, seed);
    ASSERT_EQ(fx.events.size(), 2u);
    EXPECT_EQ(fx.events[0].tag(), 3);
    EXPECT_EQ(fx.events[1].tag(), 0);

    // The queue is played in order, so the finish takes the saved seed and the arrival follows it.
    fx.track(refs);
    ASSERT_EQ(fx.bursts.size(), 2u);
    EXPECT_EQ(fx.bursts[0].kind, BurstKind::Finish);
    EXPECT_EQ(fx.bursts[1].kind, BurstKind::Arrival);
    EXPECT_EQ(fx.bursts[0].seed, seed);
    EXPECT_TRUE(fx.events.empty());
}

// Both arrivals go, the one in the middle and the one at the end. The tags 1 and 2 of the
// checkpoint and the respawn show that the order is kept.
TEST(FxState, ForgetArrivalKeepsTheRestInOrder) {
    Fx fx;
    fx.events = {FxEvent::Checkpoint{}, FxEvent::Arrival{}, FxEvent::Respawn{}, FxEvent::Arrival{}};
    fx.forget_arrival();
    ASSERT_EQ(fx.events.size(), 2u);
    EXPECT_EQ(fx.events[0].tag(), 1);
    EXPECT_EQ(fx.events[1].tag(), 2);
}

// An impact lives for 0.55 s. After 32 steps it is about 0.533 s old and still there, and the 33rd
// step brings it to the limit.
TEST(FxState, UpdateAgesTheSpellImpacts) {
    Fx fx;
    fx.magic.cast({});
    for (int i = 0; i < 32; ++i) {
        fx.update(step);
    }
    ASSERT_EQ(fx.magic.impacts.size(), 1u);
    fx.update(step);
    EXPECT_TRUE(fx.magic.impacts.empty());
}

// A lower quality thins the particles out but never removes an effect: any count above zero keeps
// at least one particle, and zero stays zero.
TEST(FxState, QualityCounts) {
    struct Case {
        Quality quality;
        std::uint32_t n;
        std::uint32_t count;
    };
    // Low takes 0.35 of the count, rounded: 10 gives 3.5 and so 4, 3 gives 1.05 and so 1, and 1
    // would give 0 but is raised to 1. High must return the count untouched, even the largest. The
    // last figure shows the product as a float, which at that size moves in steps of 128.
    const Case cases[] = {{Quality::Low, 1, 1},
                          {Quality::Low, 10, 4},
                          {Quality::Medium, 10, 7},
                          {Quality::High, 10, 10},
                          {Quality::Low, 0, 0},
                          {Quality::Low, 3, 1},
                          {Quality::Medium, 2, 1},
                          {Quality::Low, 20, 7},
                          {Quality::High, 0xFFFFFFFFu, 0xFFFFFFFFu},
                          {Quality::Low, 0xFFFFFFFFu, 1503238528u}};
    for (const Case &c : cases) {
        EXPECT_EQ(zoomfray::fx::count(c.quality, c.n), c.count) << int(c.quality) << " " << c.n;
    }
}

// The calls go through the base class alone, and the cast afterwards only reads what they left
// behind. The tint set through the interface ends up in accent.
TEST(FxState, ServesTheShellThroughTheEffectsInterface) {
    std::unique_ptr<zoomfray::fx::EffectsService> service = std::make_unique<Fx>(Quality::Low);
    EXPECT_EQ(service->quality(), Quality::Low);
    service->set_quality(Quality::Medium);
    service->set_tint({0.25f, 0.5f, 0.75f, 1.0f});
    service->event(FxEvent::Hurt{{1, 1}});
    service->update(0.1f);
    const auto &fx = static_cast<const Fx &>(*service);
    EXPECT_EQ(fx.effect_quality, Quality::Medium);
    EXPECT_EQ(fx.accent.g, 0.5f);
    EXPECT_EQ(fx.time, 0.1f);
    ASSERT_EQ(fx.bursts.size(), 1u);
    EXPECT_EQ(Fx{}.accent.g, 0.5411765f);
}

// The same backdrop is recorded through Fx and by a direct call with the time and quality that Fx
// should pass on. The third recording, at time 0, must differ; without it the test would also pass
// if the time had no influence.
TEST(FxState, TheBackdropRunsOnTheEffectClockAndQuality) {
    for (const Quality quality : {Quality::Low, Quality::High}) {
        Fx fx(quality);
        fx.update(4.25f);
        auto through_fx = testkit::recording_canvas();
        auto direct = testkit::recording_canvas();
        auto other_time = testkit::recording_canvas();
        fx.draw_backdrop(through_fx, {1280, 720});
        zoomfray::fx::backdrop::draw(direct, {1280, 720}, 4.25f, quality);
        zoomfray::fx::backdrop::draw(other_time, {1280, 720}, 0.0f, quality);
        // Only the positions of the vertices are compared, not their other fields. Lists of
        // different length also count as different.
        const auto same = [](const auto &a, const auto &b) {
            return std::ranges::equal(a.vertices(), b.vertices(),
                                      [](const auto &u, const auto &v) { return u.x == v.x && u.y == v.y; });
        };
        EXPECT_EQ(through_fx.commands().size(), direct.commands().size());
        EXPECT_TRUE(same(through_fx, direct));
        EXPECT_FALSE(same(through_fx, other_time));
        EXPECT_FALSE(fx.batch.borrowed()); // the backdrop needs no batch
    }
}

// A const Fx can still lend its batch, as the borrow is possible through a const object. The loan
// lasts as long as the guard, so the inner block ends it, and a copy made afterwards starts with
// its batch free.
TEST(FxState, TheBatchIsBorrowedByOneUserAtATime) {
    const Fx fx;
    {
        const auto guard = fx.batch.borrow();
        EXPECT_TRUE(fx.batch.borrowed());
        guard->halo({0, 0}, 5, 1);
        EXPECT_EQ((*guard).halos().size(), 1u);
    }
    EXPECT_FALSE(fx.batch.borrowed());
    const Fx copy = fx;
    EXPECT_FALSE(copy.batch.borrowed());
}
