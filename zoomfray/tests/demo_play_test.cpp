// The capture director playing clips into sinks that only record: card clips, versus clips on the
// committed arenas and on small fixture arenas, the plan's switches, the errors and determinism.
#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <testkit/paths.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/versus/bot.hpp>

#include "director_fixture.hpp"

namespace {

namespace director = zoomfray::demo::director;
namespace scenario = zoomfray::demo::scenario;
namespace battle = zoomfray::versus::battle;
namespace sv = zoomfray::shell::versus;
using director::Director;
using director::Record;
using director::RecordingSink;
using quadrel::vector::Vector;
using zoomfray::audio::CueKind;
using zoomfray::demo::Overlay;
using zoomfray::shell::Screen;
using zoomfray::versus::device::Level;

using Frame =
    std::function<std::expected<void, std::string>(const Director &, std::uint32_t, const Overlay &)>;

// A sink that hands each frame to a test's function.
class Probe final : public director::FrameSink {
public:
    // Whatever the function returns goes straight back to the director, so a test can end a clip
    // by returning an error. The function is usually a lambda that captures locals by reference,
    // so those locals must outlive the play call.
    explicit Probe(Frame f) : f_(std::move(f)) {}
    std::expected<void, std::string> frame(const Director &d, std::uint32_t number,
                                           const Overlay &o) override {
        return f_(d, number, o);
    }

private:
    Frame f_;
};

using director_fixture::make_director;

// One director per frame rate for the tests that do not need a fresh shell.
Director &shared(std::uint32_t fps) {
    // The directors live until the test program ends and keep their state from one test to the
    // next: clock, effects, the last match, plan settings. A test that uses one must compare with
    // readings taken just before its own clip and must not expect a clock of zero.
    static std::map<std::uint32_t, std::unique_ptr<Director>> directors;
    // Indexing creates an empty pointer for a frame rate seen for the first time, which the check
    // below then fills. Later calls get the same director back.
    auto &slot = directors[fps];
    if (!slot) {
        slot = std::make_unique<Director>(make_director(fps));
    }
    return *slot;
}

// An id that is not in the catalog yields the number of fighters, one past the last valid index,
// rather than an error here. The list is held in a local so that both iterators come from the same
// range.
std::size_t fighter_index(const Director &d, std::string_view id) {
    const auto ids = d.catalog().fighters;
    return static_cast<std::size_t>(std::ranges::find(ids, id) - ids.begin());
}

// A plan on arena 0 with a fixed bot seed; what is not set here keeps the defaults of ClipPlan.
// Fighters and levels are pushed in pairs, because the shorter of the two lists decides how many
// enter the match.
scenario::ClipPlan versus_plan(const Director &d, std::vector<std::string_view> ids, float seconds) {
    scenario::ClipPlan plan;
    plan.arena = 0;
    for (const std::string_view id : ids) {
        plan.fighters.push_back(fighter_index(d, id));
        plan.levels.push_back(Level::Hard);
    }
    plan.bot_seed = 1234;
    plan.seconds = seconds;
    return plan;
}

float fx_time(const Director &d) {
    // The cast is to a reference, so an effects object of another type throws std::bad_cast and
    // fails the test instead of giving a wrong time.
    return dynamic_cast<const zoomfray::fx::Fx &>(*d.shell.fx).time;
}

// Looks at the first contact point alone. A fighter without contact points counts as being in the
// air, and the empty check must come first because front() on an empty list is undefined.
bool grounded(const battle::Fighter &f) {
    const auto &points = f.character.state.points;
    return !points.empty() && points.front().ground() != nullptr;
}

// Shell steps since a clock reading.
long steps_since(const Director &d, float clock) {
    // The clock is a float in seconds, so the difference is rounded and not truncated: a reading
    // of 1.4999 s later still gives 90 steps.
    return std::lround((d.shell.clock - clock) * 60.0f);
}

TEST(PlayCard, TheSameCardOverAMovingBackdropWhileTheShellStandsStill) {
    Director &d = shared(30);
    scenario::ClipPlan plan;
    plan.kind = scenario::ClipKind::Card;
    plan.title = "Hi";
    plan.subtitle = "there";
    // At 30 fps these are 45 frames, of which the fade-in covers the first 15 and the fade-out the
    // last seven or so.
    plan.seconds = 1.5f;
    plan.fade_in = 0.5f;
    plan.fade_out = 0.25f;
    const Screen screen = d.shell.screen;
    const float clock = d.shell.clock;
    // Effects keep moving behind a card while the shell's clock must not, so the two times are
    // read separately. 45 frames of two effect steps are 90 steps, hence the 1.5 s expected
    // further down.
    const float effects = fx_time(d);
    // Takes what the shared shell's audio has recorded so far, before a clip whose record must
    // hold no sounds.
    d.shell.audio->take_recorded();

    RecordingSink sink;
    // The arguments after the sink are the clip's number and the number of its first frame. They
    // come back as clip=3 and first_frame=100 in the record's line, and the sink sees frames 100
    // to 144.
    const auto record = d.play(sink, 3, 100, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->line(),
              "clip=3 first_frame=100 frames=45 seed=1 bot_seed=0 arena=card fighters= levels= result=card");
    EXPECT_TRUE(record->sounds.empty());
    EXPECT_EQ(record->music, zoomfray::audio::music::Music(zoomfray::audio::music::Title{}));
    ASSERT_EQ(sink.frames.size(), 45u);
    for (std::uint32_t i = 0; i < 45; ++i) {
        const auto &f = sink.frames[i];
        EXPECT_EQ(f.number, 100 + i);
        EXPECT_EQ(f.title, "Hi");
        EXPECT_EQ(f.subtitle, "there");
        // The comparison is exact, so the card's time has to come from the frame's index; a time
        // summed up frame by frame could drift away from i / 30.
        EXPECT_EQ(f.card_time, static_cast<float>(i) / 30.0f);
        EXPECT_FALSE(f.caption);
        EXPECT_EQ(f.fade, scenario::fade_alpha(i, 45, 30.0f, 0.5f, 0.25f)) << i;
        EXPECT_EQ(f.screen, screen);
    }
    // Both ends are fully covered: the fade-in starts from 1 on frame 0, and the fade-out reaches
    // 1 on frame 44 and not one frame after the clip.
    EXPECT_EQ(sink.frames.front().fade, 1.0f);
    EXPECT_EQ(sink.frames.back().fade, 1.0f);
    // Two effect steps per frame; the shell itself never stepped.
    EXPECT_NEAR(fx_time(d) - effects, 90.0f / 60.0f, 1e-4f);
    // Exact equality is right here, since even a single step would have moved the clock by a
    // sixtieth of a second.
    EXPECT_EQ(d.shell.clock, clock);
    EXPECT_EQ(d.shell.screen, screen);

    // A sink error ends the clip with that error.
    std::uint32_t calls = 0;
    // The counter goes up before it is compared, so the first two frames succeed and the third
    // returns the error.
    Probe failing([&](const Director &, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        return ++calls == 3 ? std::unexpected(std::string("disk full")) : std::expected<void, std::string>{};
    });
    EXPECT_EQ(d.play(failing, 0, 0, plan), std::unexpected(std::string("disk full")));
    // The plan has 45 frames, so a count of three shows that no further frame is handed over once
    // the sink has failed.
    EXPECT_EQ(calls, 3u);
}

// Frames, shell steps per frame and the times of the recorded cues at a frame rate.
void expect_clock(std::uint32_t fps, float seconds) {
    Director &d = shared(fps);
    const scenario::ClipPlan plan = versus_plan(d, {"gummet", "darkelf"}, seconds);
    // For 20 s at 30 fps this is 600. The same function gives the director's count its expected
    // value, so the checks below also hold for other lengths.
    const std::uint32_t n = director::frame_count(seconds, fps);
    // Integer division: 30 fps gives two steps per frame and 60 fps gives one. A rate that does
    // not divide 60 evenly would make the expectations below wrong.
    const std::uint32_t per_frame = 60 / fps;
    std::vector<float> clocks;
    Probe probe(
        [&](const Director &at, std::uint32_t number, const Overlay &) -> std::expected<void, std::string> {
            // The list has not grown yet when it is compared, so its size is the index of the
            // current frame: 7 for the first, 8 for the second and so on.
            EXPECT_EQ(number, 7 + clocks.size());
            clocks.push_back(at.shell.clock);
            return {};
        });
    const auto record = d.play(probe, 1, 7, plan);
    ASSERT_TRUE(record) << record.error();
    ASSERT_EQ(record->frames, n);
    ASSERT_EQ(clocks.size(), n);
    // Starts at the second frame because each check needs the one before. At 30 fps neighbours lie
    // 2/60 s apart, and the tolerance allows for rounding in a clock that has been running through
    // earlier tests.
    for (std::size_t i = 1; i < clocks.size(); ++i) {
        ASSERT_NEAR(clocks[i] - clocks[i - 1], static_cast<float>(per_frame) / 60.0f, 1e-4f) << i;
    }
    // Cues are stamped with the shell step they were played in, (frame × steps + sub-step) / 60.
    ASSERT_FALSE(record->sounds.empty());
    // The clip's time starts at zero whatever the shared shell's clock reads by now.
    EXPECT_EQ(record->sounds.front().first, 0.0f);
    EXPECT_EQ(record->sounds.front().second.cue.kind, CueKind::Start); // the match's own start cue
    bool odd_step = false;
    float last = 0.0f;
    for (const auto &[time, played] : record->sounds) {
        // Turns the stamp back into a whole step so that the next line can demand exactly the time
        // that clip_time gives for it.
        const long step = std::lround(time * 60.0f);
        EXPECT_EQ(time, director::clip_time(static_cast<std::uint32_t>(step)));
        // Between n frames lie n - 1 groups of steps, so 600 frames of two steps allow steps 0 to
        // 1197. A cue at step 1198 would belong to time after the last captured frame.
        EXPECT_LT(step, static_cast<long>((n - 1) * per_frame));
        EXPECT_GE(time, last);
        last = time;
        // At 30 fps an odd step is the second of its frame, for example step 5 is the second step
        // after frame 2. If cues were collected once per frame and stamped with the frame's first
        // step, no odd number would turn up.
        odd_step = odd_step || step % 2 == 1;
    }
    EXPECT_TRUE(odd_step); // every shell step of a frame is heard, not only its first
}

TEST(PlayVersus, TwentySecondsAtThirtyAreSixHundredFramesOfTwoSteps) {
    expect_clock(30, 20.0f);
}

TEST(PlayVersus, AtSixtyEachFrameIsOneStep) {
    // 180 frames, each a sixtieth of a second after the one before.
    expect_clock(60, 3.0f);
}

TEST(PlayVersus, TheRecordNamesTheStageFightersLevelsAndMusic) {
    Director &d = shared(30);
    scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp", "gummet"}, 1.0f);
    plan.arena = 3;
    // Three different levels, so a mix-up of the slots would show in the record's line.
    plan.levels = {Level::Easy, Level::Normal, Level::Hard};
    // The plan's index differs from the clip number passed to play: the record carries 5 as its
    // clip and picks the music from 6.
    plan.index = 6;
    plan.bot_seed = 99;
    RecordingSink sink;
    const auto record = d.play(sink, 5, 40, plan);
    ASSERT_TRUE(record) << record.error();
    // One second gives 30 frames, too few for a match to be decided, hence the result unfinished.
    // The arena's key is read from the shell, so the test does not depend on what arena 3 is
    // called.
    EXPECT_EQ(record->line(),
              "clip=5 first_frame=40 frames=30 seed=1 bot_seed=99 arena=" + d.shell.arenas[3].key +
                  " fighters=pip,wisp,gummet levels=easy,normal,hard result=unfinished");
    EXPECT_EQ(record->music, zoomfray::audio::music::Music(zoomfray::audio::music::Level{6}));
    EXPECT_EQ(d.bot_seed, 99u);
    EXPECT_EQ(d.cpu_levels, plan.levels);
    ASSERT_TRUE(d.shell.versus);
    // Without scripted runs nobody plays on a device: the device list is empty and each fighter is
    // a computer player.
    EXPECT_TRUE(d.shell.devices.empty());
    for (const auto &f : d.shell.versus->match.fighters) {
        EXPECT_EQ(f.control.kind, zoomfray::versus::device::Device::Kind::Computer);
    }
    // The shorter of the fighter and level lists decides the entrants.
    plan.levels.pop_back();
    // Three fighters but two levels are left, so gummet drops out. The first frame is 70 because
    // the clip before used 40 to 69.
    const auto two = d.play(sink, 6, 70, plan);
    ASSERT_TRUE(two) << two.error();
    EXPECT_EQ(two->fighters, (std::vector<std::string>{"pip", "wisp"}));
    EXPECT_EQ(d.shell.versus->match.fighters.size(), 2u);
}

TEST(PlayVersus, TheHudSwitchAndTheCaptionFollowThePlan) {
    Director &d = shared(30);
    for (const bool hud : {false, true}) {
        scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp"}, 2.0f);
        plan.hud = hud;
        plan.caption = "Go!";
        plan.caption_at = 0.5f;
        // The round without the HUD leaves the duration unset, and its caption then stays until
        // the clip ends at 2.0 s. With a duration of 1.0 s it ends at 0.5 + 1.0 = 1.5 s.
        if (hud) {
            plan.caption_for = 1.0f;
        }
        plan.fade_out = 0.5f;
        RecordingSink sink;
        ASSERT_TRUE(d.play(sink, 0, 0, plan));
        ASSERT_EQ(sink.frames.size(), 60u);
        for (std::uint32_t i = 0; i < 60; ++i) {
            const auto &f = sink.frames[i];
            EXPECT_EQ(f.hud, hud);
            EXPECT_FALSE(f.title);
            EXPECT_EQ(f.fade, scenario::fade_alpha(i, 60, 30.0f, 0.0f, 0.5f));
            const float t = static_cast<float>(i) / 30.0f;
            const float end = hud ? 1.5f : 2.0f;
            // The start belongs to the caption and the end does not. Frame 15 is at 0.5 s and
            // shows it with a since of 0; in the HUD round frame 45 is at 1.5 s, has nothing left
            // and shows none.
            if (t - 0.5f >= 0.0f && end - t > 0.0f) {
                EXPECT_EQ(f.caption, "Go!") << i;
                EXPECT_EQ(f.since, t - 0.5f);
                EXPECT_EQ(f.left, end - t);
            } else {
                EXPECT_FALSE(f.caption) << i;
            }
        }
        // The shell's own switch still holds the plan's value once the clip is over, so each clip
        // has to set it anew.
        EXPECT_EQ(d.shell.overlay, hud);
    }
}

TEST(PlayVersus, AGapLinesFightersUpFromTheFirstAndTheCameraFramesThem) {
    Director &d = shared(30);
    // A length of one thirtieth of a second makes a clip of a single frame, which shows the match
    // as it was set up.
    scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp", "gummet", "blitz"}, 1.0f / 30.0f);
    plan.gap = 100.0f;
    // The checks live in the probe, so this flag proves that they ran at all.
    bool seen = false;
    Probe probe([&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        seen = true;
        const auto &match = at.shell.versus->match;
        const Vector origin = match.fighters[0].character.state.movement.transform.position;
        EXPECT_EQ(origin, match.arena.spawn(0).position);
        for (std::size_t k = 1; k < 4; ++k) {
            const auto &c = match.fighters[k].character;
            // The others stand at 100, 200 and 300 to the right of the first and at its height.
            // Exact positions and zero velocities mean that no step has moved anyone between the
            // placing and this frame.
            EXPECT_EQ(c.state.movement.transform.position, (Vector{origin.x + 100.0f * k, origin.y})) << k;
            EXPECT_EQ(c.state.movement.movement.velocity, (Vector{0.0f, 0.0f}));
            EXPECT_FALSE(grounded(match.fighters[k]));
        }
        // The bots are seeded from the plan, not from the shell's clock.
        EXPECT_EQ(at.shell.versus->bots.bots,
                  zoomfray::versus::bot::Bots::for_match(match, plan.bot_seed).bots);
        // Gives the check above its weight: a seed made from the bits of the clock yields other
        // bots, so the match with the plan's seed is no coincidence.
        EXPECT_NE(
            at.shell.versus->bots.bots,
            zoomfray::versus::bot::Bots::for_match(match, std::bit_cast<std::uint32_t>(at.shell.clock)).bots);
        // Worked out from the fighters as they stand now. A camera set up before they were lined
        // up would still frame their spawns, so the placing has to come first.
        const auto expected = sv::opening_camera(match, at.shell.view_size);
        EXPECT_EQ(at.shell.versus->camera.translation, expected.translation);
        EXPECT_EQ(at.shell.versus->camera.rotor, expected.rotor);
        return {};
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->frames, 1u);
    EXPECT_TRUE(seen);
}

TEST(PlayVersus, IntroOffStartsInPlayOnTheGroundOrAfterTheLandingFrames) {
    Director &d = shared(30);
    // Starts at the limit of 180 landing frames. If every arena ran into the limit it would stay
    // there and the last check would fail.
    long shortest = 180;
    for (std::size_t arena = 0; arena < d.shell.arenas.size(); ++arena) {
        scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp", "gummet", "blitz"}, 0.5f);
        plan.arena = arena;
        plan.intro = scenario::Intro::Off;
        // Read anew for each arena, because the shared clock keeps running from clip to clip.
        const float clock = d.shell.clock;
        long landing = -1;
        Probe probe([&](const Director &at, std::uint32_t,
                        const Overlay &) -> std::expected<void, std::string> {
            // Only the first captured frame matters; -1 marks that it has not come yet.
            if (landing >= 0) {
                return {};
            }
            // The steps played before the first captured frame, at two steps per frame. 120 steps,
            // for example, are 60 landing frames.
            landing = steps_since(at, clock) / 2;
            const auto &session = *at.shell.versus;
            EXPECT_FALSE(session.intro);
            EXPECT_TRUE(std::holds_alternative<battle::Stage::Fight>(session.match.stage.value));
            // A fighter that is not in play cannot land, so it must not hold up the start.
            const bool all_down = std::ranges::all_of(session.match.fighters, [](const battle::Fighter &f) {
                return !sv::in_play(f) || grounded(f);
            });
            // Someone may still be in the air if the landing has used up its 180 frames, which are
            // six seconds at 30 fps.
            EXPECT_TRUE(all_down || landing == 180) << arena << " after " << landing;
            return {};
        });
        const auto record = d.play(probe, 0, 0, plan);
        ASSERT_TRUE(record) << record.error();
        EXPECT_GT(landing, 0) << arena;
        EXPECT_LE(landing, 180) << arena;
        shortest = std::min(shortest, landing);
        // What the landing played is not in the clip: no start cue, the countdown skipped.
        for (const auto &[time, played] : record->sounds) {
            EXPECT_NE(played.cue.kind, CueKind::Start);
            EXPECT_NE(played.cue.kind, CueKind::Countdown);
        }
    }
    EXPECT_LT(shortest, 180); // the landing stops once everyone is down
}

TEST(PlayVersus, SplitOffKeepsTheBlendAtZeroOnEveryFrame) {
    Director &d = shared(30);
    float widest = 0.0f;
    // Auto goes first on purpose. It has to split the view at least once, otherwise a blend of
    // zero with the split off would prove nothing.
    for (const auto split : {scenario::Split::Auto, scenario::Split::Off}) {
        // Spread over the arena, the fighters split the view before the first frame.
        scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp", "gummet", "blitz"}, 1.0f);
        // Puts the fourth fighter 900 to the right of the first.
        plan.gap = 300.0f;
        plan.intro = scenario::Intro::Off;
        plan.split = split;
        RecordingSink sink;
        ASSERT_TRUE(d.play(sink, 0, 0, plan));
        for (const auto &f : sink.frames) {
            if (split == scenario::Split::Off) {
                EXPECT_EQ(f.split_blend, 0.0f);
            }
            widest = std::max(widest, f.split_blend);
        }
        if (split == scenario::Split::Auto) {
            ASSERT_GT(widest, 0.0f) << "the fighters never spread enough to split the view";
        }
    }
}

TEST(PlayVersus, ASkipIsPlayedBeforeTheFirstCapturedFrame) {
    Director &d = shared(30);
    scenario::ClipPlan plan = versus_plan(d, {"pip", "wisp"}, 1.0f);
    plan.skip = 1.5f;
    const float clock = d.shell.clock;
    long before_first = -1;
    Probe probe([&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        // Reads the clock on the first captured frame and leaves the value alone on later ones.
        if (before_first < 0) {
            before_first = steps_since(at, clock);
        }
        return {};
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(before_first, 90); // 45 frames of two steps
    // The skip does not count towards the clip's length: one second is still 30 frames.
    EXPECT_EQ(record->frames, 30u);
    for (const auto &[time, played] : record->sounds) {
        EXPECT_NE(played.cue.kind, CueKind::Start); // played in the skip, not in the clip
    }
}

// Arenas written for one test: no ground at all, so every fighter falls out of the blast zone from its
// spawn, which is also its respawn.
zoomfray::campaign::LevelEntry fall_arena(const std::filesystem::path &dir, const std::string &key,
                                          std::vector<zoomfray::world::markers::Marker> spawns) {
    zoomfray::world::World world;
    // Two layers without any ground, so that a marker can name layer 0 or layer 1. The arena for
    // the draw uses both.
    world.layers = {zoomfray::world::GroundLayer{}, zoomfray::world::GroundLayer{}};
    world.arena.spawns = spawns;
    world.arena.respawns = spawns;
    world.arena.blast_bounds = zoomfray::versus::arena::Bounds{{-4000.0f, 4000.0f}, {-4000.0f, 200.0f}};
    const auto path = dir / (key + ".world");
    const auto bytes = world.store();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anyone loads the entry that points to it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return {key, "Fall", path, 0};
}

// A director whose arenas are the fixtures: 0 the winner's (fighter 0 falls much further each time),
// 1 the draw's (two fighters on two layers falling alike), 2 a missing file, 3 a file that is no world;
// its one campaign level is that file too.
Director fixture_director() {
    // A director of its own and not the shared one, because its arenas and levels are replaced.
    Director d = make_director(30);
    const auto dir = testkit::scratch_dir("demo_play_fixture_arenas");
    zoomfray::campaign::Campaign arenas;
    // The lower edge of the blast zone is at 200. Fighter 0 falls 800 to reach it from -600, the
    // other just 50 from 150, so the second fighter runs out first and fighter 0 wins.
    arenas.levels.push_back(fall_arena(dir, "fall-winner", {{{-300.0f, -600.0f}, 0}, {{300.0f, 150.0f}, 0}}));
    // The same spot on two layers: both fall the same distance and leave the zone together, which
    // makes the draw.
    arenas.levels.push_back(fall_arena(dir, "fall-draw", {{{0.0f, 0.0f}, 0}, {{0.0f, 0.0f}, 1}}));
    arenas.levels.push_back({"missing", "Missing", dir / "missing.world", 0});
    std::ofstream(dir / "junk.world") << "not a world";
    arenas.levels.push_back({"junk", "Junk", dir / "junk.world", 0});
    d.shell.arenas = arenas;
    d.shell.levels.levels = {{"junk-level", "Junk Level", dir / "junk.world", 0}};
    return d;
}

TEST(PlayVersus, AMatchThatEndsEarlyEndsTheClipWithItsResult) {
    Director d = fixture_director();
    struct Case {
        std::size_t arena;
        Level level;
        std::string_view second;
        std::string result;
    };
    // Two easy players of one fighter on layers of their own see no one and never try to recover: they
    // fall alike.
    const Case cases[] = {{0, Level::Hard, "wisp", "winner:pip"}, {1, Level::Easy, "pip", "draw"}};
    // The result and the fade must not depend on the camera, so both modes run the same cases.
    for (const auto camera : {scenario::CameraMode::Follow, scenario::CameraMode::Cinematic}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.result);
            // 120 s would be 3,600 frames. The length is an upper bound that the falling fighters
            // are meant to stay well below.
            scenario::ClipPlan plan = versus_plan(d, {"pip", c.second}, 120.0f);
            plan.arena = c.arena;
            plan.levels = {c.level, c.level};
            plan.camera = camera;
            plan.fade_out = 1.0f;
            RecordingSink sink;
            const auto record = d.play(sink, 0, 0, plan);
            ASSERT_TRUE(record) << record.error();
            EXPECT_EQ(record->result, c.result);
            EXPECT_LT(record->frames, 3600u);
            ASSERT_EQ(sink.frames.size(), record->frames);
            // After the clip the shell has already left the match, yet the last captured frame
            // still shows it, so the screen that follows the match is not part of the clip.
            EXPECT_NE(d.shell.screen, Screen::VersusPlay);
            EXPECT_EQ(sink.frames.back().screen, Screen::VersusPlay);
            // The fade-out ends on the clip's last frame, not on the 3,600th it would have had: 30
            // frames of it at 30 fps, black on the last.
            const std::size_t n = sink.frames.size();
            // Keeps the indices below inside the clip. Frame n - 31 lies 30 frames before the last
            // and has no fade yet; n - 16 lies 15 before it and is halfway.
            ASSERT_GT(n, 31u);
            EXPECT_FLOAT_EQ(sink.frames[n - 31].fade, 0.0f);
            EXPECT_NEAR(sink.frames[n - 16].fade, 0.5f, 1e-5f);
            EXPECT_FLOAT_EQ(sink.frames.back().fade, 1.0f);
        }
    }
}

TEST(PlayVersus, AFighterWithoutARosterDefinitionIsTheDefaultFighter) {
    Director d = fixture_director();
    const auto &pip = d.shell.fighters[fighter_index(d, "pip")];
    // The new entry is built from pip before the list grows. Growing may move the elements, so the
    // reference must not be used after this line.
    d.shell.fighters.push_back({"loose", "Loose", pip.shapes, nullptr});
    scenario::ClipPlan plan = versus_plan(d, {"pip"}, 1.0f);
    // Goes in at the front, so the fighter without a definition takes slot 0 and pip moves to slot
    // 1. The index is that of the entry just added.
    plan.fighters.insert(plan.fighters.begin(), d.shell.fighters.size() - 1);
    // The helper made one level for one fighter. Without a second one the match would have a
    // single entrant.
    plan.levels.push_back(Level::Hard);
    RecordingSink sink;
    const auto record = d.play(sink, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->fighters, (std::vector<std::string>{"gummet", "pip"}));
    EXPECT_EQ(d.shell.versus->match.fighters[0].id, "gummet");
}

TEST(PlayErrors, EveryFailureOfAPlanIsItsText) {
    Director d = fixture_director();
    // The texts are taken from real failed loads, so the expected errors do not depend on how the
    // loader words them.
    const std::string junk = d.shell.arenas[3].load().error().message();
    const std::string missing = d.shell.arenas[2].load().error().message();
    // How long the winner's match lasts with the intro off: the skip of that length fails on its last frame.
    scenario::ClipPlan falling = versus_plan(d, {"pip", "wisp"}, 120.0f);
    falling.intro = scenario::Intro::Off;
    RecordingSink sink;
    // Measures the length of the match once. The case with the skip below needs it, and the same
    // plan and seed give the same match again.
    const auto full = d.play(sink, 0, 0, falling);
    ASSERT_TRUE(full) << full.error();
    ASSERT_LT(full->frames, 3600u);

    struct Case {
        std::function<void(scenario::ClipPlan &)> change;
        std::string error;
    };
    // Four arenas and one level make 4 and 1 the first indices out of range, while the fighter
    // case relies on a roster of at most 14. In the last case a match of 301 frames would be
    // reported as ended 300 / 30 = 10 seconds into the skip.
    const Case cases[] = {
        {[](auto &p) { p.arena = 4; }, "the script chose an arena that does not exist"},
        {[](auto &p) { p.level = 1; }, "the script chose a level that does not exist"},
        {[](auto &p) { p.fighters[1] = 14; }, "the script chose a fighter that does not exist"},
        {[](auto &p) { p.level = 0; }, "loading level Junk Level failed: " + junk},
        {[](auto &p) { p.arena = 3; },
         "loading arena " + d.shell.arenas[3].path.string() + " failed: " + junk},
        {[](auto &p) { p.arena = 2; },
         "loading arena " + d.shell.arenas[2].path.string() + " failed: " + missing},
        {[](auto &p) { p.skip = 120.0f; }, fmt::format("clip 3: the match ended {} seconds into the skip",
                                                       static_cast<float>(full->frames - 1) / 30.0f)},
    };
    for (const Case &c : cases) {
        // Each case changes a fresh copy, so the errors do not pile up from one case to the next.
        scenario::ClipPlan plan = falling;
        c.change(plan);
        const auto record = d.play(sink, 3, 0, plan);
        ASSERT_FALSE(record) << c.error;
        EXPECT_EQ(record.error(), c.error);
    }
}

TEST(PlayVersus, TheSamePlansGiveTheSameRecordsAndShells) {
    std::vector<std::string> lines[2];
    std::vector<std::vector<zoomfray::audio::offline::StampedCue>> sounds[2];
    std::vector<Vector> positions[2];
    for (int run = 0; run < 2; ++run) {
        // A new director for each run. The shared one would start the second run with the clock
        // and effects that the first had left behind.
        Director d = make_director(30);
        zoomfray::demo::options::Options options = d.options;
        options.seconds = 3.0f;
        options.matches = 2;
        const auto plans = zoomfray::demo::clip_plans(options, d.catalog());
        ASSERT_TRUE(plans) << plans.error();
        RecordingSink sink;
        // The running total is the next clip's first frame and so becomes part of each record's
        // line. A clip of a different length would also change the lines after it.
        std::uint32_t frames = 0;
        for (std::uint32_t i = 0; i < plans->size(); ++i) {
            const auto record = d.play(sink, i, frames, (*plans)[i]);
            ASSERT_TRUE(record) << record.error();
            frames += record->frames;
            lines[run].push_back(record->line());
            sounds[run].push_back(record->sounds);
        }
        for (const auto &f : d.shell.versus->match.fighters) {
            positions[run].push_back(f.character.state.movement.transform.position);
        }
        // The two times are packed into a vector just to be compared along with the positions. The
        // comparison is exact, so the runs may not differ even in rounding.
        positions[run].push_back({d.shell.clock, fx_time(d)});
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(sounds[0], sounds[1]);
    EXPECT_EQ(positions[0], positions[1]);
}

TEST(PlayRuns, ScriptedSlotsReadDevicesOfTheirOwnAndMoveIndependently) {
    Director &d = shared(30);
    scenario::ClipPlan plan = versus_plan(d, {"pip", "gummet", "darkelf", "wisp"}, 2.0f);
    // Slots 0 and 3 are scripted, 1 and 2 stay computer players. The gap between them shows that
    // the device follows from the slot and not from the order of the runs.
    plan.runs = {{0, scenario::RunKind::Flee}, {3, scenario::RunKind::Chase}};
    plan.intro = scenario::Intro::Off;
    std::size_t frames = 0;
    std::size_t differing = 0;
    Probe probe([&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        const auto &match = at.shell.versus->match;
        using zoomfray::versus::device::Device;
        EXPECT_EQ(match.fighters[0].control, Device::arrow_keys());
        EXPECT_EQ(match.fighters[1].control, Device::computer(Level::Hard));
        EXPECT_EQ(match.fighters[2].control, Device::computer(Level::Hard));
        EXPECT_EQ(match.fighters[3].control, Device::gamepad(1));
        // A scripted slot must not have a bot as well, or two sources would steer one fighter.
        EXPECT_EQ(at.shell.versus->bots.bots[0], std::nullopt);
        EXPECT_EQ(at.shell.versus->bots.bots[3], std::nullopt);
        // The first frame is captured before a step has filled in any device states, so the checks
        // start with the second.
        if (frames++ > 0) {
            // One device state per puppet, each reaching its own fighter.
            const auto &devices = at.shell.devices;
            EXPECT_EQ(devices.size(), 2u);
            // A failed EXPECT does not stop the function, so the size is tested again before
            // indexing.
            if (devices.size() == 2) {
                EXPECT_EQ(devices[0].device, Device::arrow_keys());
                EXPECT_EQ(devices[1].device, Device::gamepad(1));
                EXPECT_EQ(match.fighters[0].raw_input, devices[0].actions);
                EXPECT_EQ(match.fighters[3].raw_input, devices[1].actions);
                // Fleeing and chasing need different inputs at least some of the time. If both
                // slots read one device this count would stay at zero.
                differing += devices[0].actions != devices[1].actions ? 1 : 0;
            }
        }
        return {};
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->frames, 60u);
    EXPECT_EQ(d.puppets.size(), 2u);
    EXPECT_GT(differing, 0u);
    EXPECT_EQ(director::scripted_device(2), zoomfray::versus::device::Device::gamepad(0));
}

TEST(PlayRuns, AnArrivedChargeIsHandedToACpuPlayerAtItsSlotsLevel) {
    Director &d = shared(30);
    scenario::ClipPlan plan = versus_plan(d, {"gummet", "darkelf"}, 4.0f);
    // The two levels differ so that a bot given the level of the wrong slot would be noticed.
    plan.levels = {Level::Easy, Level::Hard};
    plan.runs = {{0, scenario::RunKind::Charge}};
    plan.gap = 100.0f;
    plan.intro = scenario::Intro::Off;
    std::optional<std::size_t> handed;
    std::size_t frame = 0;
    Probe probe([&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        const auto &session = *at.shell.versus;
        const bool cpu =
            session.match.fighters[0].control.kind == zoomfray::versus::device::Device::Kind::Computer;
        // Catches the first frame on which slot 0 is a computer player. By then its runner has
        // arrived and a bot must already be in place, otherwise nobody would steer the fighter.
        if (cpu && !handed) {
            handed = frame;
            EXPECT_TRUE(at.puppets.front().second.arrived());
            EXPECT_EQ(session.match.fighters[0].control.level(), Level::Easy);
            EXPECT_TRUE(session.bots.bots[0]);
            if (session.bots.bots[0]) {
                EXPECT_EQ(session.bots.bots[0]->level, Level::Easy);
            }
        }
        if (handed) {
            EXPECT_TRUE(at.shell.devices.empty()); // an arrived runner gives no device state
            // The handover is final: once it has happened, the slot stays with the computer player
            // for the rest of the clip.
            EXPECT_TRUE(cpu);
        } else {
            // No device state exists on frame 0, as no step has been captured yet; from then on
            // the charging runner supplies one.
            EXPECT_EQ(at.shell.devices.size(), frame == 0 ? 0u : 1u);
        }
        ++frame;
        return {};
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    ASSERT_TRUE(handed);
    // The slot must have been scripted for at least the first frame, so a fighter that was a
    // computer player from the start fails here.
    EXPECT_GT(*handed, 0u);
}

TEST(PlayRuns, TheBoostFighterStartsFullAndTransforms) {
    Director &d = shared(30);
    scenario::ClipPlan plan = versus_plan(d, {"gummet", "pip"}, 6.0f);
    // The value is a slot, here gummet's. That slot is scripted like a run and reads the arrow
    // keys, although the plan lists no runs.
    plan.boost = 0;
    plan.gap = 60.0f;
    plan.intro = scenario::Intro::Off;
    bool first = true;
    bool transformed = false;
    Probe probe([&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
        const auto &fighter = at.shell.versus->match.fighters[0];
        if (first) {
            EXPECT_EQ(fighter.meter.charge, 100.0f);
            EXPECT_EQ(fighter.control, zoomfray::versus::device::Device::arrow_keys());
            first = false;
        }
        // Remembers a transformation seen on any frame, so the test does not depend on it still
        // lasting at the end of the clip.
        transformed = transformed || fighter.meter.transformed;
        return {};
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    EXPECT_TRUE(transformed);
    ASSERT_EQ(d.puppets.size(), 1u);
    // std::get throws if the puppet holds another kind of runner, so this line checks the kind as
    // well as the stage.
    EXPECT_EQ(std::get<zoomfray::demo::runner::Boost>(d.puppets.front().second.value).stage, 3);
}

TEST(PlayCinematic, OnlyTheDrawnFramesOfOneSharedViewGetTheShot) {
    Director &d = shared(30);
    for (const scenario::Intro intro : {scenario::Intro::Off, scenario::Intro::On}) {
        // Index 0 holds the camera of the first frame in follow mode, index 1 that in cinematic
        // mode.
        zoomfray::camera::Camera seen[2];
        for (int mode = 0; mode < 2; ++mode) {
            scenario::ClipPlan plan = versus_plan(d, {"pip", "gummet"}, 1.0f);
            plan.intro = intro;
            plan.camera = mode == 0 ? scenario::CameraMode::Follow : scenario::CameraMode::Cinematic;
            bool first = true;
            Probe probe(
                [&](const Director &at, std::uint32_t, const Overlay &) -> std::expected<void, std::string> {
                    if (first) {
                        seen[mode] = at.shell.versus->camera;
                        first = false;
                    }
                    return {};
                });
            ASSERT_TRUE(d.play(probe, 0, 0, plan));
        }
        if (intro == scenario::Intro::On) {
            // The intro frames the match itself: no shot.
            EXPECT_EQ(seen[1].translation, seen[0].translation);
            EXPECT_EQ(seen[1].rotor, seen[0].rotor);
            continue;
        }
        // The first frame: the shell's camera at half its scale about the same centre.
        EXPECT_NEAR(seen[1].rotor.s, seen[0].rotor.s * 0.5f, 1e-6f);
        // Both parts of the rotor are halved, which changes the scale and leaves their ratio, and
        // with it the rotation, as it was.
        EXPECT_NEAR(seen[1].rotor.b, seen[0].rotor.b * 0.5f, 1e-6f);
        // The centres are compared and not the translations, because scaling about the centre of
        // the view changes the translation too.
        const Vector a = zoomfray::demo::cinematic::view_centre(seen[0]);
        const Vector b = zoomfray::demo::cinematic::view_centre(seen[1]);
        EXPECT_NEAR(a.x, b.x, 0.05f);
        EXPECT_NEAR(a.y, b.y, 0.05f);
    }
}

} // namespace
