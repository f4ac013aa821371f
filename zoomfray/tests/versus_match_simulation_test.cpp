/*
 * Runs the versus match one frame at a time and checks what each step does to charges, attacks,
 * chases, splats, flights, hovering and timers. A match comes from fighting(), fighters are moved
 * with put(), and then either step() runs a whole frame, slow motion included, or simulate() runs
 * just the simulated part with the time it is given. Some tests call the mechanics and impact
 * functions directly with a made-up velocity or contact to get exact numbers, and others let a
 * fighter fly into the wall of walled() to show that the frame reaches the same rules. Outcomes
 * are read from fighter state and the event list.
 */
#include "versus_frame_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/combat/frame.hpp>
#include <zoomfray/versus/battle/impact.hpp>
#include <zoomfray/versus/battle/mechanics.hpp>

namespace {

using namespace frame_fixture;
namespace mechanics = zoomfray::versus::battle::mechanics;
namespace impact = zoomfray::versus::battle::impact;
using zoomfray::character::state::SurfaceHit;
using zoomfray::versus::battle::Flung;
using zoomfray::versus::battle::Mode;
using zoomfray::versus::battle::PendingKnockOut;
using zoomfray::versus::battle::Pin;
using zoomfray::versus::battle::TargetWindow;
using zoomfray::world::GroundObject;
using zoomfray::world::ground::GroundKind;

constexpr Vector high{0.0f, -300.0f}; // in the air over the default floor

// Gives the raw bits as Fighter::input stores them, so expected inputs can be compared directly.
std::uint16_t mask(std::initializer_list<Action> actions) {
    return held(actions).mask;
}

// The corners go round the box in order. Since y grows downwards, y0 is the top edge and y1 the
// bottom.
GroundObject block(float x0, float y0, float x1, float y1) {
    return GroundObject{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {GroundKind::Solid}};
}

// A floor with its top at y 0 and a wall whose left face stands at x 100.
World walled() {
    World world;
    world.layers.assign(1, {});
    // The wall stands on the floor and reaches up to y -1000, so a fighter put at y -400 meets the
    // wall's face and not its top.
    world.layers[0].objects = {block(-4000.0f, 0.0f, 4000.0f, 200.0f), block(100.0f, -1000.0f, 300.0f, 0.0f)};
    return world;
}

// Slow motion and elapsed time use the real dt, while the fighter's own timers, hold and movement
// use a twentieth of it.
TEST(VersusSimulation, SlowMotionSimulatesFivePercentOfTheStepWhileTheClocksRunWhole) {
    Match match = fighting(2);
    match.slow_motion = 1.0f;
    Fighter &f = match.fighters[0];
    put(f, high);
    f.character.state.movement.movement.velocity = {1200.0f, 0.0f};
    f.invulnerable = 1.0f;
    f.stun = 0.0f;
    f.dodge_cooldown = 0.5f;
    const std::vector<PlayerInput> inputs{held({Action::Special})};
    match.step(inputs, dt);

    // At this length 1200 px/s moves the fighter 1 px. The tolerance leaves room for the movement
    // code.
    const float q = 0.05f * dt; // 1/1200 s
    EXPECT_EQ(match.slow_motion, 1.0f - dt);
    EXPECT_EQ(match.elapsed, dt);
    EXPECT_EQ(f.invulnerable, 1.0f - q);
    EXPECT_EQ(f.dodge_cooldown, 0.5f - q);
    EXPECT_EQ(f.hold, q);
    EXPECT_NEAR(f.character.state.movement.transform.position.x, 1.0f, 0.01f) << "1200 px/s for 1/1200 s";

    // Slow motion runs out on the real step: the next step is whole again.
    match.slow_motion = dt;
    // The clock is run down before the scale is chosen. It reaches 0 within this step, so this
    // step already simulates a whole dt, and hold grows from q to q + dt.
    match.step(inputs, dt);
    EXPECT_EQ(match.slow_motion, 0.0f);
    EXPECT_EQ(f.hold, q + dt);
}

TEST(VersusSimulation, AStunnedFighterLosesItsChargeWithoutARelease) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    // The two inputs are Special still held and Special let go. The second would normally be a
    // release, and the stun must suppress that too.
    for (const std::uint16_t input : {mask({Action::Special}), std::uint16_t{0}}) {
        // Set again on each pass, because the step before cleared the charge and ran the stun
        // down.
        f.hold = 0.8f;
        f.hold_directions = mask({Action::Up});
        f.stun = 0.3f;
        const std::vector<PlayerInput> inputs{{input}};
        match.simulate(inputs, dt);
        EXPECT_EQ(f.hold, 0.0f);
        EXPECT_EQ(f.hold_directions, 0);
        EXPECT_EQ(f.input, 0) << "a stunned fighter's input is blanked";
        EXPECT_TRUE(all_of<MatchEvent::Release>(match).empty());
        EXPECT_TRUE(all_of<MatchEvent::Charged>(match).empty());
        match.events.clear();
    }
}

