/*
 * Drives the SongPlayer through whole songs written as short texts and watches its state, its
 * mixer or the samples it gives. A program is built from text, handed to play, and moved on by
 * repeated calls of update, which choose the successor, collect its render and switch songs. Three
 * kinds of output serve the tests: a silent system without a device, SDL's dummy driver with a
 * real output thread, and a system whose blocks the test pulls itself. With the dummy driver time
 * really passes, so waits have a deadline; with pulled blocks the samples can be compared exactly.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/player/live_player.hpp>

namespace {

namespace sp = tunesmith::track::player::song_player;
namespace sys = tunesmith::system;
using tunesmith::track::graph::SongProgram;

// Appended by program_of to the test's text, so that text has to end in a newline for the heading
// to start on its own line.
const std::string sounds = "# Sounds\n## tone\nsine 1\n@attack 0.01\n@decay 0.01\n";

// A text that does not build is reported as a failure, and an empty program is returned so that
// the caller can go on to its own checks.
SongProgram program_of(const std::string &text) {
    auto program = SongProgram::from_sources("song.track", {{"song.track", text + sounds}});
    if (!program) {
        ADD_FAILURE() << to_string(program.error());
        return SongProgram{};
    }
    return std::move(*program);
}

// A system on SDL's dummy driver: a real output thread pulling the mix, without a sound card.
struct DummySystem {
    // A constructor cannot use the fatal ASSERT macros, as they return a value-less result from
    // the function. A failed opening therefore leaves the optional empty, and the fixture's SetUp
    // turns that into a fatal failure.
    DummySystem() {
        // The driver name needs to be set while the system is being opened, and it is removed
        // again below so that it does not leak into later tests.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = sys::SoundSystem::try_new();
        EXPECT_TRUE(opened.has_value());
        if (opened) {
            system.emplace(std::move(*opened));
        }
        unsetenv("SDL_AUDIODRIVER");
    }
    std::optional<sys::SoundSystem> system;
};

// A player on SDL's dummy output, which every test of it needs.
class SongPlayerOnDummy : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, which is why the tests may
    // dereference dummy.system without asking.
    void SetUp() override { ASSERT_TRUE(dummy.system); }

    // Declared before the player, so it is destroyed after it: the output is still there while the
    // player is torn down.
    DummySystem dummy;
    sp::SongPlayer player;
};

// Updates until `done` holds, with a bounded number of steps.
template <class Done> bool run_until(sp::SongPlayer &player, const sys::SoundSystem &system, Done done) {
    // The limit is ten seconds of steady time, not a count of updates. The condition is tested
    // before the first update, so one that already holds costs no step, and running out of time
    // returns false for the caller to assert on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        auto step = player.update(system);
        EXPECT_TRUE(step) << (step ? "" : to_string(step.error()));
        // The pause gives the output thread time to move the mix on, since calling update faster
        // does not make the song play faster.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SongPlayer, NewPlayerDefaults) {
    const sp::SongPlayer player;
    EXPECT_FALSE(player.playback);
    EXPECT_EQ(player.master_volume, 1.0f);
    EXPECT_EQ(player.bpm, 120.0f);
    // The starting length is a tiny positive number and not zero.
    EXPECT_EQ(player.length, 1.1920929e-07f);
    EXPECT_EQ(player.beats_per_bar, 4.0f);
    EXPECT_FALSE(player.honor_mute_solo);
    EXPECT_EQ(player.position(), sys::Seconds(0.0));
    EXPECT_TRUE(player.layer_levels().empty());
    EXPECT_FALSE(player.is_playing());
    EXPECT_FALSE(player.current_song_beat());
}

// clock_beat_at must undo seconds_at. At a steady 120 beats a minute, 2 seconds are 4 beats. With
// a tempo that changes, the test goes from beat to seconds and back, and allows a thousandth of a
// beat of error.
TEST(SongPlayer, SongClockInvertsTheTempo) {
    const tunesmith::song::Tempo flat{120.0f, 1.0f, 8.0f};
    EXPECT_FLOAT_EQ(sp::clock_beat_at(flat, 2.0f), 4.0f);
    const tunesmith::song::Tempo ramp{100.0f, 2.0f, 16.0f};
    for (float beat : {0.5f, 4.0f, 12.0f}) {
        EXPECT_NEAR(sp::clock_beat_at(ramp, ramp.seconds_at(beat)), beat, 1e-3f);
    }
    EXPECT_FLOAT_EQ(sp::seconds_of(sys::Seconds(1.25)), 1.25f);
}

TEST(SongPlayer, EffectiveParamsAndConditions) {
    const sp::ParamMap declared{{"a", 1.0f}, {"b", 2.0f}};
    const sp::ParamMap set{{"b", 5.0f}, {"c", 7.0f}};
    // Parameters that were set win over declared ones, and names found in just one map are kept: b
    // becomes 5, while a and c pass through.
    EXPECT_EQ(sp::effective_params(declared, set), (sp::ParamMap{{"a", 1.0f}, {"b", 5.0f}, {"c", 7.0f}}));

    namespace ms = tunesmith::track::multisong;
    sp::Playback playback;
    const ms::JumpCondition param{ms::JumpCondition::Param{"b"}, ms::Comparison::Equal, 5.0f};
    // The map of set values is asked before the declared one. With set first, b is 5 and the
    // condition holds; with the arguments swapped, b is 2 and it fails.
    EXPECT_TRUE(playback.test_condition(param, 0, set, declared));
    EXPECT_FALSE(playback.test_condition(param, 0, declared, set));
    // The play count is the second argument, and 2 satisfies "at least 2" where 1 does not.
    const ms::JumpCondition plays{ms::JumpCondition::Plays{}, ms::Comparison::GreaterEqual, 2.0f};
    EXPECT_FALSE(playback.test_condition(plays, 1, {}, {}));
    EXPECT_TRUE(playback.test_condition(plays, 2, {}, {}));
    // The xorshift step from the start state.
    std::uint32_t x = 0x2545F491u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const ms::JumpCondition random{ms::JumpCondition::Random{}, ms::Comparison::Less, 2.0f};
    EXPECT_TRUE(playback.test_condition(random, 0, {}, {}));
    // One random condition moves the generator by exactly one step. The four tests before it must
    // not have touched the state, or this value would differ.
    EXPECT_EQ(playback.rng, x);
}

TEST(SongPlayer, UnknownEntrySongFailsAndPlaysNothing) {
    auto system = sys::SoundSystem::silent();
    sp::SongPlayer player;
    auto program = program_of("# Songs\n## a\n@layer l\n# Layers\n## l\ntone 0 0 1\n");
    // Changed after the program was built, so the unknown name is met by play and not by the
    // build.
    program.entry = "missing";
    auto played = player.play(system, std::move(program));
    ASSERT_FALSE(played);
    EXPECT_EQ(to_string(played.error()), "unknown song 'missing'");
    EXPECT_FALSE(player.is_playing());
    EXPECT_FALSE(player.shared);
}

// A silent system has no output to wait for, so the end is set to 0 and an update goes straight on
// to the successor. Song b has no jump, so the second update leaves the player idle.
TEST(SongPlayer, WithoutADeviceEverySongEndsAtOnce) {
    auto system = sys::SoundSystem::silent();
    sp::SongPlayer player;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@layer l\n@jump b\n## b\n@layer l\n"
                                               "# Layers\n## l\ntone 0 0 1\n")));
    ASSERT_TRUE(player.playback);
    EXPECT_EQ(player.playback->end, sys::Seconds(0.0));
    ASSERT_TRUE(player.update(system));
    EXPECT_EQ(player.playback->song, "b");
    EXPECT_EQ(player.playback->plays["a"], 1u);
    ASSERT_TRUE(player.update(system));
    EXPECT_FALSE(player.playback);
}

// Song b names a layer that does not exist. The program still builds, and the fault appears when
// the jump tries to start b, at which point a must go on playing.
TEST_F(SongPlayerOnDummy, FailedStartLeavesThePlayingSongUntouched) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@layer l\n@jump b\n## b\n@layer gone\n"
                                               "# Layers\n## l\ntone 0 0 8\n")));
    const auto shared = player.shared;
    ASSERT_TRUE(shared);
    EXPECT_TRUE(player.is_playing());
    auto jumped = player.trigger_jump(system, 0);
    ASSERT_FALSE(jumped);
    // The same mixer as before the jump proves that nothing was replaced on the way to the error.
    EXPECT_EQ(player.shared, shared);
    EXPECT_TRUE(player.is_playing());
    // Song a has a single jump, index 0, so 3 is out of range and must give an error.
    auto beyond = player.trigger_jump(system, 3);
    ASSERT_FALSE(beyond);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_FALSE(player.playback);
}

// A jump back to the same song without a tempo clause is played as a loop inside the running
// mixer. Playback therefore has no end time, and updates prepare no successor.
TEST_F(SongPlayerOnDummy, SelfLoopStaysInItsMixer) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@tempo 600\n@layer l\n@jump a 1\n"
                                               "# Layers\n## l\ntone 0 0 4\n")));
    ASSERT_TRUE(player.playback);
    EXPECT_FALSE(player.playback->end);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(player.update(system));
    }
    EXPECT_FALSE(player.next);
}

TEST_F(SongPlayerOnDummy, SuccessorRendersAheadAndTakesOver) {
    const auto &system = *dummy.system;
    // Song a lasts 0.4 s, so its successor is chosen at the first update.
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@tempo 600\n@layer l\n@jump b\n"
                                               "## b\n@tempo 300\n@layer l\n@layer m\n"
                                               "# Subtitles\n## b\n0 hello\n"
                                               "# Layers\n## l\ntone 0 0 4\n## m\ntone 0 0 2\n")));
    ASSERT_TRUE(player.playback);
    ASSERT_TRUE(player.playback->end);
    EXPECT_NEAR(player.playback->end->count(), 0.4, 1e-3);
    ASSERT_TRUE(player.update(system));
    ASSERT_TRUE(player.next);
    // The play is counted once the successor has been chosen, while a can still be heard.
    EXPECT_EQ(player.playback->plays["a"], 1u);
    ASSERT_TRUE(run_until(player, system, [&] { return player.playback && player.playback->song == "b"; }));
    EXPECT_EQ(player.bpm, 300.0f);
    // The slots, subtitles and levels must now be those of b, which has two layers where a has
    // one.
    EXPECT_EQ(player.layer_slots.size(), 2u);
    EXPECT_EQ(player.subtitles.size(), 1u);
    EXPECT_EQ(player.layer_levels().size(), 2u);
    // b has no jump: it ends and playback goes idle.
    ASSERT_TRUE(run_until(player, system, [&] { return !player.playback; }));
}

TEST_F(SongPlayerOnDummy, JumpAtFiresAtItsMarker) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@tempo 60\n@marker 1 drop\n@layer l\n"
                                               "@jump-at drop b 2\n@jump-at 0 b if plays > 3\n"
                                               "## b\n@tempo 90\n@layer l\n"
                                               "# Layers\n## l\ntone 0 0 64\n")));
    ASSERT_TRUE(player.update(system));
    // The conditional jump-at at beat 0 failed and is done; the marker's is still pending.
    EXPECT_EQ(player.playback->song, "a");
    // The flags follow the order of the jump-at lines. The first, at the marker on beat 1, is
    // still open; the second, at beat 0, is marked as done even though its condition "plays > 3"
    // did not hold.
    EXPECT_EQ(player.playback->fired, (std::vector<bool>{false, true}));
    // At 60 beats a minute the marker on beat 1 is reached after one second, well inside the limit
    // of run_until.
    ASSERT_TRUE(run_until(player, system, [&] { return player.playback->song == "b"; }));
    EXPECT_EQ(player.bpm, 90.0f);
}

// Layer l takes its volume from a parameter, while f has no binding and shows what a volume set by
// hand does alone.
TEST_F(SongPlayerOnDummy, VolumeBindingsOverrideLayerVolumes) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@param energy 0.5\n@layer l\n@layer f\n"
                                               "# Snapshots\n## loud\nenergy 2\n"
                                               "# Layers\n## l\n@volume param energy 0.5\ntone 0 0 32\n"
                                               "## f\ntone 0 0 32\n")));
    ASSERT_TRUE(player.shared);
    // This value for the bound layer does not last: the next update replaces it with the binding's
    // result.
    player.set_layer_volume(0, 0.9f);
    player.set_layer_volume(1, -3.0f);
    // A negative layer volume is raised to 0.
    EXPECT_EQ(player.shared->layer_volume(*player.layer_slots[1]), 0.0f);
    ASSERT_TRUE(player.update(system));
    // Parameter 0.5 times scale 0.5 gives 0.25, in place of the 0.9 set above.
    EXPECT_FLOAT_EQ(player.shared->layer_volume(*player.layer_slots[0]), 0.25f);
    // The snapshot sets energy to 2, which reaches the layer with the following update as 2 * 0.5
    // = 1. An unknown snapshot returns false.
    EXPECT_TRUE(player.apply_snapshot("loud"));
    EXPECT_FALSE(player.apply_snapshot("none"));
    ASSERT_TRUE(player.update(system));
    EXPECT_FLOAT_EQ(player.shared->layer_volume(*player.layer_slots[0]), 1.0f);
    player.set_master_volume(-1.0f);
    EXPECT_EQ(player.master_volume, 0.0f);
}

} // namespace

namespace {

TEST_F(SongPlayerOnDummy, TransitionsAndStingers) {
    const auto &system = *dummy.system;
    auto program =
        program_of("# Songs\n## a\n@layer l\n@jump b via hit sound tone\n@jump b via lost sound tone\n"
                   "## b\n@layer l\n# Motifs\n## hit\n0 0 1\n"
                   "# Layers\n## l\ntone 0 0 8\n");
    // Taken before the program is moved into play, because the stingers below still need the
    // sections.
    const auto sections = program.document.sections;
    ASSERT_TRUE(player.play(system, std::move(program)));
    // A missing motif fails the jump before the song is entered.
    auto lost = player.trigger_jump(system, 1);
    ASSERT_FALSE(lost);
    EXPECT_EQ(to_string(lost.error()), "unknown motif 'lost'");
    EXPECT_EQ(player.playback->song, "a");
    // The three timings must all be accepted while the song plays.
    for (auto timing : {sp::StingerTiming::Now, sp::StingerTiming::NextBeat, sp::StingerTiming::NextBar}) {
        EXPECT_TRUE(player.play_stinger(sections, "hit", "tone", timing, std::nullopt));
    }
    auto missing =
        player.play_stinger_transposed(sections, "nope", "tone", sp::StingerTiming::Now, std::nullopt, 2);
    ASSERT_FALSE(missing);
    ASSERT_TRUE(player.trigger_jump(system, 0));
    // A triggered jump enters its target within the call, so b is current without an update in
    // between.
    EXPECT_EQ(player.playback->song, "b");
}

} // namespace

namespace {

// Waits (bounded) until the mix has played past `seconds` without calling update.
bool mix_reaches(const sp::SongPlayer &player, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the position of the mixer. The output thread moves it on, so the player itself stays
    // as it was at the last update.
    while (!player.shared || player.shared->position().count() < seconds) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Song a lasts 4 beats at 600 a minute, which is 0.4 s. Its jump enters b at 240 in place of b's
// own 120, and b's jump to itself asks for 300, so the tempo tells which jump was taken last.
const std::string chain = "# Songs\n## a\n@tempo 600\n@layer l\n@jump b 1 tempo 240\n"
                          "## b\n@tempo 120\n@layer l\n@jump b tempo 300\n"
                          "# Layers\n## l\ntone 0 0 4\n";

TEST_F(SongPlayerOnDummy, TheEndWaitsForTheRenderAndSwitchesInOneUpdate) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of(chain)));
    ASSERT_TRUE(player.update(system));
    ASSERT_TRUE(player.next);
    // Lets a's end pass without an update. The following update then has to collect the finished
    // render and make the switch in one go.
    ASSERT_TRUE(mix_reaches(player, 0.4));
    ASSERT_TRUE(player.update(system));
    EXPECT_EQ(player.playback->song, "b");
    EXPECT_EQ(player.bpm, 240.0f);
    // The tempo from the jump's clause is also kept on the player, apart from bpm.
    EXPECT_EQ(player.tempo_override, 240.0f);
    EXPECT_FALSE(player.next);
    // A self-jump with a tempo clause is handed over as a new mixer at every end.
    const auto first = player.shared;
    // The mixer changes here although the song does not, so waiting for the song name would not
    // show the hand-over.
    ASSERT_TRUE(run_until(player, system, [&] { return player.shared != first; }));
    EXPECT_EQ(player.playback->song, "b");
    EXPECT_EQ(player.playback->plays["b"], 1u);
    EXPECT_EQ(player.bpm, 300.0f);
    player.stop();
}

TEST_F(SongPlayerOnDummy, StopWhileTheSuccessorRenders) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of(chain)));
    ASSERT_TRUE(player.update(system));
    ASSERT_TRUE(player.next);
    // Stopping while a successor is pending must drop it as well. Otherwise the later update could
    // bring in a song after the stop.
    player.stop();
    EXPECT_FALSE(player.next);
    EXPECT_FALSE(player.playback);
    EXPECT_TRUE(player.subtitles.empty());
    EXPECT_FALSE(player.current_subtitle());
    // An update on a stopped player succeeds and starts nothing.
    ASSERT_TRUE(player.update(system));
    EXPECT_FALSE(player.is_playing());
}

TEST_F(SongPlayerOnDummy, PositionAndBeatSubtractTheLatency) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@layer l\n# Subtitles\n## a\n0 one\n2 \n"
                                               "# Layers\n## l\ntone 0 0 32\n")));
    // A latency far longer than what has been played would make the position negative, so it is
    // held at 0. The beat is then 0 too, and the subtitle is the one placed there.
    player.output_latency = sys::Seconds(100.0);
    ASSERT_TRUE(mix_reaches(player, 0.05));
    EXPECT_EQ(player.position(), sys::Seconds(0.0));
    EXPECT_EQ(player.current_song_beat(), 0.0f);
    EXPECT_EQ(player.current_subtitle(), "one");
    player.output_latency = sys::Seconds(0.0);
    EXPECT_GT(player.position().count(), 0.0);
    // A negative latency moves the reported position forward by one second, so the test does not
    // have to wait for beat 2.
    player.output_latency = sys::Seconds(-1.0);
    // Two beats at 120 bpm: the empty subtitle clears the text.
    EXPECT_FALSE(player.current_subtitle());
    player.pause();
    EXPECT_TRUE(player.is_paused());
    player.resume();
    EXPECT_FALSE(player.is_paused());
}

} // namespace

namespace {

// Song b's layer plays a sound that does not exist, which comes to light when the layer is
// rendered and not when the program is built.
TEST_F(SongPlayerOnDummy, AFailedBackgroundRenderLetsTheSongPlayOut) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@tempo 600\n@layer l\n@jump b\n"
                                               "## b\n@layer broken\n"
                                               "# Layers\n## l\ntone 0 0 4\n## broken\nnoise 0 0 1\n")));
    // The follower renders in the background, so its failure reaches whichever update first finds the
    // render done: the first one when the thread was quick, otherwise the one after the jump.
    auto failed = player.update(system);
    // No error yet means that the render was not finished at the first update. Waiting until a's
    // 0.4 s have passed gives it time, and the next update must report the failure.
    if (failed) {
        ASSERT_TRUE(player.next);
        ASSERT_TRUE(mix_reaches(player, 0.4));
        failed = player.update(system);
    }
    ASSERT_FALSE(failed);
    EXPECT_EQ(to_string(failed.error()), "unknown sound 'noise'");
    EXPECT_FALSE(player.next);
    ASSERT_TRUE(player.playback);
    // Without a usable successor the end time is cleared, and the mixer is told not to expect a
    // follower, so a simply plays out.
    EXPECT_FALSE(player.playback->end);
    EXPECT_FALSE(player.shared->expects_follower.load());
    EXPECT_EQ(player.playback->song, "a");
    // The failure is reported once; later updates succeed.
    ASSERT_TRUE(player.update(system));
}

} // namespace

namespace {

// The playing speed is the bound parameter times its scale of 2, worked out anew by update. So
// 0.25 gives 0.5, and the snapshot's 0.75 gives 1.5.
TEST_F(SongPlayerOnDummy, TempoBindingSetsTheSpeedEveryUpdate) {
    const auto &system = *dummy.system;
    ASSERT_TRUE(player.play(system, program_of("# Songs\n## a\n@tempo param speed 2\n@param speed 0.25\n"
                                               "@layer l\n# Snapshots\n## fast\nspeed 0.75\n"
                                               "# Layers\n## l\ntone 0 0 32\n")));
    ASSERT_TRUE(player.tempo_binding);
    ASSERT_TRUE(player.update(system));
    EXPECT_FLOAT_EQ(player.player->speed(), 0.5f);
    ASSERT_TRUE(player.apply_snapshot("fast"));
    ASSERT_TRUE(player.update(system));
    EXPECT_FLOAT_EQ(player.player->speed(), 1.5f);
    // A negative product is raised to 0, so the song stands still and does not run backwards.
    player.params["speed"] = -1.0f;
    ASSERT_TRUE(player.update(system));
    EXPECT_EQ(player.player->speed(), 0.0f);
}

} // namespace

namespace {

// A quiet song a handing over to a quiet song b "via" a loud motif; a jump's transition is heard over the
// start of its target whether the follower was rendered ahead (Queued) or b is entered at a's end (Enter,
// here because the empty song a has no mixer to hand over to).
TEST(SongPlayerHandOver, TheTransitionIsHeardOverTheTargetsStart) {
    // The two sounds differ widely in volume, 0.02 against 0.9. A high peak inside b can therefore
    // come from the motif alone, and the two limits at the end of the test lie far apart.
    const std::string quiet = "# Sounds\n## soft\nsine 1\n@attack 0.01\n@decay 0.01\n@volume 0.02\n"
                              "## loud\nsine 1\n@attack 0.001\n@volume 0.9\n"
                              "# Motifs\n## hit\n0 12 1\n"
                              "# Layers\n## l\nsoft 0 0 4\n";
    struct Case {
        const char *name;
        std::string song_a;
        bool rendered_ahead; // a's successor was rendering or queued before the switch
    };
    // Both versions of a last 4 beats at 600 a minute: the first through its layer, the second
    // through @length with no layer at all.
    const Case cases[] = {
        {"queued", "## a\n@tempo 600\n@layer l\n", true},
        {"enter", "## a\n@tempo 600\n@length 4\n", false},
    };
    for (const Case &c : cases) {
        for (const bool via : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (via ? " via" : " without via"));
            auto program = SongProgram::from_sources(
                "song.track",
                {{"song.track", "# Songs\n" + c.song_a + "@jump b" + (via ? " via hit sound loud" : "") +
                                    "\n## b\n@layer l\n" + quiet}});
            ASSERT_TRUE(program) << to_string(program.error());
            // No output thread runs here. The test pulls the blocks, so updates and audio
            // alternate in a fixed order.
            auto system = sys::SoundSystem::pulled_by_hand();
            sp::SongPlayer player;
            ASSERT_TRUE(player.play(system, std::move(*program)));
            // 735 frames of two channels.
            std::vector<float> block(2 * 735);
            float peak_in_b = 0.0f;
            bool ahead = false;
            for (int step = 0; step < 120; ++step) {
                // Looked at before the update, because the update that switches songs also empties
                // next. The value is overwritten until then, so the last state before the switch
                // is what counts.
                if (player.next && player.playback->song == "a") {
                    ahead = std::holds_alternative<sp::NextSong::Rendering>(player.next->kind) ||
                            std::holds_alternative<sp::NextSong::Queued>(player.next->kind);
                }
                ASSERT_TRUE(player.update(system));
                ASSERT_TRUE(system.pull(block));
                // Blocks pulled while a is current are left out, so a motif heard too early would
                // not satisfy the check.
                if (player.playback && player.playback->song == "b") {
                    for (const float sample : block) {
                        peak_in_b = std::fmax(peak_in_b, std::fabs(sample));
                    }
                }
            }
            ASSERT_TRUE(player.playback);
            EXPECT_EQ(player.playback->song, "b");
            EXPECT_EQ(ahead, c.rendered_ahead);
            if (via) {
                EXPECT_GT(peak_in_b, 0.2f);
            } else {
                EXPECT_LT(peak_in_b, 0.05f);
            }
        }
    }
}

// A song rendered ahead plays as the program played at once: the same samples, the same song, the same
// errors; a player whose parameters are set renders the song anew with them.
TEST(PreparedSong, PlaysAsThePlayedProgramAndRendersAnewForAPlayerSetOtherwise) {
    // Energy is declared as 0.5 and steers the filter on layer l, which makes the parameter
    // audible in the samples.
    const std::string text = "# Songs\n## main\n@tempo 480\n@param energy 0.5\n@layer l\n@layer m\n"
                             "# Layers\n## l\n@effect lowpass param energy 8000 200\ntone 0 0 1\ntone 1 7 1\n"
                             "## m\n@pan 0.5\ntone 0 12 2\n";
    // The first 60 blocks of 735 frames the player gives, its parameters set first.
    const auto heard = [&](bool prepared, const sp::ParamMap &params) {
        auto system = sys::SoundSystem::pulled_by_hand();
        sp::SongPlayer player;
        player.params = params;
        // The prepared song is made from the program alone, before it meets the player and the
        // parameters set on it.
        const auto played = prepared ? player.play_prepared(system, sp::PreparedSong(program_of(text)))
                                     : player.play(system, program_of(text));
        EXPECT_TRUE(played) << (played ? "" : to_string(played.error()));
        EXPECT_TRUE(player.playback && player.playback->song == "main");
        std::vector<float> samples;
        std::vector<float> block(2 * 735);
        for (int step = 0; step < 60; ++step) {
            EXPECT_TRUE(player.update(system));
            EXPECT_TRUE(system.pull(block));
            samples.insert(samples.end(), block.begin(), block.end());
        }
        return samples;
    };
    const auto peak = [](const std::vector<float> &samples) {
        float p = 0.0f;
        for (const float s : samples) {
            p = std::fmax(p, std::fabs(s));
        }
        return p;
    };
    const std::vector<float> played = heard(false, {});
    // Rules out silence, since two silent runs would be equal and prove nothing.
    ASSERT_GT(peak(played), 0.05f);
    EXPECT_EQ(heard(true, {}), played);

    // Differs from the declared 0.5, so samples rendered ahead with the declared value no longer
    // fit this player.
    const sp::ParamMap dark{{"energy", 0.0f}};
    const std::vector<float> played_dark = heard(false, dark);
    // Shows first that the parameter changes the sound. Without this, the next check would pass
    // even if the prepared song ignored the player's value.
    EXPECT_NE(played_dark, played);
    EXPECT_EQ(heard(true, dark), played_dark);

    // An entry song the document lacks fails as it does when played.
    auto system = sys::SoundSystem::pulled_by_hand();
    auto missing = program_of(text);
    missing.entry = "nowhere";
    sp::SongPlayer player;
    const auto failed = player.play_prepared(system, sp::PreparedSong(std::move(missing)));
    ASSERT_FALSE(failed);
    // The expected text comes from a fresh player given the same faulty program directly, so the
    // two ways of starting must agree whatever the wording is.
    EXPECT_EQ(to_string(failed.error()), to_string(sp::SongPlayer()
                                                       .play(system,
                                                             [&] {
                                                                 auto again = program_of(text);
                                                                 again.entry = "nowhere";
                                                                 return again;
                                                             }())
                                                       .error()));
    EXPECT_FALSE(player.is_playing());
}

} // namespace

namespace {

// The first block the output pulls is already at the master volume set before the song started, for
// a song played at once and for one rendered ahead.
TEST(SongPlayerVolume, AVolumeSetBeforePlayHoldsFromTheFirstFrame) {
    const std::string text = "# Songs\n## main\n@tempo 480\n@layer l\n# Layers\n## l\ntone 0 0 8\n";
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared);
        // Starts a new system and player for the given volume and returns the peak of the first
        // block. Without a volume the player keeps its default of 1.
        const auto first_block = [&](std::optional<float> volume) {
            auto system = sys::SoundSystem::pulled_by_hand();
            sp::SongPlayer player;
            if (volume) {
                player.set_master_volume(*volume);
            }
            const auto played = prepared ? player.play_prepared(system, sp::PreparedSong(program_of(text)))
                                         : player.play(system, program_of(text));
            EXPECT_TRUE(played);
            std::vector<float> block(2 * 1024);
            // Pulled without any update before it, so the volume has to be in place when play
            // returns.
            EXPECT_TRUE(system.pull(block));
            float peak = 0.0f;
            for (const float s : block) {
                peak = std::fmax(peak, std::fabs(s));
            }
            EXPECT_EQ(player.master_volume, volume.value_or(1.0f));
            return peak;
        };
        const float full = first_block(std::nullopt);
        // The full-volume peak must be clearly audible, because the checks below are measured
        // against it.
        ASSERT_GT(full, 0.1f);
        EXPECT_EQ(first_block(0.0f), 0.0f);
        const float half = first_block(0.5f);
        // The limits are wide: the block must be neither silent nor at full volume, while an exact
        // half is not demanded.
        EXPECT_GT(half, 0.3f * full);
        EXPECT_LT(half, 0.9f * full);
    }
}

} // namespace

namespace {

// While it lives no thread can start in this process: a new thread asks for a stack larger than the
// address space, which the system refuses, so `std::thread` throws `std::system_error`.
class NoThreads {
public:
    // Works by changing the default attributes of the process, which std::thread uses. The old
    // ones are kept in saved_ for the destructor.
    NoThreads() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        // The size is 2 to the power of 50 bytes, one pebibyte.
        pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        // The default was set from a copy of these attributes, so the local ones can be released
        // at once.
        pthread_attr_destroy(&huge);
    }
    // Restores the old default first and then releases the saved attributes. Later tests can start
    // threads again.
    ~NoThreads() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    // A copy would restore and release the same saved attributes a second time.
    NoThreads(const NoThreads &) = delete;
    NoThreads &operator=(const NoThreads &) = delete;

private:
    pthread_attr_t saved_;
};

// Song a hands over to song b, which plays another pitch. Without a thread to be had, the layers of a and
// b render on the calling thread: the same samples are heard as when threads render them, b included.
TEST(SongPlayerWithoutThreads, TheSongAndItsSuccessorRenderOnTheCallingThread) {
    const std::string text = "# Songs\n## a\n@tempo 600\n@layer l\n@jump b\n## b\n@tempo 300\n@layer m\n"
                             "# Layers\n## l\ntone 0 0 4\n## m\ntone 0 7 4\n";
    // 60 blocks of 735 frames; before each, updates until the successor is no longer rendering.
    const auto heard = [&](bool threads) {
        // Declared first in the lambda, so the ban is in force before the system and player exist
        // and is lifted after they are gone.
        std::optional<NoThreads> none;
        if (!threads) {
            none.emplace();
            // Confirms that the ban works. If a thread could start, the comparison below would say
            // nothing about rendering without threads.
            EXPECT_THROW(std::thread([] {}).join(), std::system_error) << "a thread started";
        }
        auto system = sys::SoundSystem::pulled_by_hand();
        sp::SongPlayer player;
        EXPECT_TRUE(player.play(system, program_of(text)));
        std::vector<float> samples;
        std::vector<float> block(2 * 735);
        bool rendered_b = false;
        for (int step = 0; step < 60; ++step) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Waits for the render to finish before a block is pulled, so its speed cannot affect
            // the samples. The continue goes to the loop's condition, which tests the deadline;
            // any state other than Rendering leaves the loop.
            do {
                const auto updated = player.update(system);
                EXPECT_TRUE(updated) << (updated ? "" : to_string(updated.error()));
                if (player.next && std::holds_alternative<sp::NextSong::Rendering>(player.next->kind)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                break;
            } while (std::chrono::steady_clock::now() < deadline);
            // Once true, it stays true, because the queued state is gone again after b has taken
            // over.
            rendered_b = rendered_b ||
                         (player.next && std::holds_alternative<sp::NextSong::Queued>(player.next->kind));
            EXPECT_TRUE(system.pull(block));
            samples.insert(samples.end(), block.begin(), block.end());
        }
        EXPECT_TRUE(rendered_b) << "b was never rendered ahead";
        EXPECT_TRUE(player.playback && player.playback->song == "b");
        return samples;
    };
    const std::vector<float> alone = heard(false);
    // b starts at 0.4 s and is heard.
    float peak_in_b = 0.0f;
    // Two samples belong to a frame, so this skips 22050 frames, or 30 of the 60 blocks, and
    // measures the second half.
    for (std::size_t i = 2 * 22050; i < alone.size(); ++i) {
        peak_in_b = std::fmax(peak_in_b, std::fabs(alone[i]));
    }
    EXPECT_GT(peak_in_b, 0.1f);
    // Exact equality: the samples must not depend on which thread rendered them.
    EXPECT_EQ(alone, heard(true));
}

} // namespace
