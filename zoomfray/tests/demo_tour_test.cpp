// The menu tour: its frames and steps over a stand-in shell, the walk through the real menus of the
// capture shell, and the capture road's tour output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <testkit/paths.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/tour.hpp>
#include <zoomfray/phase/item.hpp>

#include "capture_run_fixture.hpp"

namespace {

namespace tour = zoomfray::demo::tour;
using zoomfray::audio::CueKind;
using zoomfray::shell::Request;
using zoomfray::shell::Screen;
using zoomfray::ui::nav::MenuNav;

// Keeps every step's menu bits, plays one cue per step that has any, and answers one chosen step with
// the quit request.
class ShellDouble final : public tour::TourShell {
public:
    std::vector<std::uint8_t> steps;
    std::optional<std::size_t> quit_at; // the step (counted from 0) answered with quit

    Request step(MenuNav nav) override {
        steps.push_back(nav.bits);
        if (!nav.empty()) {
            recorded_.push_back({1.0f, {CueKind::Tick, nav.bits}});
        }
        return quit_at == steps.size() - 1 ? Request::Quit : Request::None;
    }
    std::vector<zoomfray::audio::Played> take_recorded() override { return std::exchange(recorded_, {}); }

private:
    std::vector<zoomfray::audio::Played> recorded_;
};

// Each frame's number and the steps taken before it; a failure at one chosen frame.
struct SinkLog {
    std::vector<std::pair<std::uint32_t, std::size_t>> frames;
    std::optional<std::uint32_t> fail_at;

