// Motion trackers: samples and their window, teleports, the motion bursts and the queued course
// events at the first fighter; the dodge values.
#include <gtest/gtest.h>

#include <vector>

#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/versus/battle/fighter.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::MovementMode;
using zoomfray::character::state::PointState;
using zoomfray::fx::Fx;
using zoomfray::fx::FxEvent;
using zoomfray::fx::bursts::BurstKind;

constexpr float step = 1.0f / 60.0f;

// An upright body at (x, y) with the velocity, on the ground or in the air.
Character body(Vector at, Vector velocity, bool grounded) {
    Character c(at, vellum::Shapes{});
    // This position is the feet. The tests below expect the body centre 16 px above it.
    c.state.movement.transform.position = at;
    c.state.movement.movement.velocity = velocity;
    // The state of point 0 is what separates a standing body from an airborne one here, so
    // landings and takeoffs are staged by changing it between two steps.
    if (grounded) {
        c.state.points.at(0) = PointState::Ground{};
    } else {
        c.state.points.at(0) = PointState::Free{at};
    }
    return c;
}

// One step of the effect state tracking the bodies.
void track(Fx &fx, std::vector<const Character *> bodies) {
    // The time step comes before the tracking, and every test that uses this helper depends on
    // that one order. Trackers compare a body with its previous step, so most bursts need at least
    // two calls.
    fx.update(step);
    std::vector<zoomfray::fx::CharacterRef> refs;
    for (const Character *c : bodies) {
        refs.emplace_back(*c);
    }
    fx.track(refs);
}

// Keeps the order of the bursts, so comparing with a list also checks which burst was added first.
std::vector<BurstKind> kinds(const Fx &fx) {
    std::vector<BurstKind> out;
    for (const auto &b : fx.bursts) {
        out.push_back(b.kind);
    }
    return out;
}

} // namespace

TEST(FxTrack, WithoutCharactersTheQueueIsDropped) {
    Fx fx;
    const Character c = body({0, 0}, {}, true);
    // The same character listed twice gets two trackers: they go by place in the list, not by
    // identity.
    track(fx, {&c, &c});
    EXPECT_EQ(fx.trackers.size(), 2u);
    fx.event(FxEvent::Checkpoint{});
    fx.event(FxEvent::Respawn{});
    // An empty list clears the trackers and also the waiting events. Otherwise the checkpoint and
    // the respawn would go off late, at whichever fighter is tracked next; the last call checks
    // for that.
    track(fx, {});
    EXPECT_TRUE(fx.trackers.empty());
    EXPECT_TRUE(fx.events.empty());
    EXPECT_TRUE(fx.bursts.empty());
    track(fx, {&c});
    EXPECT_TRUE(fx.bursts.empty());
}

TEST(FxTrack, FirstTrackAfterArrivalGivesOnlyTheArrivalAtTheBodyCentre) {
    Fx fx;
    fx.event(FxEvent::Arrival{});
    // The body is already airborne and falling fast, yet its first step has nothing earlier to
    // compare with, so no motion burst may join the arrival.
    const Character c = body({100, 50}, {0, 500}, false);
    track(fx, {&c});
    ASSERT_EQ(kinds(fx), std::vector{BurstKind::Arrival});
    // The centre is 16 px above the feet: 50 - 16 = 34, as y grows downwards.
    EXPECT_EQ(fx.bursts[0].position, (Vector{100, 34}));
    EXPECT_EQ(fx.bursts[0].direction, (Vector{0, -1}));
    EXPECT_EQ(fx.samples(0).size(), 1u);
    // Asking for a fighter without a tracker gives an empty list instead of failing.
    EXPECT_TRUE(fx.samples(1).empty());
}