TEST(VersusSimulation, AFullChargeIsAnnouncedOnceAndReleasedWithItsLevel) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    // The hold values below are chosen for a charge time of 1 s, so the test stops here if that
    // changes.
    ASSERT_EQ(f.special.charge_time, 1.0f);
    const std::vector<PlayerInput> holding{held({Action::Special, Action::Punch})};
    // Half a step short of full: the next step crosses the charge time and must announce it.
    f.hold = 1.0f - dt / 2.0f;
    match.simulate(holding, dt);
    EXPECT_EQ(all_of<MatchEvent::Charged>(match), (std::vector<MatchEvent::Charged>{{0}}));
    EXPECT_EQ(f.input, 0) << "Punch, Kick and Special are kept from the character while charging";
    match.events.clear();
    match.simulate(holding, dt);
    EXPECT_TRUE(all_of<MatchEvent::Charged>(match).empty()) << "only the step that crosses the charge time";

    match.events.clear();
    match.simulate({}, dt);
    // The event carries the fighter, the level and whether the charge was full. Level and flag
    // also stay on the fighter after the hold is cleared.
    EXPECT_EQ(all_of<MatchEvent::Release>(match), (std::vector<MatchEvent::Release>{{0, 1.0f, true}}));
    EXPECT_EQ(f.charge_level, 1.0f);
    EXPECT_TRUE(f.full_charge);
    EXPECT_EQ(f.hold, 0.0f);

    // Let go after 0.1 s: level 0, no Release, but the character still sees Special pressed.
    match.events.clear();
    f.hold = 0.1f;
    // Cleared so that the Special found in input afterwards must have been put there by the
    // release.
    f.input = 0;
    match.simulate({}, dt);
    EXPECT_TRUE(all_of<MatchEvent::Release>(match).empty());
    EXPECT_EQ(f.input, mask({Action::Special}));
    EXPECT_EQ(f.charge_level, 0.0f);
    EXPECT_FALSE(f.full_charge);
}

// The stored side is used unless a side is held at release, which replaces it, while the stored up
// or down is kept: Right and Up stored with Left now gives Left, Up and Special. Up wins if both
// Up and Down were stored. Other buttons held now, such as Jump, pass through.
TEST(VersusSimulation, TheReleaseGivesTheStoredDirectionUnlessASideIsHeldNow) {
    struct Case {
        std::uint16_t stored;
        std::uint16_t now;
        std::uint16_t seen;
    };
    const Case cases[] = {
        {mask({Action::Right, Action::Up}), mask({Action::Left}),
         mask({Action::Left, Action::Up, Action::Special})},
        {mask({Action::Right, Action::Down}), 0, mask({Action::Right, Action::Down, Action::Special})},
        {mask({Action::Up, Action::Down, Action::Left}), 0,
         mask({Action::Up, Action::Left, Action::Special})},
        {mask({Action::Left}), mask({Action::Right, Action::Jump}),
         mask({Action::Right, Action::Jump, Action::Special})},
        {0, mask({Action::Down}), mask({Action::Down, Action::Special})},
    };
    for (const Case &c : cases) {
        Match match = fighting(2);
        Fighter &f = match.fighters[0];
        // A hold above 0 with no Special in the input is what makes this step a release.
        f.hold = 0.5f;
        // hold_directions is one byte wide. The stored masks are made of directions alone, and
        // those fit.
        f.hold_directions = static_cast<std::uint8_t>(c.stored);
        const std::vector<PlayerInput> inputs{{c.now}};
        match.simulate(inputs, dt);
        EXPECT_EQ(f.input, c.seen) << c.stored << " " << c.now;
        EXPECT_EQ(f.hold_directions, 0);
    }
}