    tour::TourSink over(const ShellDouble &shell) {
        return [this, &shell](std::uint32_t number) -> std::expected<void, std::string> {
            frames.emplace_back(number, shell.steps.size());
            if (fail_at == number) {
                return std::unexpected(std::string("disk full at frame 200"));
            }
            return {};
        };
    }
};

zoomfray::demo::options::Options at(std::uint32_t fps) {
    zoomfray::demo::options::Options options;
    options.fps = fps;
    options.seed = 9;
    options.width = 320;
    options.height = 180;
    return options;
}

struct Pace {
    std::uint32_t fps;
    std::uint32_t steps_per_frame;
    std::uint32_t frames;
    std::vector<std::uint32_t> press_frames; // one per beat with an action, in table order
};

TEST(MenuTour, EveryBeatInOrderWithOnePressFrameOnItsFirstStep) {
    const std::vector<Pace> paces = {
        {60, 1, 779, {96, 112, 128, 144, 181, 254, 273, 322, 395, 414, 463, 512, 573, 589, 605, 621, 694}},
        {30, 2, 401, {48, 57, 66, 75, 94, 131, 141, 166, 203, 213, 238, 263, 294, 303, 312, 321, 358}},
    };
    // up 0, down 1, right 3, confirm 4, back 5, as the beats press them.
    const std::vector<std::uint8_t> actions = {1, 1, 0, 0, 4, 3, 3, 4, 1, 1, 5, 5, 0, 0, 0, 4, 5};
    for (const Pace &pace : paces) {
        SCOPED_TRACE(pace.fps);
        ShellDouble shell;
        SinkLog log;
        const auto record = tour::play(shell, at(pace.fps), log.over(shell));
        ASSERT_TRUE(record) << record.error();

        // Frame k is handed over after k frames of steps: the first before any step.
        ASSERT_EQ(log.frames.size(), pace.frames);
        for (std::uint32_t k = 0; k < pace.frames; ++k) {
            ASSERT_EQ(log.frames[k], (std::pair<std::uint32_t, std::size_t>{k, k * pace.steps_per_frame}));
        }
        ASSERT_EQ(shell.steps.size(), pace.frames * pace.steps_per_frame);
        std::vector<std::uint32_t> press_frames;
        std::vector<std::uint8_t> bits;
        for (std::size_t i = 0; i < shell.steps.size(); ++i) {
            if (shell.steps[i] != 0) {
                EXPECT_EQ(i % pace.steps_per_frame, 0u) << "a press on a later step of frame " << i;
                press_frames.push_back(static_cast<std::uint32_t>(i / pace.steps_per_frame));
                bits.push_back(shell.steps[i]);
            }
        }
        EXPECT_EQ(press_frames, pace.press_frames);
        std::vector<std::uint8_t> expected_bits;
        for (const std::uint8_t action : actions) {
            expected_bits.push_back(static_cast<std::uint8_t>(1u << action));
        }
        EXPECT_EQ(bits, expected_bits);
        // Without the press frames: 762 at 60 (96 + 666), 384 at 30 (48 + 336).
        EXPECT_EQ(pace.frames - press_frames.size(), pace.fps == 60 ? 762u : 384u);

        // A cue of the steps after frame k is at (k + 1) / fps seconds.
        ASSERT_EQ(record->sounds.size(), pace.press_frames.size());
        for (std::size_t i = 0; i < record->sounds.size(); ++i) {
            EXPECT_EQ(record->sounds[i].first,
                      static_cast<float>(pace.press_frames[i] + 1) / static_cast<float>(pace.fps));
            EXPECT_EQ(record->sounds[i].second.cue.variant, expected_bits[i]);
        }
        EXPECT_EQ(record->line(),
                  fmt::format("clip=0 first_frame=0 frames={} seed=9 bot_seed=0 arena=menu-tour "
                              "fighters= levels= result=tour",
                              pace.frames));
        EXPECT_EQ(record->music, zoomfray::audio::music::Music(zoomfray::audio::music::Title{}));
    }
}

TEST(MenuTour, AQuitAnswerToAPressEndsTheTourAfterItsFrame) {
    struct Case {
        std::uint32_t fps;
        std::size_t quit_step;    // the last press frame's first step at 60, its second at 30
        std::size_t frames_given; // up to and including that frame
    };
    for (const Case c : {Case{60, 694, 695}, Case{30, 2 * 358 + 1, 359}}) {
        SCOPED_TRACE(c.fps);
        ShellDouble shell;
        shell.quit_at = c.quit_step;
        SinkLog log;
        const auto record = tour::play(shell, at(c.fps), log.over(shell));
        ASSERT_FALSE(record);
        EXPECT_EQ(record.error(), "tour beat back-to-title-end quit the game");
        EXPECT_EQ(log.frames.size(), c.frames_given);
        EXPECT_EQ(shell.steps.size(), c.quit_step + 1);
    }
}

TEST(MenuTour, ASinkErrorEndsTheTourWithItsText) {
    for (const std::uint32_t fps : {60u, 30u}) {
        SCOPED_TRACE(fps);
        ShellDouble shell;
        SinkLog log;
        log.fail_at = 200;
        const auto record = tour::play(shell, at(fps), log.over(shell));
        ASSERT_FALSE(record);
        EXPECT_EQ(record.error(), "disk full at frame 200");
        EXPECT_EQ(log.frames.size(), 201u);
        EXPECT_EQ(shell.steps.size(), 200u * (60 / fps)); // no step after the failed frame
    }
}

// What a frame of the real tour shows: the screen and its cursor.
struct Shown {
    Screen screen;
    std::size_t cursor;
    std::uint32_t from; // the first frame showing it
    friend bool operator==(const Shown &, const Shown &) = default;
};

std::ostream &operator<<(std::ostream &out, const Shown &shown) {
    return out << static_cast<int>(shown.screen) << "/" << shown.cursor << "@" << shown.from;
}

TEST(MenuTour, WalksTheCaptureShellsMenusAsTheyAre) {
    auto director = zoomfray::demo::director::Director::create(at(60));
    ASSERT_TRUE(director) << director.error();
    zoomfray::shell::Shell &shell = director->shell;
    tour::DirectorShell stepped(shell, director->options);
    std::vector<Shown> shown;
    std::size_t most_slots = 0; // of the lobby while the stage select shows
    const auto record = tour::play(stepped, director->options, [&](std::uint32_t number) {
        if (shown.empty() || shown.back().screen != shell.screen ||
            shown.back().cursor != shell.menu_cursor) {
            shown.push_back({shell.screen, shell.menu_cursor, number});
        }
        if (shell.screen == Screen::StageSelect) {
            most_slots = std::max(most_slots, shell.lobby.slots.size());
        }
        return std::expected<void, std::string>{};
    });
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->frames, 779u);

