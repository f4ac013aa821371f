// The game's audio front end without a device: what a recording instance keeps, the volume, the music
// choice, the motion cues of its listeners through the limiter, the resets, and the scrape level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <zoomfray/audio/audio.hpp>
#include <zoomfray/character/character.hpp>

namespace {

using zoomfray::audio::Audio;
using zoomfray::audio::AudioService;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::Listener;
using zoomfray::audio::Played;
using zoomfray::character::Character;
using zoomfray::character::state::PointState;
namespace music = zoomfray::audio::music;

// One frame at 60 Hz. The scrape figures in the last tests hold for this step length, which closes
// 30% of the gap to the target.
constexpr float dt = 1.0f / 60.0f;

// A body in the air falling at `speed`.
Character falling(float speed) {
    Character c({0.0f, 0.0f}, vellum::Shapes{});
    c.state.points = {PointState::Free{}};
    c.state.movement.movement.velocity = {0.0f, speed};
    return c;
}

// Velocity is zeroed along with the ground contact, so the fall speed at touchdown can't be read
// from the landed body. A landing cue therefore needs an earlier update that saw the body falling.
void land(Character &c) {
    c.state.points = {PointState::Ground{}};
    c.state.movement.movement.velocity = {0.0f, 0.0f};
}

// Checks the starting state, then what reaches the record: play stores a scale of 1, play_scaled
// stores the scale it was given, and entries come out in the order they were asked for.
TEST(AudioFrontEnd, ARecordingKeepsWhatItIsAskedToPlay) {
    Audio audio = Audio::recording();
    ASSERT_TRUE(audio.recording_cues());
    EXPECT_EQ(audio.volume(), 0.8f);
    EXPECT_FALSE(audio.music());
    EXPECT_FALSE(audio.paused());
    EXPECT_EQ(audio.scrape(), 0.0f);
    audio.play(Cue{CueKind::Confirm, 0});
    audio.play_scaled(Cue{CueKind::Medal, 2}, 0.5f);
    // Zero, negative, NaN and infinite scales leave no entry at all, so the expected list below
    // holds only the first two cues.
    for (const float scale :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        audio.play_scaled(Cue{CueKind::Hit, 0}, scale);
    }
    const std::vector<Played> expected = {{1.0f, {CueKind::Confirm, 0}}, {0.5f, {CueKind::Medal, 2}}};
    EXPECT_EQ(audio.take_recorded(), expected);
    // Taking the record empties it, so a second take finds nothing.
    EXPECT_TRUE(audio.take_recorded().empty());

    // At volume 0 a cue is not recorded, even though it was asked for at full scale.
    audio.set_volume(0.0f);
    audio.play(Cue{CueKind::Tick, 0});
    EXPECT_TRUE(audio.take_recorded().empty());

    // The game's instance records nothing.
    Audio game(tunesmith::system::SoundSystem::silent());
    EXPECT_FALSE(game.recording_cues());
    game.play(Cue{CueKind::Tick, 0});
    EXPECT_TRUE(game.take_recorded().empty());
}

// Out-of-range volumes land on the nearer end, 1.5 on 1 and -1 on 0, while 0.25 passes unchanged.
// The setters are called through the interface and the choice of music is read back from the same
// object.
TEST(AudioFrontEnd, VolumeIsClampedAndMusicChangesOnlyWithTheChoice) {
    Audio audio = Audio::recording();
    AudioService &service = audio;
    service.set_volume(1.5f);
    EXPECT_EQ(service.volume(), 1.0f);
    service.set_volume(-1.0f);
    EXPECT_EQ(service.volume(), 0.0f);
    service.set_volume(0.25f);
    EXPECT_EQ(service.volume(), 0.25f);

    // Repeating an equal choice leaves it in place. Only a different level, nullopt or the results
    // music changes what is read back.
    service.set_music(music::Level{0});
    service.set_music(music::Level{0});
    EXPECT_EQ(audio.music(), music::Music(music::Level{0}));
    service.set_music(music::Level{4});
    EXPECT_EQ(audio.music(), music::Music(music::Level{4}));
    service.set_music(std::nullopt);
    EXPECT_FALSE(audio.music());
    service.set_music(music::Results{zoomfray::shell::Medal::Gold});
    EXPECT_EQ(audio.music(), music::Music(music::Results{zoomfray::shell::Medal::Gold}));
    // Music is never recorded as a cue.
    EXPECT_TRUE(service.take_recorded().empty());
}

// The HardLand scales the listeners of one update get, in listener order.
std::vector<float> hard_landings(const std::vector<float> &gains) {
    // Plays one shared fall and landing for all gains: the first update sees every body falling
    // and must stay silent, the second sees them all on the ground. A scale missing from the
    // result means that listener's cue was dropped.
    Audio audio = Audio::recording();
    std::vector<Character> bodies;
    for (std::size_t i = 0; i < gains.size(); ++i) {
        bodies.push_back(falling(300.0f));
    }
    // Built only after bodies is full, because a later push_back could move the characters the
    // listeners refer to. The same listeners serve both updates, so land on a body is what the
    // second update sees.
    std::vector<Listener> listeners;
    for (std::size_t i = 0; i < gains.size(); ++i) {
        listeners.push_back(Listener{bodies[i], i, gains[i]});
    }
    audio.update(dt, listeners);
    EXPECT_TRUE(audio.take_recorded().empty());
    for (Character &c : bodies) {
        land(c);
    }
    audio.update(dt, listeners);
    std::vector<float> scales;
    for (const Played &p : audio.take_recorded()) {
        EXPECT_EQ(p.cue.kind, CueKind::HardLand);
        scales.push_back(p.scale);
    }
    return scales;
}

// The results fit a total of 1.4 shared by landings in one update. With gains 1.0 and 0.7 the
// second gets 1.4 - 1.0, which is 0.39999998 in float. Once the total is spent a cue is dropped
// rather than recorded at 0. Listener order decides, not loudness: after 0.7 and 0.7, a gain of
// 1.0 gets nothing.
TEST(AudioFrontEnd, LandingsThroughTheLimiter) {
    EXPECT_EQ(hard_landings({0.7f, 0.7f}), (std::vector<float>{0.7f, 0.7f}));
    EXPECT_EQ(hard_landings({1.0f, 0.7f}), (std::vector<float>{1.0f, 0.39999998f}));
    EXPECT_EQ(hard_landings({1.0f, 0.7f, 0.7f}), (std::vector<float>{1.0f, 0.39999998f}));
    EXPECT_EQ(hard_landings({0.7f, 0.7f, 1.0f}), (std::vector<float>{0.7f, 0.7f}));
}

// The same fall and landing gives a HardLand from slot 0 in the tests around this one, so the
// silence here comes from slot 4 alone.
TEST(AudioFrontEnd, SlotsAboveThreeAreNeverHeard) {
    Audio audio = Audio::recording();
    Character c = falling(300.0f);
    const std::vector<Listener> listeners = {Listener{c, 4, 1.0f}};
    audio.update(dt, listeners);
    land(c);
    audio.update(dt, listeners);
    EXPECT_TRUE(audio.take_recorded().empty());
}

TEST(AudioFrontEnd, PausedOrUnheardUpdatesForgetTheFighters) {
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "no listeners");
        Audio audio = Audio::recording();
        Character c = falling(300.0f);
        const std::vector<Listener> listeners = {Listener{c, 0, 1.0f}};
        audio.update(dt, listeners);
        // The limiter's clock advances by the step when an update has a listener. It is read again
        // after the gap to show that the gap added no time.
        EXPECT_EQ(audio.motion().limiter().clock, dt);
        // Both branches put exactly one gap update between the fall and the landing, and the pause
        // is lifted again so that the landing itself is heard normally.
        if (paused) {
            audio.set_paused(true);
            audio.update(dt, listeners);
            audio.set_paused(false);
        } else {
            audio.update(dt, {});
        }
        EXPECT_EQ(audio.motion().limiter().clock, dt);
        // With the previous state and the peak fall speed gone, the next update meets a body
        // already on the ground and has no fall to compare it with, hence no cue.
        EXPECT_FALSE(audio.motion().observer(0).previous);
        EXPECT_EQ(audio.motion().observer(0).peak_fall, 0.0f);
        land(c);
        audio.update(dt, listeners);
        EXPECT_TRUE(audio.take_recorded().empty());
        // The same landing heard without the gap plays.
        Audio heard = Audio::recording();
        Character d = falling(300.0f);
        const std::vector<Listener> one = {Listener{d, 0, 1.0f}};
        heard.update(dt, one);
        land(d);
        heard.update(dt, one);
        EXPECT_EQ(heard.take_recorded().size(), 1u);
    }
}