TEST(VersusSimulation, ACharacterSeesAReleasedSpecialAndItsAttackIsTracked) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    for (int i = 0; i < 30; ++i) {
        match.step({}, dt); // settle on the floor
    }
    // Punch stays down during the loop below, so the count also shows that holding the button does
    // not repeat the attack.
    const std::vector<PlayerInput> press{held({Action::Punch})};
    match.step(press, dt);
    // The event names the fighter and the attack's key, here 0, the same key that the track holds.
    EXPECT_EQ(all_of<MatchEvent::Attack>(match), (std::vector<MatchEvent::Attack>{{0, 0}}));
    ASSERT_TRUE(f.attack);
    EXPECT_EQ(f.attack->key, 0);
    EXPECT_EQ(f.attack->phase, 0);
    int attacks = 1;
    bool active = false;
    for (int i = 0; i < 120 && f.attack; ++i) {
        match.step(press, dt);
        // step() begins with an empty event list. If it kept old events, the first Attack would be
        // counted again on each pass.
        attacks += static_cast<int>(all_of<MatchEvent::Attack>(match).size());
        active = active || f.attack->phase == 1;
    }
    EXPECT_EQ(attacks, 1) << "one Attack per attack, held or not";
    EXPECT_TRUE(active);
    EXPECT_FALSE(f.attack) << "the track ends with the animation";
}

TEST(VersusSimulation, ASideSpecialLungesAlongItsSideAndSpendsAnAirDash) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    for (int i = 0; i < 30; ++i) {
        match.step({}, dt);
    }
    const std::uint64_t dashes = f.character.state.dashes_left;
    // Keeps the subtraction of 1 from the unsigned count below from wrapping round.
    ASSERT_GT(dashes, 0u);
    const std::vector<PlayerInput> charge{held({Action::Special, Action::Right})};
    // One step of charging is enough to store the side. The attack begins on the next step, when
    // Special is let go.
    match.step(charge, dt);
    match.step({}, dt); // let go: the character sees Special with Right
    const auto attacks = all_of<MatchEvent::Attack>(match);
    ASSERT_EQ(attacks, (std::vector<MatchEvent::Attack>{{0, 9}}));
    // The default side special lunges at 360 px/s along its attack's side.
    const auto frame = zoomfray::combat::frame::Frame::of(f.character);
    // A mirrored attack points against the forward axis, so its lunge has a dot product of -360.
    // The sign turns it back to 360.
    const float m = f.attack->mirrored ? -1.0f : 1.0f;
    EXPECT_NEAR(normwise::dot(f.character.state.movement.movement.velocity, frame.forward) * m, 360.0f,
                1e-3f);
    EXPECT_EQ(f.character.state.dashes_left, dashes - 1);
    EXPECT_GT(f.character.state.movement.movement.velocity.x, 0.0f) << "towards the side held";
}

