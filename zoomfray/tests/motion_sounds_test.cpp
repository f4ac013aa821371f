/*
 * Feeds hand-made frames to a Bank and checks which cues come back. The Bank keeps an observer per
 * slot, with the previous frame and the peak fall, and one limiter shared by the slots. Cues come
 * from the difference between two frames, so a test first steps a starting frame and then the
 * changed one. Time for the limiter moves through advance, not through step. The scrape level
 * stands apart: it is computed from a single frame with no history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <zoomfray/audio/motion.hpp>

namespace {

using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::motion::Bank;
using zoomfray::audio::motion::Frame;
using zoomfray::audio::motion::scrape_level;
using Played = std::vector<std::pair<Cue, float>>;

// Keeps rise, velocity and speed consistent, since the cues may read any of them. A negative rise
// is a fall: airborne(-160) has velocity (0, 160) and speed 160.
Frame airborne(float rise) {
    Frame f;
    f.rise = rise;
    f.velocity = {0.0f, -rise};
    f.speed = std::fabs(rise);
    f.dt = 1.0f / 60.0f;
    return f;
}

Frame grounded() {
    Frame f;
    f.grounded = true;
    f.dt = 1.0f / 60.0f;
    return f;
}

// The cue kinds a slot hears for a previous and a current frame (the observer fresh, gain 1).
std::vector<CueKind> kinds(const Frame &previous, const Frame &current) {
    // A new Bank per pair means no earlier cue can silence this one. The first step merely records
    // the starting frame, and its result is dropped.
    Bank bank;
    bank.step(0, previous, 1.0f);
    std::vector<CueKind> out;
    for (const auto &[cue, scale] : bank.step(0, current, 1.0f)) {
        out.push_back(cue.kind);
    }
    return out;
}

TEST(MotionSounds, LandingByThePeakOfTheFall) {
    // The values sit on both sides of the two limits: a peak of 48 is silent, above 48 up to 160
    // is Land, and above 160 is HardLand.
    for (const auto &[peak, expected] :
         std::vector<std::pair<float, std::vector<CueKind>>>{{48.0f, {}},
                                                             {48.5f, {CueKind::Land}},
                                                             {160.0f, {CueKind::Land}},
                                                             {160.5f, {CueKind::HardLand}}}) {
        Bank bank;
        bank.step(0, airborne(-peak), 1.0f);
        // The last frame before contact falls at just 10, which would be silent. A landing is
        // therefore judged by the fastest fall since the peak was cleared, not by the latest
        // speed.
        bank.step(0, airborne(-10.0f), 1.0f);
        std::vector<CueKind> heard;
        for (const auto &[cue, scale] : bank.step(0, grounded(), 1.0f)) {
            heard.push_back(cue.kind);
        }
        EXPECT_EQ(heard, expected) << peak;
        // Landing clears the peak even when it made no sound, as with 48. Otherwise an old fall
        // would add weight to a later small one.
        EXPECT_EQ(bank.observer(0).peak_fall, 0.0f);
    }
}

TEST(MotionSounds, PeakFallSurvivesTheFirstFrameButNoLandingWithoutAPreviousFrame) {
    Bank bank;
    // The first frame after a reset only records.
    EXPECT_TRUE(bank.step(1, airborne(-200.0f), 1.0f).empty());
    EXPECT_EQ(bank.observer(1).peak_fall, 200.0f);
    const auto landing = bank.step(1, grounded(), 1.0f);
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_EQ(landing[0].first.kind, CueKind::HardLand);
    // A NaN rise leaves the peak as it was.
    bank.step(1, airborne(-30.0f), 1.0f);
    bank.step(1, airborne(std::nanf("")), 1.0f);
    // The peak is 30 and not 200 because the landing above cleared it before this new fall.
    EXPECT_EQ(bank.observer(1).peak_fall, 30.0f);
    // Slots that are not kept forget everything.
    const std::size_t kept[] = {0};
    bank.keep(kept);
    EXPECT_FALSE(bank.observer(1).previous);
    EXPECT_EQ(bank.observer(1).peak_fall, 0.0f);
}

TEST(MotionSounds, LimiterCapsStackedFightersAndRepeats) {
    Bank bank;
    // All three slots fall at 300 and then land without any advance between them, so the limiter
    // sees three equal cues at one moment.
    for (std::size_t slot = 0; slot < 3; ++slot) {
        bank.step(slot, airborne(-300.0f), 1.0f);
    }
    const auto first = bank.step(0, grounded(), 1.0f);
    const auto second = bank.step(1, grounded(), 1.0f);
    const auto third = bank.step(2, grounded(), 1.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (std::pair<Cue, float>{Cue{CueKind::HardLand, 0}, 1.0f}));
    ASSERT_EQ(second.size(), 1u);
    // The second equal cue is played at about 0.4 of its level, and the third is dropped.
    EXPECT_NEAR(second[0].second, 0.4f, 1e-6f);
    EXPECT_TRUE(third.empty());
    // The same fighter jumping twice within 0.08 s is heard once; after 0.08 s again.
    Frame jump = grounded();
    jump.jump_strength = 1;
    // A plain grounded frame goes before each jump, so that the jump is a change from the previous
    // frame.
    bank.step(3, grounded(), 1.0f);
    EXPECT_EQ(bank.step(3, jump, 1.0f).size(), 1u);
    bank.step(3, grounded(), 1.0f);
    bank.advance(0.05f);
    EXPECT_TRUE(bank.step(3, jump, 1.0f).empty());
    bank.step(3, grounded(), 1.0f);
    // This makes 0.10 s since the jump that was heard. The silenced try at 0.05 s did not restart
    // the wait, or this one would be silent too.
    bank.advance(0.05f);
    const auto again = bank.step(3, jump, 1.0f);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].first, (Cue{CueKind::Jump, 1}));
    // Entries half a second old are forgotten.
    bank.advance(0.5f);
    EXPECT_TRUE(bank.limiter().recent.empty());
    // A quiet gain drops the cue.
    bank.step(3, grounded(), 1.0f);
    // The limiter was emptied above, so the low gain of 0.05 is what silences this jump.
    EXPECT_TRUE(bank.step(3, jump, 0.05f).empty());
}

TEST(MotionSounds, SlotsBeyondFourAreNeverHeard) {
    Bank bank;
    // Slots 0 to 3 are heard. A fall of 300 followed by a landing would give HardLand in any of
    // them, yet slot 4 returns nothing and is harmless to pass.
    EXPECT_TRUE(bank.step(4, airborne(-300.0f), 1.0f).empty());
    EXPECT_TRUE(bank.step(4, grounded(), 1.0f).empty());
}

TEST(MotionSounds, SpinWindowPlaysOnceWhileHeld) {
    Bank bank;
    Frame f = airborne(0.0f);
    f.spin_ability = true;
    // Turns the up axis on from the last frame heard, at a rate in radians per second. A rate of
    // 30 over 1/60 s is half a radian.
    const auto turned = [&](float rate) {
        Frame next = f;
        const float angle = std::atan2(f.up.y, f.up.x) + rate * f.dt;
        next.up = {std::cos(angle), std::sin(angle)};
        return next;
    };
    bank.step(0, f, 1.0f);
    std::vector<CueKind> heard;
    const auto listen = [&](const Frame &next) {
        for (const auto &[cue, scale] : bank.step(0, next, 1.0f)) {
            heard.push_back(cue.kind);
        }
        // Each turn starts from the frame before it, so the rate between two steps is exactly the
        // one asked for.
        f = next;
    };
    listen(turned(8.0f));
    listen(turned(30.0f));
    bank.advance(0.2f);
    listen(turned(30.0f));
    listen(turned(61.0f));
    bank.advance(0.2f);
    listen(turned(59.0f));
    // Five turning frames give two spins, so a rate that is kept up does not sound on every frame.
    EXPECT_EQ(heard, (std::vector<CueKind>{CueKind::Spin, CueKind::Spin}));
}

TEST(MotionSounds, EachChangeAndItsCue) {
    Frame air = airborne(0.0f);
    Frame dashing = air;
    dashing.dash = 1;
    dashing.velocity = {0.0f, -100.0f};
    dashing.speed = 100.0f;
    dashing.rise = 100.0f;
    Frame ground_dash = grounded();
    ground_dash.dash = 2;
    Frame wall_jump = air;
    wall_jump.mode = 8;
    Frame slide = grounded();
    slide.sliding = true;
    Frame kick = grounded();
    kick.kicking = true;
    Frame flipped_kick = kick;
    // The up axis points down here, which turns the same kick into KickOver.
    flipped_kick.up = {0.0f, 1.0f};
    Frame skid = grounded();
    skid.mode = 2;
    skid.speed = 60.0f;
    Frame push = grounded();
    push.pushing_off = true;
    Frame other_layer = grounded();
    other_layer.layer = 1;
    Frame fast = air;
    fast.velocity = {100.0f, 0.0f};
    fast.speed = 100.0f;
    Frame rebound = air;
    // Sideways velocity swings from 100 to -60 while the mode stays the same. That sudden reversal
    // is what reads as a bounce.
    rebound.velocity = {-60.0f, 0.0f};
    rebound.speed = 60.0f;
    Frame air_jump = air;
    // The jump strength stays at its default, so the rising count of jumps is what gives the cue.
    air_jump.jumps = 1;
    const std::vector<std::tuple<Frame, Frame, std::vector<CueKind>>> cases{
        {air, dashing, {CueKind::Dash}},
        {dashing, air, {CueKind::DashEnd}},
        {grounded(), ground_dash, {CueKind::GroundDash}},
        {air, wall_jump, {CueKind::WallJump}},
        {grounded(), slide, {CueKind::Slide}},
        {grounded(), kick, {CueKind::Kick}},
        {grounded(), flipped_kick, {CueKind::KickOver}},
        {grounded(), skid, {CueKind::Skid}},
        {grounded(), push, {CueKind::PushOff}},
        {grounded(), other_layer, {CueKind::LayerSwitch}},
        {fast, rebound, {CueKind::Bounce}},
        {air, air_jump, {CueKind::AirJump}},
        {grounded(), grounded(), {}},
    };
    for (const auto &[previous, current, expected] : cases) {
        // The whole list is compared, so an extra cue fails as well. Ending a dash also drops the
        // speed from 100 to 0, and must still give DashEnd alone.
        EXPECT_EQ(kinds(previous, current), expected);
    }
    // A dash's variant follows its direction against the rise.
    Bank bank;
    bank.step(0, air, 1.0f);
    EXPECT_EQ(bank.step(0, dashing, 1.0f).front().first, (Cue{CueKind::Dash, 1}));
}

TEST(MotionSounds, ScrapeLevel) {
    struct Case {
        std::uint8_t mode;
        bool grounded;
        bool sliding;
        float speed;
        float level;
    };
    // Between the limits the level is speed / 64: 16 gives 0.25 and 20 gives 0.3125. Speed 10 is
    // silent instead of 0.156. Mode 5 in the air reaches 1 at most; on the ground it needs sliding
    // and stops at 0.7. Mode 0 is silent in the air, even when sliding.
    for (const Case c : {Case{5, false, false, 10.0f, 0.0f}, Case{5, false, false, 16.0f, 0.25f},
                         Case{5, false, false, 128.0f, 1.0f}, Case{5, true, false, 100.0f, 0.0f},
                         Case{5, true, true, 32.0f, 0.5f}, Case{5, true, true, 200.0f, 0.7f},
                         Case{0, true, true, 20.0f, 0.3125f}, Case{0, true, false, 200.0f, 0.0f},
                         Case{0, false, true, 200.0f, 0.0f}}) {
        Frame f;
        f.mode = c.mode;
        f.grounded = c.grounded;
        f.sliding = c.sliding;
        f.speed = c.speed;
        // The mode is cast because a uint8_t would print as a character.
        EXPECT_FLOAT_EQ(scrape_level(f), c.level) << int(c.mode) << c.grounded << c.sliding << c.speed;
    }
}

} // namespace