TEST(FxTrack, LandingNeedsAFallFasterThan48) {
    for (const float fall : {300.0f, 40.0f}) {
        Fx fx;
        Character c = body({0, 0}, {0, fall}, false);
        // The fall has to be remembered from these airborne steps, because the body that lands
        // below already has zero velocity.
        for (int i = 0; i < 3; ++i) {
            track(fx, {&c});
        }
        c = body({0, 10}, {0, 0}, true);
        track(fx, {&c});
        if (fall > 48.0f) {
            ASSERT_EQ(kinds(fx), std::vector{BurstKind::Land});
            EXPECT_EQ(fx.bursts[0].position, (Vector{0, 10})); // the feet
            EXPECT_EQ(fx.bursts[0].direction, (Vector{0, -1}));
        } else {
            EXPECT_TRUE(fx.bursts.empty());
        }
        // The remembered fall is cleared by the landing whether or not it gave a burst, so the
        // next landing is judged on its own fall.
        EXPECT_EQ(fx.trackers[0].max_fall(), 0.0f);
    }
}

TEST(FxTrack, TakeoffNeedsARiseAbove24) {
    // The limit is strict: a rise of exactly 24 gives nothing and 25 gives the burst. Upward speed
    // is negative y, hence the minus sign below.
    for (const float rise : {24.0f, 25.0f}) {
        Fx fx;
        Character c = body({0, 0}, {}, true);
        track(fx, {&c});
        c = body({0, -1}, {0, -rise}, false);
        track(fx, {&c});
        if (rise > 24.0f) {
            ASSERT_EQ(kinds(fx), std::vector{BurstKind::Takeoff});
            EXPECT_EQ(fx.bursts[0].position, (Vector{0, -1}));
        } else {
            EXPECT_TRUE(fx.bursts.empty());
        }
    }
}