TEST(VersusSimulation, AChaseCatchesAt24PixelsAndEndsOnAWaitingTargetOrAfter022Seconds) {
    // Puts both fighters in the air, the target to the right by the given distance, and meets each
    // condition for a chase: an open window on fighter 1, whose last hitter is fighter 0. The
    // cases then break one condition at a time.
    const auto chase_setup = [](float distance) {
        Match match = fighting(2);
        Fighter &a = match.fighters[0];
        Fighter &v = match.fighters[1];
        put(a, high);
        put(v, high + Vector{distance, 0.0f});
        // A velocity other than zero, so that taking it over can be told from simply stopping.
        v.character.state.movement.movement.velocity = {50.0f, -20.0f};
        v.last_hitter = 0;
        v.since_hit = 0.5f;
        a.follow_up = TargetWindow{1, 0.5f};
        return match;
    };
    const std::vector<PlayerInput> combo{held({Action::Punch, Action::Kick})};

    // Caught at once: the chaser takes the target's velocity and 1024 of momentum.
    Match caught = chase_setup(24.0f);
    caught.simulate(combo, dt);
    const Fighter &a = caught.fighters[0];
    EXPECT_FALSE(a.chase);
    EXPECT_FALSE(a.follow_up);
    EXPECT_EQ(a.momentum, 1024.0f);
    EXPECT_NEAR(a.character.state.movement.movement.velocity.x, 50.0f, 1e-3f);
    EXPECT_TRUE(all_of<MatchEvent::Attack>(caught).empty()) << "the combo press is spent on the chase";

    // Far away: it flies at 2300 px/s for 0.22 s, then stops chasing.
    Match far = chase_setup(1000.0f);
    far.simulate(combo, dt);
    ASSERT_TRUE(far.fighters[0].chase);
    // The first step already comes off the 0.22 s.
    EXPECT_EQ(*far.fighters[0].chase, (TargetWindow{1, 0.22f - dt}));
    // About 38 px in a step, so even the whole chase covers some 540 px and can't reach a target
    // 1000 px away. Time alone ends it.
    EXPECT_NEAR(far.fighters[0].character.state.movement.transform.position.x, 2300.0f * dt, 0.5f);
    int steps = 1;
    while (far.fighters[0].chase && steps < 100) {
        far.simulate({}, dt);
        ++steps;
    }
    // 0.22 × 60 is 13.2, so the fourteenth step is the one that runs out.
    EXPECT_EQ(steps, 14) << "0.22 s of 1/60 s steps";

    // A target that waits to respawn ends the chase.
    Match gone = chase_setup(500.0f);
    // The chase is set by hand with no window left, so nothing in this step could start it again
    // after it ends.
    gone.fighters[0].follow_up.reset();
    gone.fighters[0].chase = TargetWindow{1, 0.2f};
    gone.fighters[1].standing = Standing::Waiting{1.0f};
    gone.simulate({}, dt);
    EXPECT_FALSE(gone.fighters[0].chase);

    // Somebody else hit the target last: no chase; with a full meter the press transforms instead.
    Match other = chase_setup(500.0f);
    // The target counts as its own last hitter here, which is enough to refuse the chase and free
    // the press for the meter.
    other.fighters[1].last_hitter = 1;
    other.fighters[0].meter.charge = 100.0f;
    other.simulate(combo, dt);
    EXPECT_FALSE(other.fighters[0].chase);
    EXPECT_TRUE(other.fighters[0].meter.transformed);
    EXPECT_EQ(all_of<MatchEvent::Transform>(other), (std::vector<MatchEvent::Transform>{{0, true}}));

    // Chasing takes the press even with a full meter.
    Match chasing = chase_setup(500.0f);
    chasing.fighters[0].meter.charge = 100.0f;
    chasing.simulate(combo, dt);
    EXPECT_TRUE(chasing.fighters[0].chase);
    EXPECT_FALSE(chasing.fighters[0].meter.transformed);
}

// A chase drops the attack that opened it; the swing plays on in the animator, but it is no new attack:
// a fresh record would let the same swing strike the caught target again, every other step.
TEST(VersusSimulation, AnAttackDroppedByAChaseDoesNotStartAgainWhileItsSwingPlaysOn) {
    Match match = fighting(2);
    Fighter &a = match.fighters[0];
    Fighter &v = match.fighters[1];
    for (int i = 0; i < 30; ++i) {
        match.simulate({}, dt); // settle on the floor
    }
    match.simulate(std::vector<PlayerInput>{held({Action::Punch})}, dt);
    ASSERT_TRUE(a.attack);
    EXPECT_EQ(all_of<MatchEvent::Attack>(match), (std::vector<MatchEvent::Attack>{{0, 0}}));

    // The target was just hit by the attacker and stands within reach of a chase's catch.
    put(v, a.character.state.movement.transform.position + Vector{10.0f, 0.0f});
    v.last_hitter = 0;
    v.since_hit = 0.1f;
    a.follow_up = TargetWindow{1, 0.9f};
    match.events.clear();
    // Punch is still down from the step before and Kick is new. That is enough for the combo
    // press, which does not need both buttons to go down in the same step.
    match.simulate(std::vector<PlayerInput>{held({Action::Punch, Action::Kick})}, dt);
    EXPECT_EQ(a.momentum, 1024.0f) << "caught at once";
    // The character's animation and the match's attack record are separate: the chase drops the
    // record while the animation runs to its end.
    ASSERT_TRUE(a.character.attack_state()) << "the punch plays on";
    EXPECT_FALSE(a.attack);

    int attacks = 0;
    int steps = 0;
    bool boxed = false;
    while (a.character.attack_state() && steps < 120) {
        match.events.clear();
        match.simulate({}, dt);
        attacks += static_cast<int>(all_of<MatchEvent::Attack>(match).size());
        // hitbox() depends on the record, so a swing that is still visible can't strike without
        // one.
        boxed = boxed || match.hitbox(0).has_value();
        ++steps;
    }
    EXPECT_LT(steps, 120);
    EXPECT_EQ(attacks, 0);
    EXPECT_FALSE(boxed) << "the dropped swing has no hitbox";
    EXPECT_FALSE(a.attack);

    // The next press is a new attack.
    match.events.clear();
    // The steps of the loop held nothing, so Punch is newly pressed here and gets a record of its
    // own.
    match.simulate(std::vector<PlayerInput>{held({Action::Punch})}, dt);
    EXPECT_EQ(all_of<MatchEvent::Attack>(match), (std::vector<MatchEvent::Attack>{{0, 0}}));
}

