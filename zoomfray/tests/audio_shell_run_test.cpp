// The game's audio in a shell played through its screens on SDL's disk driver, one step every 1/60 s of
// wall time: Title, the fighter select, a level with jumps, landings and a wall slide, its pause, back
// to the level, then Title again. The device's file holds the music and the cues, never past full scale,
// and the title theme starts again from its beginning.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <testkit/paths.hpp>
#include <vellum/shapes.hpp>

#include <zoomfray/assets/assets.hpp>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>

namespace {

namespace audio = zoomfray::audio;
namespace fs = std::filesystem;
using zoomfray::shell::Screen;
using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

// The live audio, with the kinds of the cues the shell asked it to play counted.
class Counted final : public audio::AudioService {
public:
    explicit Counted(audio::Audio &inner) : inner_(inner) {}

    void play_scaled(audio::Cue cue, float scale) override {
        ++kinds[static_cast<std::size_t>(cue.kind)];
        inner_.play_scaled(cue, scale);
    }
    void set_volume(float volume) override { inner_.set_volume(volume); }
    float volume() const override { return inner_.volume(); }
    void set_paused(bool paused) override { inner_.set_paused(paused); }
    void set_music(std::optional<audio::music::Music> choice) override {
        inner_.set_music(std::move(choice));
    }
    void update(float dt, std::span<const audio::Listener> listeners) override {
        inner_.update(dt, listeners);
    }
    std::vector<audio::Played> take_recorded() override { return inner_.take_recorded(); }

    std::array<std::size_t, audio::cue_kind_count> kinds{};

private:
    audio::Audio &inner_;
};

std::vector<float> read_floats(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char *>(&sample), sizeof sample)) {
        samples.push_back(sample);
    }
    return samples;
}

float rms(const std::vector<float> &samples) {
    double sum = 0.0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// What the run played: the shell's cues and the motion cues by kind, and whether a scrape voice began.
struct Played {
    std::array<std::size_t, audio::cue_kind_count> shell_cues{};
    std::array<std::size_t, audio::cue_kind_count> motion_cues{};
    bool scrape_voice = false;
};

// The run itself; the device's file is complete when it returns and the audio is gone.
void play_through(const fs::path &file, Played &played) {
    const auto *gummet = zoomfray::roster::find("gummet");
    ASSERT_TRUE(gummet);
    auto shapes = vellum::Shapes::load(gummet->shapes_path(), zoomfray::assets::shapes_source);
    ASSERT_TRUE(shapes);
    auto levels = zoomfray::campaign::Campaign::load("assets/levels");
    ASSERT_TRUE(levels);
    auto script = zoomfray::input::script::read("tools/level-run/scripts/1-2-windmill-walls.script",
                                                zoomfray::input::script::Form::character());
    ASSERT_TRUE(script) << script.error().message;

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    audio::Audio live;
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(live.device()) << "the disk driver did not open";
    ASSERT_EQ(live.device()->system.backend()->config().device, tunesmith::system::DeviceFormat{});
    auto counted = std::make_unique<Counted>(live);
    Counted &cues = *counted;
    std::vector<zoomfray::shell::Fighter> fighters;
    fighters.push_back(zoomfray::shell::Fighter::create(*gummet, std::move(*shapes)));
    zoomfray::shell::Shell shell(std::move(fighters), std::move(*levels), std::nullopt, std::move(counted),
                                 std::make_unique<zoomfray::fx::Fx>(), zoomfray::editor::EditorFactory{});

    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    const auto step = [&](MenuNav nav = {}, const zoomfray::input::Input &input = {}) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        shell.update(nav, input, 1.0f / 60.0f, 720.0f);
        // A blocking song start pushes the clock on, as the game's loop would.
        next = std::max(next, clock::now() - std::chrono::milliseconds(16));
        // The motion cues of this step are the limiter's entries stamped with its clock.
        for (const auto &recent : live.motion().limiter().recent) {
            if (recent.time == live.motion().limiter().clock) {
                ++played.motion_cues[recent.kind];
            }
        }
    };
    const auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            step();
        }
    };
    const auto press = [&](MenuAction action) { step(MenuNav::of({action})); };

    steps(90);
    ASSERT_EQ(shell.screen, Screen::Title);
    ASSERT_TRUE(live.current());
    press(MenuAction::Confirm); // Play
    ASSERT_EQ(shell.screen, Screen::FighterSelect);
    steps(20);
    press(MenuAction::Confirm);
    ASSERT_EQ(shell.screen, Screen::StageSelect);
    for (int i = 0; i < 4; ++i) {
        press(MenuAction::Down);
    }
    press(MenuAction::Confirm);
    ASSERT_EQ(shell.screen, Screen::LevelPlay);
    ASSERT_EQ(shell.level_cursor, 4u);

    zoomfray::input::script::Player player(*script);
    std::vector<zoomfray::input::Input> inputs;
    for (int i = 0; i < 960 && player.next(inputs); ++i) {
        step({}, inputs[0]);
    }
    played.scrape_voice = live.device()->scrape_voice.has_value();
    zoomfray::input::Input pause;
    pause[zoomfray::input::Action::Pause].held = pause[zoomfray::input::Action::Pause].pressed = true;
    step({}, pause);
    ASSERT_EQ(shell.screen, Screen::LevelPaused);
    steps(60);
    EXPECT_FLOAT_EQ(live.current()->player.master_volume, 0.3f * 0.8f * 0.7f);
    press(MenuAction::Pause);
    ASSERT_EQ(shell.screen, Screen::LevelPlay);
    steps(60);
    step({}, pause);
    press(MenuAction::Up); // the last row: Title Screen
    press(MenuAction::Confirm);
    ASSERT_EQ(shell.screen, Screen::Title);
    // A new title player, from the first frame of its song.
    ASSERT_TRUE(live.current());
    EXPECT_EQ(live.current()->player.playback->song, "title");
    const std::uint64_t started = live.current()->player.shared->position_frames();
    EXPECT_LT(started, 44100u / 10);
    steps(12);
    EXPECT_LT(live.current()->player.shared->position_frames() - started, 44100u / 2);
    steps(120);
    played.shell_cues = cues.kinds;
}

TEST(AudioShellRun, TitleSelectALevelItsPauseAndTitleAgainOnTheDiskDriver) {
    const fs::path previous = fs::current_path();
    fs::current_path(testkit::source_dir());
    const fs::path file = testkit::scratch_dir("audio_shell_run") / "shell-run.f32";
    Played played;
    play_through(file, played);
    fs::current_path(previous);
    if (HasFatalFailure()) {
        return;
    }
    for (const auto kind : {audio::CueKind::Confirm, audio::CueKind::Start, audio::CueKind::Tick}) {
        EXPECT_GT(played.shell_cues[static_cast<std::size_t>(kind)], 0u) << static_cast<int>(kind);
    }
    for (const auto kind : {audio::CueKind::Jump, audio::CueKind::Land}) {
        EXPECT_GT(played.motion_cues[static_cast<std::size_t>(kind)], 0u) << static_cast<int>(kind);
    }
    EXPECT_TRUE(played.scrape_voice) << "no wall slide was heard";

    const auto samples = read_floats(file);
    // The disk driver writes as wall time passes, so a busy machine can fall a little short of the 22 s
    // of steps; half of them still shows the output ran through the run.
    ASSERT_GT(samples.size(), 2u * 44100u * 11u);
    float peak = 0.0f;
    for (const float sample : samples) {
        ASSERT_FALSE(std::isnan(sample));
        peak = std::fmax(peak, std::fabs(sample));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(rms(samples), 0.02f);
}

} // namespace