TEST(FxTrack, AirJumpDashWallJumpAndSalto) {
    Fx fx;
    Character c = body({0, 0}, {0, -100}, false);
    // The first step only sets the baseline. The air jump is then seen as this count going from 1
    // to 2 while the body stays airborne.
    c.state.jumps_used = 1;
    track(fx, {&c});
    c.state.jumps_used = 2;
    c.state.dash.active = true;
    // The dash takes its direction from the velocity: (30, -40) has length 50, which gives (0.6,
    // -0.8).
    c.state.movement.movement.velocity = {30, -40};
    c.mode = MovementMode::WallJump;
    // The salto burst appears at the flip's own point (7, 8) instead of the body centre, and
    // points against the flip's (1, 0).
    c.surface_flip = zoomfray::character::SurfaceFlip{0, {7, 8}, {1, 0}, 0.0f};
    track(fx, {&c});
    ASSERT_EQ(kinds(fx),
              (std::vector{BurstKind::AirJump, BurstKind::Dash, BurstKind::WallJump, BurstKind::Salto}));
    EXPECT_EQ(fx.bursts[0].position, (Vector{0, -16}));
    EXPECT_EQ(fx.bursts[0].direction, (Vector{0, -1}));
    EXPECT_NEAR(fx.bursts[1].direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(fx.bursts[1].direction.y, -0.8f, 1e-6f);
    EXPECT_EQ(fx.bursts[2].position, (Vector{0, -16}));
    EXPECT_EQ(fx.bursts[3].position, (Vector{7, 8}));
    EXPECT_EQ(fx.bursts[3].direction, (Vector{-1, 0}));
    // Held states give nothing more; a still dash has no direction.
    track(fx, {&c});
    EXPECT_EQ(fx.bursts.size(), 4u);
    // The tracker has to see one step without the dash. Only the change from inactive to active
    // starts a burst, so leaving the flag set would add nothing.
    c.state.dash.active = false;
    track(fx, {&c});
    c.state.dash.active = true;
    c.state.movement.movement.velocity = {};
    track(fx, {&c});
    ASSERT_EQ(fx.bursts.size(), 5u);
    EXPECT_EQ(fx.bursts[4].direction, (Vector{0, 0}));
}

TEST(FxTrack, ATeleportRestartsTheTrailAndSuppressesThatStepsBursts) {
    Fx fx;
    Character c = body({0, 0}, {0, 300}, false);
    track(fx, {&c});
    track(fx, {&c});
    EXPECT_EQ(fx.samples(0).size(), 2u);
    // The jump of 300 px is over the 256 px limit. The body also goes from falling at 300 to
    // standing, which would count as a landing if the teleport did not suppress it.
    c = body({300, 0}, {0, 0}, true);
    track(fx, {&c});
    EXPECT_EQ(fx.samples(0).size(), 1u);
    EXPECT_TRUE(fx.bursts.empty());
    // A step of 256 px exactly is no teleport.
    c = body({44, 0}, {0, 0}, true);
    track(fx, {&c});
    EXPECT_EQ(fx.samples(0).size(), 2u);
}

TEST(FxTrack, SamplesSpanAtMost03SecondsAnd24Entries) {
    // Observing through a tracker directly lets the test choose the times, which the helper with
    // its fixed step cannot do.
    zoomfray::fx::track::Tracker tracker;
    std::vector<zoomfray::fx::track::Pending> pending;
    const Character c = body({0, 0}, {}, true);
    tracker.observe(c, 0.0f, pending);
    tracker.observe(c, 0.25f, pending);
    EXPECT_EQ(tracker.samples().size(), 2u);
    // At 0.35 the first sample is 0.35 s old and is dropped, while the one from 0.25 is 0.1 s old
    // and stays. The count is still 2, so the front's time has to be checked too.
    tracker.observe(c, 0.35f, pending);
    ASSERT_EQ(tracker.samples().size(), 2u);
    EXPECT_EQ(tracker.samples().front().time, 0.25f);
    // These 40 samples span only 0.04 s, so age removes none of them and the limit of 24 decides.
    // The newest must survive: 0.35 + 0.04 = 0.39.
    for (int i = 0; i < 40; ++i) {
        tracker.observe(c, 0.35f + 0.001f * float(i + 1), pending);
    }
    EXPECT_EQ(tracker.samples().size(), 24u);
    EXPECT_NEAR(tracker.samples().back().time, 0.39f, 1e-6f);
    EXPECT_TRUE(pending.empty());
}

TEST(FxTrack, CourseEventsComeAfterEveryFightersMotionBursts) {
    Fx fx;
    Character a = body({0, 0}, {0, 100}, false);
    Character b = body({500, 0}, {0, 100}, false);
    track(fx, {&a, &b});
    // The event is queued before the step in which both fighters land. It still comes last,
    // because motion bursts of all fighters are added first.
    fx.event(FxEvent::Checkpoint{});
    a = body({0, 5}, {}, true);
    b = body({500, 5}, {}, true);
    track(fx, {&a, &b});
    ASSERT_EQ(kinds(fx), (std::vector{BurstKind::Land, BurstKind::Land, BurstKind::Checkpoint}));
    EXPECT_EQ(fx.bursts[1].position, (Vector{500, 5}));
    // The checkpoint goes to the centre of the first fighter, 5 - 16 = -11, while the landings are
    // placed at the feet.
    EXPECT_EQ(fx.bursts[2].position, (Vector{0, -11}));
}

TEST(FxTrack, DodgeValuesAreTheWindowLeftOverItsLength) {
    Fx fx;
    std::vector<zoomfray::versus::battle::Fighter> fighters;
    // The full window is 0.15 s, so 0.075 left gives 0.5. The values keep the order of the
    // fighters.
    for (const float left : {0.075f, 0.15f, 0.0f}) {
        fighters.emplace_back(Character({0, 0}, vellum::Shapes{}));
        fighters.back().dodge = left;
    }
    fx.set_dodging(fighters);
    ASSERT_EQ(fx.dodging.size(), 3u);
    EXPECT_FLOAT_EQ(fx.dodging[0], 0.5f);
    EXPECT_FLOAT_EQ(fx.dodging[1], 1.0f);
    EXPECT_EQ(fx.dodging[2], 0.0f);
}
