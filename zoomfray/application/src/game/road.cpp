/*
 * Starts the interactive game and runs it until its loop ends. game_road() loads the fighters, an
 * optional world file for the editor and the levels, and builds one shell from them. That shell
 * passes into a LiveShell, then into the Game inside RoadApp, which the event loop drives. Loading
 * failures return 1 before a window is created.
 */
#include <zoomfray/game/road.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gpu/driver_warmup.hpp>
#include <hostloop/event_loop.hpp>
#include <hostloop/run.hpp>
#include <keepsake/printable.hpp>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/create_windows.hpp>
#include <zoomfray/editor/factory.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/game/game.hpp>
#include <zoomfray/game/live_shell.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/save/save_data.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/screen_music.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/world/world_format.hpp>

namespace zoomfray::game {
namespace {

// A relative path, so it is resolved against the working directory.
constexpr std::string_view levels_directory = "assets/levels";

int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

// The game over the live shell, with the after-frame hook; without a hook it is the game alone. The
// frame draws the live shell, which the hook sees too.
class RoadApp {
public:
    // The reference is taken from live before live is moved into the game. Members are initialised
    // in declaration order, so shell_ must stay declared above game_; the other way round would
    // read a pointer already emptied.
    RoadApp(std::unique_ptr<LiveShell> live, FrameHook after_frame)
        : shell_(live->shell()), game_(std::move(live)), after_frame_(std::move(after_frame)) {}

    void update(float dt) { game_.update(dt); }
    void render(WindowCanvas &canvas) { render::draw(canvas, game_.ui(), shell_, game_.view_size()); }
    // Calls the hook after the frame is presented, counting from 1. Once it returns false it is
    // not called again, and ended_ stays set. No loop is at hand here, so input() ends the run at
    // the next window event.
    void present(WindowCanvas &canvas, hostloop::WindowData &window) {
        game_.present(canvas, window);
        if (after_frame_ && !ended_) {
            ended_ = !after_frame_(FrameView{++frames_, shell_, window.id()});
        }
    }
    void input(hostloop::WindowId window, const hostloop::WindowEvent &event, hostloop::ActiveEventLoop &loop,
               Modifiers &modifiers, hostloop::WindowMap &windows) {
        game_.input(window, event, loop, modifiers, windows);
        if (ended_) {
            loop.exit();
        }
    }

private:
    const shell::Shell &shell_; // owned by the game's live shell
    Game game_;
    FrameHook after_frame_;
    std::uint64_t frames_ = 0;
    bool ended_ = false;
};

// The fighter the editor's play test starts with: "gummet", else the first.
const shell::Fighter &default_fighter(const std::vector<shell::Fighter> &fighters) {
    const auto found = std::find_if(fighters.begin(), fighters.end(), [](const shell::Fighter &f) {
        return f.id == roster::default_fighter_id;
    });
    return found != fighters.end() ? *found : fighters.front();
}

} // namespace

// The first argument that does not begin with two dashes: "--x", "a", "b" gives "a". A single dash
// counts as a file name, and a bare "--" is skipped.
std::optional<std::string> world_file_argument(std::span<const std::string> arguments) {
    for (const std::string &argument : arguments) {
        if (argument.size() < 2 || !argument.starts_with("--")) {
            return argument;
        }
    }
    return std::nullopt;
}

int game_road(std::span<const std::string> arguments, bool impact_ko, FrameHook after_frame) {
    const auto world_file = world_file_argument(arguments);

    // The GPU driver loads on a thread of its own while the fighters and levels are read.
    const gpu::DriverWarmup warmup;
    auto fighters = load_fighters();
    if (fighters.empty()) {
        return fail("no playable character could be loaded");
    }

    // Used here for a world named on the command line and then given to the shell for editors
    // opened later.
    const editor::EditorFactory factory = editor::native_factory(std::cout);
    std::unique_ptr<editor::EditorService> opened;
    if (world_file) {
        auto document = world::WorldDocument::open(std::filesystem::path(*world_file));
        if (!document) {
            // The cause of a failed open is not printed.
            return fail(fmt::format("loading world {} failed", *world_file));
        }
        // Refers into the fighters vector, so its last use must come before that vector is moved
        // into the shell below.
        const shell::Fighter &player = default_fighter(fighters);
        std::vector<character::Character> characters;
        characters.push_back(player.spawn({0.0f, 0.0f}));
        opened =
            factory(std::move(characters), combat::special::for_character(player.id), std::move(*document));
    }

    // Loaded even when a world file was given, so missing levels stop the editor's start as well.
    auto levels = campaign::Campaign::load(std::filesystem::path(levels_directory));
    if (!levels) {
        return fail(fmt::format("loading levels from {} failed: {}", levels_directory, levels.error()));
    }
    auto save_dir = save::data_directory();

    auto audio = std::make_unique<audio::Audio>();
    // Kept because the pointer moves into the shell on the next statement; the object itself stays
    // where it is on the heap.
    audio::Audio &live_audio = *audio;
    auto game_shell = std::make_unique<shell::Shell>(std::move(fighters), std::move(*levels), std::move(save_dir),
                                                     std::move(audio), std::make_unique<fx::Fx>(), factory);
    if (opened) {
        game_shell->open_editor(std::move(opened)); // the editor screen, cursor 0, its time 0
    }
    // The first screen's music renders while the window opens.
    if (const auto first = audio::music::for_screen(game_shell->screen, game_shell->level_cursor, std::nullopt)) {
        live_audio.prepare_music(*first);
    }
    game_shell->impact_ko = impact_ko;
    // Copied now, because game_shell is empty once it has moved into the app, and the window is
    // created after that.
    const bool fullscreen = game_shell->save.fullscreen;

    RoadApp app(std::make_unique<LiveShell>(std::move(game_shell)), std::move(after_frame));

    auto event_loop = hostloop::EventLoop::create();
    if (!event_loop) {
        fmt::print(stderr, "Failed to create event loop: {}\n", keepsake::printable(event_loop.error().text));
        return 1;
    }
    const auto ended = hostloop::run(
        std::move(app), std::move(*event_loop), frames_per_second,
        [fullscreen](hostloop::ActiveEventLoop &loop) {
            return create_windows(loop, window_width, window_height, fullscreen);
        },
        Modifiers{});
    // A run that ended without ever having a window counts as a failure for the exit code.
    return ended == hostloop::Ended::WithoutWindow ? 1 : 0;
}

} // namespace zoomfray::game