TEST(AudioFrontEnd, TheScrapeLevelEasesTowardItsTarget) {
    Audio audio = Audio::recording();
    // Sliding down a wall in the air at 100 px/s: a scrape level of 1, heard at gain 0.5.
    Character c = falling(100.0f);
    c.mode = zoomfray::character::MovementMode::Slide;
    const std::vector<Listener> listeners = {Listener{c, 0, 0.5f}};
    audio.update(dt, listeners);
    // The target is level 1 times gain 0.5. From 0 the first step gives 0.3 * 0.5 = 0.15, and the
    // second adds 0.3 * (0.5 - 0.15) to reach 0.255.
    EXPECT_FLOAT_EQ(audio.scrape(), 0.15f);
    audio.update(dt, listeners);
    EXPECT_FLOAT_EQ(audio.scrape(), 0.255f);
    // A louder listener sets the target; a NaN gain is passed over.
    Character d = falling(100.0f);
    d.mode = zoomfray::character::MovementMode::Slide;
    const std::vector<Listener> two = {Listener{c, 0, std::numeric_limits<float>::quiet_NaN()},
                                       Listener{d, 1, 1.0f}};
    // A step of one whole second closes the full gap, so the level arrives at 1 without
    // overshooting.
    audio.update(1.0f, two);
    EXPECT_FLOAT_EQ(audio.scrape(), 1.0f);
    // Nobody heard: back toward 0; a negative or NaN step moves nothing.
    audio.update(-1.0f, {});
    audio.update(std::numeric_limits<float>::quiet_NaN(), {});
    EXPECT_FLOAT_EQ(audio.scrape(), 1.0f);
    // One ordinary step toward 0 takes off 30%, from 1.0 to 0.7.
    audio.update(dt, {});
    EXPECT_FLOAT_EQ(audio.scrape(), 0.7f);
}

// Moves a recording instance behind the interface pointer. The cue is played before the pause, and
// pausing must not discard what is already recorded.
TEST(AudioFrontEnd, TheShellHoldsItAsItsAudioService) {
    std::unique_ptr<AudioService> service = std::make_unique<Audio>(Audio::recording());
    service->play_scaled(Cue{CueKind::Start, 0}, 1.0f);
    service->set_paused(true);
    EXPECT_EQ(service->take_recorded(), (std::vector<Played>{{1.0f, {CueKind::Start, 0}}}));
}

} // namespace