// The worked example in a whole step: a stunned fighter flying at 500 px/s into a wall, with no gravity
// to add to what the wall takes away, loses exactly 500 px/s and takes 5.125.
TEST(VersusSimulation, AFiveHundredPixelDropAgainstAWallGivesTheWorkedExampleInTheFrame) {
    World world = walled();
    world.gravity_strength = 0.0f;
    // The last argument replaces the default world. It is moved because the test has no further
    // use for it.
    Match match = fighting(2, {}, {}, std::move(world));
    Fighter &f = match.fighters[0];
    put(f, {60.0f, -400.0f});
    // Far from the line of flight, so the second fighter can't affect the result.
    put(match.fighters[1], {-500.0f, -16.0f});
    // 0.5 s is 30 steps, the same as the limit of the loop. The fighter has less than 40 px to go
    // at about 8 px a step, so it is still stunned when it hits.
    f.stun = 0.5f;
    f.character.state.movement.movement.velocity = {500.0f, 0.0f};
    std::vector<MatchEvent::Splat> splats;
    for (int steps = 0; splats.empty() && steps < 30; ++steps) {
        match.step({}, dt);
        splats = all_of<MatchEvent::Splat>(match);
    }
    ASSERT_EQ(splats.size(), 1u);
    // Surface 2 is a wall. Floors are 0 and ceilings 1, as the rebound test below shows.
    EXPECT_EQ(splats[0].surface, 2);
    EXPECT_FLOAT_EQ(splats[0].speed, 500.0f);
    EXPECT_FLOAT_EQ(f.damage, 5.125f);
    EXPECT_FLOAT_EQ(f.stats.damage_taken, 5.125f);
    ASSERT_TRUE(f.pin);
    // The pin stores the speed at which the wall will push the fighter off. It is negative because
    // the wall is on the right.
    EXPECT_EQ(f.pin->speed, -48.0f);
}

