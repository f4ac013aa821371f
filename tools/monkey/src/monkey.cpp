/*
 * Plays seeded random input into a real shell and reports what breaks. run loads the fighters and
 * levels, makes the scratch world and hands them to a Monkey, which plays the steps and is then
 * asked for its counts and hash. Each step draws input from the player, delivers the events,
 * updates the shell, hashes the result, checks it and now and then draws a frame. A failure or a
 * confirmed quit replaces the shell, while the random stream, the counts and the hash go on, so
 * one run covers many shells.
 */
#include <monkey/monkey.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <testkit/seeded.hpp>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/input/debug_toggle.hpp>
#include <zoomfray/render/offscreen.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/lobby/single_input.hpp>
#include <zoomfray/shell/shell.hpp>

#include "checks.hpp"
#include "player.hpp"
#include "sanitizer.hpp"
#include "scratch.hpp"

namespace monkey {
namespace {

using quadrel::vector::Vector;
using zoomfray::shell::Request;
using zoomfray::shell::Screen;

// A fixed step instead of measured time, so the machine's speed does not change what a seed plays.
constexpr float step_length = 1.0f / 60.0f;
// Screen values index Counts::screens and are cast back from 0 to 13 for the report, so the enum
// has to stay consecutive from 0 and this number has to grow with it.
constexpr std::size_t screen_count = 14;
constexpr std::string_view levels_directory = "assets/levels";
constexpr Vector window_size{1280.0f, 720.0f};

// FNV-1a over the bytes of what each step shows.
class Hash {
public:
    // The multiplication wraps modulo 2^64, which is part of the algorithm. Xor comes before it;
    // the other order would be plain FNV-1.
    void byte(std::uint8_t b) {
        value_ ^= b;
        value_ *= 0x100000001B3ull;
    }
    // Lowest byte first by shifting, so the result does not depend on the machine's byte order.
    void word(std::uint64_t w) {
        for (int i = 0; i < 8; ++i) {
            byte(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    }
    // Hashes the exact bits, widened to 64, so a float takes eight bytes of which the last four
    // are 0. Even 0 and −0 give different hashes.
    void number(float f) { word(std::bit_cast<std::uint32_t>(f)); }
    void vector(Vector v) {
        number(v.x);
        number(v.y);
    }
    std::uint64_t value() const { return value_; }

private:
    // The offset basis of 64-bit FNV-1a. Starting from 0 instead, leading zero bytes would leave
    // the value at 0 and go unnoticed.
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// The scratch world: the first level with an enemy of each of the six kinds along its start, so that
// the editor's play test fights (the campaign's runs have no enemies).
std::expected<std::vector<std::uint8_t>, std::string>
scratch_world(const zoomfray::campaign::Campaign &levels) {
    if (levels.empty()) {
        return std::unexpected(fmt::format("no level in {} to copy as the scratch world", levels_directory));
    }
    auto world = levels[0].load();
    if (!world) {
        return std::unexpected(fmt::format("loading {} failed: {}", levels[0].path.string(),
                                           zoomfray::campaign::to_string(world.error())));
    }
    // A level without a spawn marker falls back to a default marker, and the enemies are placed
    // from there.
    const zoomfray::world::markers::Marker spawn =
        world->markers.spawn.value_or(zoomfray::world::markers::Marker{});
    for (std::uint8_t kind = 0; kind < 6; ++kind) {
        zoomfray::world::markers::EnemyMarker enemy;
        enemy.kind = kind;
        enemy.marker = spawn;
        // Spaced 240 units apart: kind 0 stands 240 from the spawn in x and kind 5 stands 1440
        // away, all offset by −48 in y.
        enemy.marker.position = spawn.position + Vector{240.0f * static_cast<float>(kind + 1), -48.0f};
        world->markers.enemies.push_back(enemy);
    }
    // Returned as stored bytes because the scratch directory holds the world as a file; the loaded
    // level itself is not written back.
    return world->store();
}

// Totals over the whole run, kept outside the shell so that a restart does not lose them.
struct Counts {
    std::array<std::uint64_t, screen_count> screens{};
    std::uint64_t matches = 0;
    std::uint64_t runs = 0;
    std::uint64_t quits = 0;
    std::uint64_t fullscreen = 0;
    std::uint64_t windowed = 0;
    std::uint64_t failures = 0;
};

// Owns the shell and everything that has to outlive it. Member order counts: members are built
// from top to bottom and destroyed in reverse, so the shell goes before the editors' registry, the
// notice stream and the scratch directory it was given.
class Monkey {
public:
    Monkey(const Options &options, const Sink &sink, const Seams &seams,
           std::vector<zoomfray::shell::Fighter> fighters, zoomfray::campaign::Campaign levels,
           Scratch scratch, std::vector<std::vector<std::uint8_t>> level_bytes)
        : options_(options), sink_(sink), seams_(seams), fighters_(std::move(fighters)),
          levels_(std::move(levels)), scratch_(std::move(scratch)), level_bytes_(std::move(level_bytes)),
          random_(options.seed), player_(random_) {
        // Comes last, in the body, because building the shell needs the members initialized above.
        start();
    }

    // Makes the frame target for the starting size ahead of the first step, so a machine without a
    // headless GPU gives an error at once rather than failures later. The target stays in the
    // cache for frames of that size. With `every` at 0 no GPU is asked for.
    std::expected<void, std::string> prepare_frames() {
        if (options_.every == 0) {
            return {};
        }
        if (auto made = offscreen(window_size); !made) {
            return std::unexpected(made.error());
        }
        return {};
    }

    // Steps count from 1, so the numbers in failure lines run up to and including options_.steps.
    void play() {
        for (std::uint64_t step = 1; step <= options_.steps; ++step) {
            sanitizer::at_step(step);
            one_step(step);
        }
    }

    // Drops the shell and the frames' GPU (before a leak check), leaving the counts and the hash.
    void drop() {
        // The audio and effects went to the shell, so audio_ and fx_ must not be used after this
        // and no further step may be played.
        shell_.reset();
        offscreens_.clear();
    }

    const Counts &counts() const { return counts_; }
    std::uint64_t hash() const { return hash_.value(); }

private:
    // Puts a new shell in place of the old one. The random generator is not seeded again, so the
    // new shell gets the continuation of the stream and not a repeat of the input that ended the
    // last one.
    void start() {
        auto audio = std::make_unique<zoomfray::audio::Audio>(zoomfray::audio::Audio::recording());
        // The raw pointer is taken before ownership moves into the shell below; observe and the
        // checks read through it.
        audio_ = audio.get();
        auto fx = std::make_unique<zoomfray::fx::Fx>();
        fx_ = fx.get();
        shell_ = std::make_unique<zoomfray::shell::Shell>(
            fighters_, levels_, scratch_.save_directory(), std::move(audio), std::move(fx),
            scratch_factory(random_, scratch_, notices_, made_));
        view_ = window_size;
        shell_->view_size = view_;
        // Held devices and a pending pointer press belong to the old shell and must not act in the
        // new one.
        single_ = {};
        pending_ = {};
        player_.restart();
        // Takes the new shell's screen as the known one, so the jump from the old screen is not
        // counted as a change, nor as a finished match or run.
        previous_ = shell_->screen;
    }

    // Reports, then goes on with a new shell, so one bad state does not repeat its failure in each
    // later step. The old shell is destroyed here: callers build `what` beforehand and have to
    // return without touching their reference to it.
    void fail(std::uint64_t step, const std::string &what) {
        ++counts_.failures;
        sink_(fmt::format("failure step={} seed={} {}\n", step, options_.seed, what));
        start();
        // Without this the stuck check would still measure from the old screen change and fail
        // again in the next step.
        changed_at_ = step;
    }

    // Turns the player's event into the window event the host would send, then routes it by the
    // screen shown at that moment.
    void deliver(const Event &event) {
        zoomfray::shell::Shell &shell = *shell_;
        const bool in_editor = shell.screen == Screen::Editor;
        if (const auto *resize = std::get_if<Resize>(&event)) {
            // Only remembered here; the shell gets the new size in one_step, before its update.
            view_ = resize->size;
            return;
        }
        // The host gives the editor every window event and the menus the pointer's.
        hostloop::WindowEvent window;
        zoomfray::game::Modifiers modifiers;
        if (const auto *moved = std::get_if<PointerMove>(&event)) {
            window = hostloop::event::CursorMoved{moved->at.x, moved->at.y};
            pointer_ = moved->at;
        } else if (std::holds_alternative<PointerPress>(event)) {
            window = hostloop::event::MouseInput{hostloop::event::MouseButton::Left, true};
        } else {
            // Resizes and the two pointer events are handled above, so what is left has to be an
            // EditorEvent; std::get would throw on anything else.
            const auto &editor = std::get<EditorEvent>(event);
            window = editor.event;
            modifiers = editor.modifiers;
            if (const auto *moved = std::get_if<hostloop::event::CursorMoved>(&window)) {
                // Editor events can move the pointer too, and a later press in a menu has to land
                // where it was last seen.
                pointer_ = {static_cast<float>(moved->x), static_cast<float>(moved->y)};
            }
        }
        if (in_editor) {
            shell.editor_event(window, modifiers, view_);
            return;
        }
        // Outside the editor only pointer moves and presses of the left button pass; keys and
        // releases are dropped.
        if (std::holds_alternative<hostloop::event::CursorMoved>(window)) {
            shell.pointer_moved(view_, pointer_);
        } else if (const auto *button = std::get_if<hostloop::event::MouseInput>(&window)) {
            if (button->button == hostloop::event::MouseButton::Left && button->pressed) {
                // Collected with an or, so several presses before the next update all count.
                pending_ = pending_ | shell.pointer_pressed(view_, pointer_);
            }
        }
    }

    // The order inside the step is fixed: input, update, seam, observation, checks, frame,
    // restart. Each early return follows a fail, which has already replaced the shell.
    void one_step(std::uint64_t step) {
        // The player counts steps from 0, this loop from 1.
        StepInput input = player_.next(*shell_, step - 1, view_);
        // The emptiness test comes before the draw, since there would be no index to choose. The
        // choice uses the same random stream, so a changed list of levels changes the rest of the
        // run.
        if (input.outside_write && !level_bytes_.empty()) {
            scratch_.overwrite_world(level_bytes_[random_.below(level_bytes_.size())]);
        }
        for (const Event &event : input.events) {
            deliver(event);
        }

        zoomfray::shell::Shell &shell = *shell_;
        // As the game's step: in the editor only a pause reaches the shell, and none while Ctrl is held
        // for a command; a pointer press confirms in the next step outside the editor.
        const bool in_editor = shell.screen == Screen::Editor;
        zoomfray::ui::nav::MenuNav nav = input.nav;
        if (in_editor) {
            nav = input.control_held
                      ? zoomfray::ui::nav::MenuNav{}
                      : zoomfray::ui::nav::MenuNav::from_bits(
                            input.nav.bits &
                            zoomfray::ui::nav::MenuNav::of(zoomfray::ui::nav::MenuAction::Pause).bits);
        } else {
            // Empties pending_ as it reads it, so one press confirms once.
            nav = nav | std::exchange(pending_, {});
        }
        std::vector<zoomfray::shell::lobby::DeviceState> devices(input.devices.begin(), input.devices.end());
        // Has to read the devices before the next line moves them into the shell.
        const zoomfray::input::Input single = single_.read(devices, in_editor);
        shell.set_devices(std::move(devices));
        shell.view_size = view_;
        // Debug toggles act only when the save has debug switched on, and not in the editor.
        if (shell.save.debug && !in_editor) {
            for (const auto toggle : input.toggles) {
                shell.toggle_abilities(zoomfray::input::debug_toggle::mask(toggle));
                shell.show_toast(zoomfray::input::debug_toggle::toast(toggle));
            }
        }
        const Request request = shell.update(nav, single, step_length, std::min(view_.x, view_.y));

        bool quit = false;
        if (request == Request::Quit) {
            ++counts_.quits;
            // Only remembered here: the rest of the step still needs this shell, so a confirmed
            // quit restarts at the end.
            quit = shell.confirm_quit();
        } else if (request == Request::Fullscreen) {
            ++counts_.fullscreen;
        } else if (request == Request::Windowed) {
            ++counts_.windowed;
        }
        // Placed after the update and before observe, so what a test plants reaches both the hash
        // and the checks.
        if (seams_.after_update) {
            seams_.after_update(shell, step);
        }
        // Runs before the checks, so a failing step still counts and enters the hash, and a screen
        // change in this step resets changed_at_ before the stuck check reads it.
        observe(step, request);
        // The registry maps the shell's editor to its concrete type for the checks.
        if (const auto bad = first_non_finite(shell, made_.find(shell.editor.get()), *fx_)) {
            fail(step, fmt::format("not finite: {} on {}", *bad, zoomfray::shell::name(shell.screen)));
            return;
        }
        // With stuck_steps at 108000, a screen entered at step 100 fails at step 108100.
        if (step - changed_at_ >= stuck_steps) {
            fail(step,
                 fmt::format("screen {} unchanged for {} steps while Back, Pause and Confirm were pressed",
                             zoomfray::shell::name(shell.screen), step - changed_at_));
            return;
        }
        // With `every` at 300 this draws at steps 300, 600 and so on. A view below one pixel on
        // either side is skipped, because its size would be cut to 0.
        if (options_.every != 0 && step % options_.every == 0 && view_.x >= 1.0f && view_.y >= 1.0f) {
            auto frames = offscreen(view_);
            if (!frames) {
                fail(step, frames.error());
                return;
            }
            (*frames)->draw_game(shell);
            (*frames)->finish();
        }
        if (quit) {
            start();
        }
    }

    // Counts the step's screen and what it finished, and hashes what it shows.
    void observe(std::uint64_t step, Request request) {
        const zoomfray::shell::Shell &shell = *shell_;
        const Screen screen = shell.screen;
        ++counts_.screens[static_cast<std::size_t>(screen)];
        if (screen != previous_) {
            changed_at_ = step;
            // Counts a match only on the direct change from play to a result screen; one left for
            // a menu does not count. The level run below follows the same rule.
            if (previous_ == Screen::VersusPlay &&
                (screen == Screen::VersusResults || screen == Screen::ArcadeResults)) {
                ++counts_.matches;
            }
            if (previous_ == Screen::LevelPlay && screen == Screen::LevelFinished) {
                ++counts_.runs;
            }
            previous_ = screen;
        }
        // From here on the order of the calls is part of the hash: moving, adding or leaving out a
        // value changes the hash of a run that played the same.
        hash_.byte(static_cast<std::uint8_t>(screen));
        hash_.word(shell.menu_cursor);
        hash_.byte(static_cast<std::uint8_t>(request));
        for (const auto &played : audio_->take_recorded()) {
            hash_.byte(static_cast<std::uint8_t>(played.cue.kind));
            hash_.byte(played.cue.variant);
            hash_.number(played.scale);
        }
        if (shell.run) {
            for (const auto &character : shell.run->characters) {
                hash_.vector(character.state.movement.transform.position);
            }
            hash_.number(shell.run->timer);
        }
        if (shell.versus) {
            for (const auto &fighter : shell.versus->match.fighters) {
                hash_.vector(fighter.character.state.movement.transform.position);
                hash_.number(fighter.damage);
                hash_.byte(fighter.stocks);
            }
            hash_.vector(shell.versus->camera.translation);
        }
        // The editor enters the hash only while it is on screen, with its pointer, the number of
        // its layers and its characters' positions, not the content of the layers.
        if (const auto *editor = made_.find(shell.editor.get());
            editor != nullptr && screen == Screen::Editor) {
            hash_.vector(editor->cursor_world);
            hash_.word(editor->document.value().layers.size());
            for (const auto &character : editor->characters) {
                hash_.vector(character.state.movement.transform.position);
            }
        }
        hash_.number(fx_->shake);
        hash_.word(fx_->bursts.size());
        hash_.byte(shell.toast ? 1 : 0);
    }

    // Keeps one target per size in whole pixels, as creating one for each frame would be wasteful:
    // 1280.7 by 720.2 shares the target of 1280 by 720. The returned pointer is owned by the cache
    // and holds until drop.
    std::expected<zoomfray::render::Offscreen *, std::string> offscreen(Vector size) {
        const auto key =
            std::make_pair(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
        auto found = offscreens_.find(key);
        if (found == offscreens_.end()) {
            auto made = zoomfray::render::Offscreen::create(key.first, key.second);
            if (!made) {
                return std::unexpected(
                    fmt::format("no headless GPU for the frames: {}", framegrab::to_string(made.error())));
            }
            found = offscreens_.emplace(key, std::make_unique<zoomfray::render::Offscreen>(std::move(*made)))
                        .first;
        }
        return found->second.get();
    }

    Options options_;
    // Sink and seams are held by reference and have to outlive the Monkey; in run they are the
    // caller's arguments.
    const Sink &sink_;
    const Seams &seams_;
    std::vector<zoomfray::shell::Fighter> fighters_;
    zoomfray::campaign::Campaign levels_;
    Scratch scratch_;
    std::vector<std::vector<std::uint8_t>> level_bytes_;
    // Declared before player_, which is constructed from it.
    testkit::SplitMix random_;
    Player player_;
    // Declared before notices_, whose stream is built on its address.
    NoticeCount notice_count_;
    std::ostream notices_{&notice_count_};
    MadeEditors made_;
    std::unique_ptr<zoomfray::shell::Shell> shell_;
    zoomfray::audio::Audio *audio_ = nullptr;
    zoomfray::fx::Fx *fx_ = nullptr;
    zoomfray::shell::lobby::SingleInput single_;
    zoomfray::ui::nav::MenuNav pending_;
    Vector view_ = window_size;
    Vector pointer_{640.0f, 360.0f};
    Screen previous_ = Screen::Title;
    // The step of the last screen change or failure, from which the stuck check counts.
    std::uint64_t changed_at_ = 0;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<zoomfray::render::Offscreen>>
        offscreens_;
    Counts counts_;
    Hash hash_;
};

} // namespace

// The early returns up to prepare_frames are the errors of a run that could not begin; from play
// on, trouble is counted as failures and ends in the status.
std::expected<int, std::string> run(const Options &options, const Sink &sink, const Seams &seams) {
    auto fighters = zoomfray::load_fighters();
    if (fighters.empty()) {
        return std::unexpected(std::string("no fighter could be loaded"));
    }
    auto levels = zoomfray::campaign::Campaign::load(std::filesystem::path(levels_directory));
    if (!levels) {
        return std::unexpected(
            fmt::format("loading levels from {} failed: {}", levels_directory, levels.error()));
    }
    auto world = scratch_world(*levels);
    if (!world) {
        return std::unexpected(world.error());
    }
    auto scratch = Scratch::create(*world);
    if (!scratch) {
        return std::unexpected(scratch.error());
    }
    // What another program writes over the scratch world: the committed levels' bytes.
    std::vector<std::vector<std::uint8_t>> level_bytes;
    // A level that cannot be read is left out without an error. If none can be read, the outside
    // writes simply do not happen.
    for (const auto &level : *levels) {
        if (auto bytes = zoomfray::campaign::read_level_file(level.path)) {
            level_bytes.push_back(std::move(*bytes));
        }
    }
    sanitizer::watch(options.seed);
    // The levels are moved away only here, after the scratch world and the level bytes have been
    // read from them.
    Monkey monkey(options, sink, seams, std::move(fighters), std::move(*levels), std::move(*scratch),
                  std::move(level_bytes));
    if (auto frames = monkey.prepare_frames(); !frames) {
        return std::unexpected(frames.error());
    }
    monkey.play();
    monkey.drop();
    // A copy, because a leak found below adds a failure that the Monkey knows nothing of.
    Counts counts = monkey.counts();
    if (sanitizer::leaked()) {
        ++counts.failures;
        sink(fmt::format("failure step={} seed={} leaks (reported above)\n", options.steps, options.seed));
    }

    std::string out;
    // Lists each screen even at 0 steps, so screens the run never reached stand out.
    for (std::size_t i = 0; i < screen_count; ++i) {
        out += fmt::format("screen {} steps={}\n", zoomfray::shell::name(static_cast<Screen>(i)),
                           counts.screens[i]);
    }
    out += fmt::format("finished matches={} runs={}\n", counts.matches, counts.runs);
    out += fmt::format("requests quit={} fullscreen={} windowed={}\n", counts.quits, counts.fullscreen,
                       counts.windowed);
    out += fmt::format("failures {}\n", counts.failures);
    // Padded to 16 hex digits, so hashes of two runs compare as plain text.
    out += fmt::format("hash {:016x}\n", monkey.hash());
    sink(out);
    return counts.failures == 0 ? 0 : 1;
}

} // namespace monkey
