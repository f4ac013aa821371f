// The capture director playing showcase clips into sinks that only look: the frames before, during and
// after the script, its captions and zoom, the start point, the errors and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/demo/showcase.hpp>

#include "director_fixture.hpp"

namespace {

namespace director = zoomfray::demo::director;
namespace scenario = zoomfray::demo::scenario;
namespace showcase = zoomfray::demo::showcase;
using director::Director;
using director::RecordingSink;
using quadrel::vector::Vector;
using zoomfray::demo::Overlay;
using zoomfray::shell::Screen;

using Look = std::function<void(const Director &, const Overlay &)>;

// A sink that hands each frame to a test's function.
class Probe final : public director::FrameSink {
public:
    // The function is moved in and kept for the life of the sink. What it captures by reference
    // must outlive the call to play.
    explicit Probe(Look look) : look_(std::move(look)) {}
    // Success is returned for each frame, so an error from play can't come from this sink. The
    // frame number is left unnamed, as the tests count for themselves.
    std::expected<void, std::string> frame(const Director &d, std::uint32_t, const Overlay &o) override {
        look_(d, o);
        return {};
    }

private:
    Look look_;
};

using director_fixture::make_director;

// A tutorial showcase of the given "do" lines, numbered from line 2.
scenario::ClipPlan showcase_plan(std::initializer_list<const char *> steps, float seconds = 300.0f) {
    scenario::Showcase part;
    std::uint64_t line = 2;
    for (const char *text : steps) {
        auto step = showcase::parse_step(text);
        EXPECT_TRUE(step) << text;
        part.steps.push_back(showcase::Line{*step, line++});
    }
    part.tail = 1.0f;
    part.zoom = 1.0f;
    scenario::ClipPlan plan;
    plan.kind = scenario::ClipKind::Showcase;
    plan.seconds = seconds;
    plan.hud = false;
    plan.showcase = part;
    return plan;
}

// The shell clock counts seconds and a step is a sixtieth of one, so 0.3 s gives 18. Rounding
// takes up the float error gathered in the clock.
long steps_since(const Director &d, float clock) {
    return std::lround((d.shell.clock - clock) * 60.0f);
}

TEST(PlayShowcase, SettleFramesThenTheTailOrTheClipsLength) {
    struct Case {
        const char *name;
        std::uint32_t fps;
        std::vector<const char *> steps;
        float seconds;
        float tail;
        std::uint32_t frames;
        const char *result;
        long steps_before; // shell steps before the first captured frame
    };
    // At 30 fps a frame takes two steps and settling takes 8 frames, so 16 steps; at 60 fps it is
    // 15 frames of one step. A one second tail at 30 fps gives 30 frames and one more, 31. The cut
    // clip has no record step, so settling alone comes before its first frame, and its one second
    // of length caps it at 30. In the last case the seventh frame is seen 8 + 16 + 6 × 2 = 36
    // steps in, which is the 6 steps of the first wait and the 30 of the second.
    const std::vector<Case> cases = {
        {"record at 30 fps", 30, {"record"}, 300.0f, 1.0f, 31, "showcase", 2 + 16},
        {"record at 60 fps", 60, {"record"}, 300.0f, 1.0f, 61, "showcase", 1 + 15},
        {"half a second of tail", 30, {"record"}, 300.0f, 0.5f, 16, "showcase", 2 + 16},
        {"cut by its length", 30, {"hold right", "wait 5"}, 1.0f, 1.0f, 30, "showcase-cut", 16},
        // The record step runs in the fourth frame and starts the wait in the same step.
        {"no tail", 30, {"wait 0.1", "record", "wait 0.5"}, 300.0f, 0.0f, 7, "showcase", 8 + 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Director d = make_director(c.fps);
        scenario::ClipPlan plan;
        // An initializer_list can't be built from a vector's contents at run time, so the step
        // counts are spelled out. The default branch reads exactly three steps; a longer case
        // would lose the rest.
        switch (c.steps.size()) {
        case 1:
            plan = showcase_plan({c.steps[0]}, c.seconds);
            break;
        case 2:
            plan = showcase_plan({c.steps[0], c.steps[1]}, c.seconds);
            break;
        default:
            plan = showcase_plan({c.steps[0], c.steps[1], c.steps[2]}, c.seconds);
        }
        plan.showcase->tail = c.tail;
        // Taken before play because the clock is compared as a difference, whatever it stood at.
        const float clock = d.shell.clock;
        // Minus one means no frame seen yet, since zero steps would be a valid count.
        long before = -1;
        Probe probe([&](const Director &at, const Overlay &) {
            if (before < 0) {
                before = steps_since(at, clock);
            }
        });
        const auto record = d.play(probe, 0, 0, plan);
        ASSERT_TRUE(record) << record.error();
        EXPECT_EQ(record->frames, c.frames);
        EXPECT_EQ(record->result, c.result);
        EXPECT_EQ(before, c.steps_before);
        EXPECT_EQ(record->line(),
                  fmt::format("clip=0 first_frame=0 frames={} seed=1 bot_seed=0 arena=tutorial "
                              "fighters=gummet levels= result={}",
                              c.frames, c.result));
        // The shell stays on the play screen after the clip, whether the script ran out or the
        // length cut it.
        EXPECT_EQ(d.shell.screen, Screen::LevelPlay);
    }
}

TEST(PlayShowcase, EachFailureIsItsText) {
    Director d = make_director(30);
    const auto dir = testkit::scratch_dir("demo_showcase_fixture_levels");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is loaded below.
    std::ofstream(dir / "junk.world") << "not a world";
    // A world without ground whose goal lies on its spawn, so the fighter is at the goal from the
    // start and the run ends before the script can finish.
    zoomfray::world::World finish;
    finish.markers.spawn = zoomfray::world::markers::Marker{{0, 50}, 0};
    finish.markers.goal = finish.markers.spawn;
    const auto bytes = finish.store();
    std::ofstream(dir / "finish.world", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Two entries, so index 2 in the cases below is the first one past the list.
    d.shell.levels.levels = {{"junk", "Junk", dir / "junk.world", 0},
                             {"finish", "Finish", dir / "finish.world", 0}};
    // The expected text comes from the same loader, so the test doesn't depend on its wording.
    // This entry has to fail to load, as error() may be read only from a failed result.
    const std::string junk = d.shell.levels.levels[0].load().error().message();

    struct Case {
        const char *name;
        std::function<void(scenario::ClipPlan &)> change;
        std::string error;
    };
    using Kind = scenario::StageChoice::Kind;
    // The cases share one director, so a failed play must leave it able to start the next clip.
    // Each change is applied to a freshly built plan and can't leak into a later case.
    const Case cases[] = {
        {"a timeout", [](auto &) {},
         "showcase clip 4: step at line 2 timed out after 0.5 seconds waiting for Apex"},
        {"an arena past the list",
         [&](auto &p) {
             p.showcase->stage = {Kind::Arena, d.shell.arenas.size()};
         },
         "the script chose a stage that does not exist"},
        {"a level past the list",
         [](auto &p) {
             p.showcase->stage = {Kind::Level, 2};
         },
         "the script chose a stage that does not exist"},
        {"a level that does not load",
         [](auto &p) {
             p.showcase->stage = {Kind::Level, 0};
         },
         "loading the stage failed: " + junk},
        {"a run that reaches its goal",
         [](auto &p) {
             p.showcase->stage = {Kind::Level, 1};
         },
         "showcase clip 4: the run ended early"},
        {"a fighter past the roster", [&](auto &p) { p.showcase->fighter = d.shell.fighters.size(); },
         "showcase clip 4: the run ended early"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record step sits behind the wait, so a clip that fails during the wait has captured
        // nothing and the sink must stay empty.
        scenario::ClipPlan plan = showcase_plan({"wait until apex timeout 0.5", "record"});
        c.change(plan);
        RecordingSink sink;
        const auto record = d.play(sink, 4, 0, plan);
        ASSERT_FALSE(record);
        EXPECT_EQ(record.error(), c.error);
        EXPECT_TRUE(sink.frames.empty());
    }
}

TEST(PlayShowcase, AStartPointMovesEveryCharacterAndTheRespawn) {
    Director d = make_director(30);
    scenario::ClipPlan plan = showcase_plan({"record"});
    plan.showcase->start = scenario::StartPoint{300.0f, -200.0f, 1};
    Vector first{};
    // Zero doubles as "not seen yet", which works because the start point is on layer 1.
    std::uint8_t layer = 0;
    Probe probe([&](const Director &at, const Overlay &) {
        // Keeps the first captured frame, the one nearest to the start; later frames could have
        // drifted further.
        if (at.shell.run && layer == 0) {
            first = at.shell.run->characters.front().state.movement.transform.position;
            layer = at.shell.run->characters.front().state.layer;
        }
    });
    ASSERT_TRUE(d.play(probe, 0, 0, plan));
    ASSERT_TRUE(d.shell.run);
    EXPECT_EQ(d.shell.run->respawn_at.position, (Vector{300.0f, -200.0f}));
    EXPECT_EQ(d.shell.run->respawn_at.layer, 1);
    EXPECT_EQ(layer, 1);
    // 18 steps after the start: near it, falling or standing, never back at the spawn.
    EXPECT_LT(std::hypot(first.x - 300.0f, first.y + 200.0f), 60.0f);
}

TEST(PlayShowcase, TheZoomScalesTheDrawnFramesCameraAboutTheFighter) {
    Director d = make_director(30);
    scenario::ClipPlan plan = showcase_plan({"hold right", "wait 0.5"}, 0.5f);
    plan.showcase->zoom = 2.0f;
    zoomfray::camera::Camera drawn;
    Vector fighter{};
    Probe probe([&](const Director &at, const Overlay &) {
        // Overwritten on each frame, so both end up holding the last one. The sink sees the zoomed
        // camera, while the run has its own unscaled camera back once play returns.
        drawn = at.shell.run->camera;
        fighter = at.shell.run->characters.front().state.movement.transform.position;
    });
    ASSERT_TRUE(d.play(probe, 0, 0, plan));
    // The last frame is not stepped after: the run's camera now is the one it was drawn from.
    const zoomfray::camera::Camera &kept = d.shell.run->camera;
    // The rotor holds rotation and scale together, so doubling the zoom doubles both of its parts
    // and keeps the angle.
    EXPECT_NEAR(drawn.rotor.s, 2.0f * kept.rotor.s, 1e-6f);
    EXPECT_NEAR(drawn.rotor.b, 2.0f * kept.rotor.b, 1e-6f);
    // Turns and scales the point by the rotor, then shifts it. Zooming about the fighter means the
    // shift makes up for the scale: with no rotation, a fighter at x 10 and a shift of 5 shows at
    // 15, and at zoom 2 the shift must become −5, as 20 − 5 is 15 again.
    const auto on_screen = [&](const zoomfray::camera::Camera &c) {
        const Vector t = c.translation;
        return Vector{c.rotor.s * fighter.x - c.rotor.b * fighter.y + t.x,
                      c.rotor.b * fighter.x + c.rotor.s * fighter.y + t.y};
    };
    EXPECT_NEAR(on_screen(drawn).x, on_screen(kept).x, 1e-4f);
    EXPECT_NEAR(on_screen(drawn).y, on_screen(kept).y, 1e-4f);

    // Zoom 1 leaves the camera alone.
    plan.showcase->zoom = 1.0005f;
    // A zoom this near to 1 counts as 1. The exact comparison below would notice a scale of even
    // 0.05 percent, and it reads the camera through the shell again because the earlier reference
    // belongs to the first play.
    ASSERT_TRUE(d.play(probe, 0, 0, plan));
    EXPECT_EQ(drawn.rotor.s, d.shell.run->camera.rotor.s);
}

TEST(PlayShowcase, TheScriptsCaptionReplacesThePlansWhileItShows) {
    Director d = make_director(30);
    scenario::ClipPlan plan =
        showcase_plan({"record", "wait 0.5", "caption Script", "wait 0.3", "caption off", "wait 1"});
    plan.caption = "Plan";
    plan.caption_at = 0.0f;
    std::vector<std::string> shown;
    std::vector<float> since;
    Probe probe([&](const Director &, const Overlay &o) {
        // An empty string stands for no caption. The three expected runs therefore also show that
        // no captured frame went without one.
        shown.emplace_back(o.caption ? std::string(*o.caption) : "");
        since.push_back(o.since);
    });
    const auto record = d.play(probe, 0, 0, plan);
    ASSERT_TRUE(record) << record.error();
    // 8 settle frames of the 0.5 s pass first; then 7 frames of the plan's, 9 of the script's, the plan's.
    std::vector<std::string> runs;
    std::vector<std::size_t> lengths;
    // Folds the frames into runs of equal text with their lengths. A new run starts at 0 and is
    // counted by the increment that follows.
    for (const std::string &text : shown) {
        if (runs.empty() || runs.back() != text) {
            runs.push_back(text);
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"Plan", "Script", "Plan"}));
    ASSERT_EQ(lengths.size(), 3u);
    // The script's caption begins in step 31 and the 0.3 s wait lasts 18 steps, so it shows in the
    // frames after steps 32 to 48, two apart: 9 frames.
    EXPECT_EQ(lengths[1], 9u);
    // The script's caption counts from when it began.
    EXPECT_NEAR(since[lengths[0]], 1.0f / 30.0f, 0.02f);
}

TEST(PlayShowcase, TheSamePlanGivesTheSameRecord) {
    // The record mark waits on a jump's apex, so its moment comes out of the simulation; a run
    // that drifted could change the frame count in the line.
    scenario::ClipPlan plan = showcase_plan(
        {"wait until grounded", "hold right", "tap jump", "wait until apex", "record", "wait 0.5"});
    plan.showcase->zoom = 2.0f;
    std::vector<std::string> lines;
    std::vector<std::size_t> sounds;
    for (int k = 0; k < 2; ++k) {
        // A new director for each round, so nothing carries over from the first play.
        Director d = make_director(30);
        RecordingSink sink;
        const auto record = d.play(sink, 1, 7, plan);
        ASSERT_TRUE(record) << record.error();
        lines.push_back(record->line());
        sounds.push_back(record->sounds.size());
        // Sounds are stamped in seconds of the captured clip, so a stamp lies from zero up to, but
        // not including, its length of frames / 30.
        for (const auto &stamped : record->sounds) {
            EXPECT_GE(stamped.first, 0.0f);
            EXPECT_LT(stamped.first, static_cast<float>(record->frames) / 30.0f);
        }
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(sounds[0], sounds[1]);
}

} // namespace