TEST(VersusSimulation, ASplatHurtsByTheSpeedASurfaceTookAway) {
    // The axes come from the direction of gravity: up is its opposite and right is at a right
    // angle to it. Surfaces are told apart in these axes and not by fixed x and y.
    const mechanics::Local frame = mechanics::Local::against({0.0f, 256.0f});
    EXPECT_EQ(frame.right, (Vector{1.0f, 0.0f}));
    EXPECT_EQ(frame.up, (Vector{0.0f, -1.0f}));

    Match match = fighting(2);
    Fighter &f = match.fighters[1];
    put(f, {10.0f, 20.0f});
    f.stun = 0.1f;
    f.last_hitter = 0;
    // settle() compares the velocity before the move with the one the fighter has now. The fighter
    // is at rest, so the whole 500 px/s counts as taken away.
    std::vector<MatchEvent> events;
    // 500 px/s lost against a wall on the right.
    const float slow = mechanics::settle(f, 1, {500.0f, 0.0f}, frame, events);
    EXPECT_EQ(f.damage, 5.125f);
    EXPECT_EQ(f.stats.damage_taken, 5.125f);
    EXPECT_EQ(f.stats.splats, 1u);
    // The fighter hurt also gains meter, half of the damage: 2.5625.
    EXPECT_EQ(f.meter.charge, 0.5f * 5.125f);
    // Raised from 0.1, so that the stun lasts as long as the pin.
    EXPECT_EQ(f.stun, 0.4f);
    EXPECT_EQ(f.pin, (Pin{0.4f, -48.0f}));
    EXPECT_EQ(f.character.state.movement.movement.velocity, (Vector{0.0f, 0.0f}));
    // The result is the slow motion in seconds that the splat asks for: 0.061 + 0.06, about 0.121.
    // It is 0 when nothing splats.
    EXPECT_NEAR(slow, 500.0f / 8192.0f + 0.06f, 1e-6f);
    ASSERT_EQ(events.size(), 2u);
    // The Hit comes before the Splat and credits fighter 0, the last hitter, with the damage.
    EXPECT_EQ(events[0],
              MatchEvent(MatchEvent::Hit{0, 1, 0.9f, 5.125f, 500.0f, {10.0f, 20.0f}, {-1.0f, 0.0f}}));
    EXPECT_EQ(events[1],
              MatchEvent(MatchEvent::Splat{1, 0, 2, 500.0f, 5.125f, {10.0f, 20.0f}, {-1.0f, 0.0f}}));

    // Held on the wall for 0.4 s, then pushed off it at 48 px/s.
    int steps = 0;
    while (f.pin && steps < 100) {
        // Given a new velocity before each call, to show that hold_splat() overwrites whatever
        // movement has built up while the pin lasts.
        f.character.state.movement.movement.velocity = {30.0f, 30.0f};
        mechanics::hold_splat(f, frame, dt);
        ++steps;
        if (f.pin) {
            EXPECT_EQ(f.character.state.movement.movement.velocity, (Vector{0.0f, 0.0f}));
        }
    }
    // 0.4 × 60 is 24. The last of these steps removes the pin and sets the push in the same call.
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(f.character.state.movement.movement.velocity, (Vector{-48.0f, 0.0f}));

    // 399 px/s does nothing; nor does a fighter that is not stunned.
    Fighter &g = match.fighters[0];
    put(g, {0.0f, 0.0f});
    g.stun = 0.5f;
    events.clear();
    // The speed is just under the limit, with a stun that would otherwise allow a splat. No
    // damage, no event and no slow motion result.
    EXPECT_EQ(mechanics::settle(g, 0, {399.0f, 0.0f}, frame, events), 0.0f);
    g.stun = 0.0f;
    EXPECT_EQ(mechanics::settle(g, 0, {900.0f, 0.0f}, frame, events), 0.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(g.damage, 0.0f);
}

TEST(VersusSimulation, FloorAndCeilingSplatsReboundAndCreditTheFighterItself) {
    const mechanics::Local frame = mechanics::Local::against({0.0f, 256.0f});
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    struct Case {
        Vector before;
        std::uint8_t surface;
        // With the fighter stopped by the surface, 0 - 0.45 × 600 gives -270 off the floor, and
        // 270 off the ceiling.
        Vector rebound; // velocity − 0.45 × the lost velocity
    };
    const Case cases[] = {{{0.0f, 600.0f}, 0, {0.0f, -270.0f}}, {{0.0f, -600.0f}, 1, {0.0f, 270.0f}}};
    for (const Case &c : cases) {
        put(f, {0.0f, 0.0f});
        f.stun = 0.2f;
        // Set again for each case, so that the splat's damage passes the limit and the cap can be
        // seen.
        f.damage = 998.0f;
        std::vector<MatchEvent> events;
        mechanics::settle(f, 0, c.before, frame, events);
        ASSERT_EQ(events.size(), 2u);
        const auto *splat = events[1].get<MatchEvent::Splat>();
        ASSERT_NE(splat, nullptr);
        EXPECT_EQ(splat->surface, c.surface);
        // Nobody has hit the fighter, so it is named as the cause of its own splat.
        EXPECT_EQ(splat->by, 0u);
        EXPECT_EQ(f.damage, 999.0f) << "at most 999";
        EXPECT_EQ(f.character.state.movement.movement.velocity, c.rebound);
        // The fighter is also moved 1.5 px away from the surface, up from a floor and down from a
        // ceiling.
        EXPECT_NEAR(f.character.state.movement.transform.position.y,
                    1.5f * (c.rebound.y > 0.0f ? 1.0f : -1.0f), 1e-4f);
        // Floors and ceilings throw the fighter back at once. The wall splat above is the one that
        // pins.
        EXPECT_FALSE(f.pin);
    }
}

TEST(VersusSimulation, AStunnedFighterThrownAtAWallSplatsInTheFrame) {
    Match match = fighting(2, {}, {}, walled());
    Fighter &f = match.fighters[0];
    put(f, {80.0f, -400.0f});
    put(match.fighters[1], {-500.0f, -16.0f});
    f.stun = 0.5f;
    f.character.state.movement.movement.velocity = {600.0f, 0.0f};
    int steps = 0;
    std::vector<MatchEvent::Splat> splats;
    while (splats.empty() && steps < 10) {
        match.step({}, dt);
        splats = all_of<MatchEvent::Splat>(match);
        ++steps;
    }
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(splats[0].surface, 2);
    // A lower bound and not an exact speed, since this flight takes place under the world's normal
    // gravity.
    EXPECT_GE(splats[0].speed, 400.0f);
    EXPECT_TRUE(f.pin);
    // The time returned by the splat has reached the match's clock.
    EXPECT_GT(match.slow_motion, 0.0f);
}

// An impact can knock out, stun or just end the flight. Below 800 it just ends it. From 800 on, a
// wall at the back (normal -x) or a ceiling (normal +y) knocks out, while a wall in front or the
// floor gives 0.3 s of stun.
TEST(VersusSimulation, ImpactKnockOutsNeedTheBackToTheWallAndTheKnockOutSpeed) {
    struct Case {
        Vector normal;
        float speed;
        bool knocked_out;
        bool stunned;
    };
    // The fighter faces -x (its front): a wall on its right meets its back.
    const Case cases[] = {
        {{-1.0f, 0.0f}, 800.0f, true, false},  {{1.0f, 0.0f}, 800.0f, false, true},
        {{-1.0f, 0.0f}, 799.0f, false, false}, {{0.0f, 1.0f}, 800.0f, true, false},
        {{0.0f, -1.0f}, 800.0f, false, true},  {{0.0f, -1.0f}, 799.0f, false, false},
    };
    for (const Case &c : cases) {
        Match match = fighting(2);
        Fighter &f = match.fighters[0];
        ASSERT_EQ(f.character.front(), (Vector{-1.0f, 0.0f}));
        f.flung = Flung{900.0f, 3.5f};
        f.character.state.movement.tumble = 8.0f;
        // The contact is written by hand, as movement would leave it, so the normal and the speed
        // are exact.
        f.character.state.movement.contact = SurfaceHit{c.normal, c.speed, 0.0f};
        f.last_hitter = 1;
        impact::land(f, 0, 800.0f, match.events, match.pending_knockouts);
        EXPECT_FALSE(f.flung) << "any impact ends the flight";
        EXPECT_FALSE(f.character.state.movement.tumble);
        EXPECT_EQ(f.stun, c.stunned ? 0.3f : 0.0f) << c.normal.x << "," << c.normal.y << " " << c.speed;
        if (c.knocked_out) {
            EXPECT_EQ(match.events,
                      (std::vector<MatchEvent>{MatchEvent::ImpactKnockOut{
                          0, c.speed, f.character.state.movement.transform.position, c.normal, true, 1}}));
            // land() just queues the knock-out with its author, victim and place. Taking the stock
            // is left to a later part of the step.
            EXPECT_EQ(
                match.pending_knockouts,
                (std::vector<PendingKnockOut>{{true, 1, 0, f.character.state.movement.transform.position}}));
        } else {
            EXPECT_TRUE(match.events.empty());
            EXPECT_TRUE(match.pending_knockouts.empty());
        }
    }

    // Too early in the flight, or too soft a touch: the flight goes on.
    for (const auto &[left, speed] : {std::pair{3.95f, 900.0f}, std::pair{3.0f, 99.0f}}) {
        // The time in Flung counts down, so 3.95 s left means a flight that has barely begun. That
        // keeps a fighter from being knocked out by a surface it touches at launch.
        Match match = fighting(2);
        Fighter &f = match.fighters[0];
        f.flung = Flung{900.0f, left};
        f.character.state.movement.contact = SurfaceHit{{-1.0f, 0.0f}, speed, 0.0f};
        impact::land(f, 0, 800.0f, match.events, match.pending_knockouts);
        EXPECT_TRUE(f.flung);
    }

    // Sudden death lowers the speed needed: 400 after 10 s and 200 after 15 s, where it stays
    // however long the stage lasts.
    EXPECT_EQ(impact::ko_impact(Stage::Fight{}), 800.0f);
    EXPECT_EQ(impact::ko_impact(Stage::SuddenDeath{10.0f}), 400.0f);
    EXPECT_EQ(impact::ko_impact(Stage::SuddenDeath{15.0f}), 200.0f);
    EXPECT_EQ(impact::ko_impact(Stage::SuddenDeath{100.0f}), 200.0f);
}

TEST(VersusSimulation, AFlungFighterBackingIntoAWallIsKnockedOutInTheSameStep) {
    Rules rules;
    // Switched on for this test. The match then goes from contact to lost stock within one step()
    // call.
    rules.impact_knockouts = true;
    Match match = fighting(2, rules, {}, walled());
    Fighter &f = match.fighters[0];
    put(f, {80.0f, -400.0f});
    put(match.fighters[1], {-500.0f, -16.0f});
    f.flung = Flung{1500.0f, 3.0f};
    f.last_hitter = 1;
    f.character.state.movement.movement.velocity = {1500.0f, 0.0f};
    std::vector<std::uint8_t> seen;
    for (int i = 0; i < 10 && seen.empty(); ++i) {
        match.step({}, dt);
        seen = tags(match);
    }
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{17, 4})) << "ImpactKnockOut, then its KnockOut";
    // The credit goes to last_hitter, although it was the wall that ended the flight.
    EXPECT_EQ(match.fighters[1].stats.knockouts, 1u);
    EXPECT_EQ(f.stocks, 2);
    // Flip recovers a flight slower than 1200 px/s.
    Fighter &g = match.fighters[1];
    g.flung = Flung{1100.0f, 3.0f};
    // The first entry is an empty mask for fighter 0, so that Flip belongs to fighter 1.
    const std::vector<PlayerInput> flip{{0}, held({Action::Flip})};
    match.step(flip, dt);
    EXPECT_FALSE(g.flung);
    EXPECT_EQ(all_of<MatchEvent::Recover>(match), (std::vector<MatchEvent::Recover>{{1}}));
    g.flung = Flung{1300.0f, 3.0f};
    match.step(flip, dt);
    EXPECT_TRUE(g.flung) << "held, not newly pressed; and too fast anyway";
}