    // The rights on the fighter select move nothing (no device states); the quick pick leads to the
    // level list; the three ups from the top of the title wrap round through Quit and Credits to
    // Settings, which opens and goes back to the title.
    const std::vector<Shown> expected = {
        {Screen::Title, 0, 0},           {Screen::Title, 1, 97},        {Screen::Title, 2, 113},
        {Screen::Title, 1, 129},         {Screen::Title, 0, 145},       {Screen::FighterSelect, 0, 182},
        {Screen::StageSelect, 0, 323},   {Screen::StageSelect, 1, 396}, {Screen::StageSelect, 2, 415},
        {Screen::FighterSelect, 0, 464}, {Screen::Title, 0, 513},       {Screen::Title, 6, 574},
        {Screen::Title, 5, 590},         {Screen::Title, 4, 606},       {Screen::Settings, 0, 622},
        {Screen::Title, 0, 695},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shell.menu(Screen::Title).at(4), zoomfray::phase::Item::Settings);
    EXPECT_LT(most_slots, 2u);
    EXPECT_EQ(shell.screen, Screen::Title);
    EXPECT_EQ(shell.editor, nullptr);

    const std::vector<std::pair<std::uint32_t, CueKind>> cues = {
        {96, CueKind::Tick},     {112, CueKind::Tick},    {128, CueKind::Tick}, {144, CueKind::Tick},
        {181, CueKind::Confirm}, {322, CueKind::Confirm}, {395, CueKind::Tick}, {414, CueKind::Tick},
        {463, CueKind::Back},    {512, CueKind::Back},    {573, CueKind::Tick}, {589, CueKind::Tick},
        {605, CueKind::Tick},    {621, CueKind::Confirm}, {694, CueKind::Back},
    };
    ASSERT_EQ(record->sounds.size(), cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record->sounds[i].first, static_cast<float>(cues[i].first + 1) / 60.0f);
        EXPECT_EQ(record->sounds[i].second.cue.kind, cues[i].second);
    }
}

TEST(MenuTour, TheCaptureRoadWritesTheTourAsOneClip) {
    const std::filesystem::path out = testkit::scratch_dir("demo_tour_capture");
    const auto r = capture_run::capture(
        fmt::format("--capture-menu-tour '{}' --demo-size 64x36 --demo-fps 30", out.string()));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              fmt::format("wrote 401 frames to {0}; encode with tools/demo-encode.sh {0}\n", out.string()));
    EXPECT_EQ(
        capture_run::read_file(out / "manifest.txt"),
        "fps=30 size=64x36 seed=1 clips=1 frames=401\n"
        "clip=0 first_frame=0 frames=401 seed=1 bot_seed=0 arena=menu-tour fighters= levels= result=tour\n");
    const auto names = testkit::entry_names(out / "frames");
    ASSERT_EQ(names.size(), 401u);
    EXPECT_EQ(names.front(), "000000.png");
    EXPECT_EQ(names.back(), "000400.png");

    // 401 × 44100 / 30 stereo frames, the title music from the start.
    const std::string bytes = capture_run::read_file(out / "soundtrack.f32le");
    ASSERT_EQ(bytes.size(), 589470u * 2u * 4u);
    std::vector<float> opening(2 * 4410);
    std::memcpy(opening.data(), bytes.data(), opening.size() * 4);
    EXPECT_TRUE(std::ranges::any_of(opening, [](float x) { return x != 0.0f; }));
    std::filesystem::remove_all(out);
}

} // namespace