TEST(VersusSimulation, AHoverEndsAfterTwoSecondsOrAnyInputWithProtection) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    f.standing = Standing::Hovering{2.0f};
    // Copied before the loop, so each hovering step is compared with the same point.
    const Vector respawn = match.arena.respawn(0).position;
    int steps = 0;
    while (f.standing.hovering() && steps < 200) {
        match.step({}, dt);
        ++steps;
        if (f.standing.hovering()) {
            EXPECT_EQ(f.character.state.movement.transform.position, respawn);
            // Protection is set back to 1.5 s on each hovering step. It starts to run down after
            // the hover, so the fighter enters the fight with all of it.
            EXPECT_EQ(f.invulnerable, 1.5f);
        }
    }
    // 2 s are 120 steps. The hover ends on a step after its time has run out, and rounding can add
    // one more.
    EXPECT_GE(steps, 121);
    EXPECT_LE(steps, 122);
    EXPECT_TRUE(f.standing.fighting());
    EXPECT_EQ(f.invulnerable, 1.5f);

    f.standing = Standing::Hovering{2.0f};
    // Cleared so that the 1.5 s below must come from the step that ends the hover.
    f.invulnerable = 0.0f;
    const std::vector<PlayerInput> right{held({Action::Right})};
    match.step(right, dt);
    EXPECT_TRUE(f.standing.fighting());
    EXPECT_EQ(f.invulnerable, 1.5f);
}

TEST(VersusSimulation, AnAirDashOpensADodgeWindowAtMostEvery08Seconds) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    put(f, high);
    f.character.state.jumps_used = f.character.state.jump_limit; // no air jump left: Jump dashes
    const std::vector<PlayerInput> dash{held({Action::Jump, Action::Right})};
    match.simulate(dash, dt);
    EXPECT_EQ(f.dodge, 0.15f);
    EXPECT_EQ(f.dodge_cooldown, 0.8f);
    EXPECT_FALSE(f.dodged);
    // A dodge already used does not close the window: it goes on running down by one step.
    f.dodged = true;
    match.simulate({}, dt);
    EXPECT_EQ(f.dodge, 0.15f - dt);
}

TEST(VersusSimulation, TimersRunDownAndFastMovingFillsTheMeter) {
    Match match = fighting(2);
    Fighter &f = match.fighters[0];
    put(f, high);
    f.character.state.movement.movement.velocity = {300.0f, 0.0f};
    f.combo = 2;
    // Half a step is left, so this step passes the end. The timer stops at 0 and does not go
    // negative, and the combo count is lost with it.
    f.combo_timer = dt / 2.0f;
    f.momentum = 768.0f;
    f.last_hitter = 1;
    f.since_hit = 1.0f;
    f.follow_up = TargetWindow{1, dt / 2.0f};
    match.simulate({}, dt);
    EXPECT_EQ(f.combo, 0u);
    EXPECT_EQ(f.combo_timer, 0.0f);
    // A loss of about 49 in one step, so 768 of momentum lasts a little over a quarter of a
    // second.
    EXPECT_EQ(f.momentum, 768.0f - 2925.7144f * dt);
    EXPECT_EQ(f.since_hit, 1.0f + dt);
    // An expired window is removed and not left at 0, so having a value means that it is still
    // open.
    EXPECT_FALSE(f.follow_up);
    // 300 px/s is above the limit of 192, so the meter gains at its rate of 4 a second.
    EXPECT_EQ(f.meter.charge, 4.0f * dt);
}

} // namespace
