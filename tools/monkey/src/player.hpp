#pragma once
// The monkey's player: from the random stream and what the shell shows, the input of one step. It
// mostly plays with a purpose that it picks on the title screen (a level run, a versus match, the
// arcade ladder, the tutorial, the editor, the settings, the credits, quitting), so that it reaches
// every screen and finishes matches and runs, and now and then does anything at all.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <hostloop/event.hpp>
#include <quadrel/vector.hpp>
#include <testkit/seeded.hpp>
#include <zoomfray/input/debug_toggle.hpp>
#include <zoomfray/input/modifiers.hpp>
#include <zoomfray/phase/item.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/ui/nav.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace monkey {

// The six devices the game polls, in its order: keyboard sides 0 and 1, gamepads 0 to 3.
inline constexpr std::size_t device_count = 6;

// The window events of a step, delivered before it as the host delivers them.
struct PointerMove {
    quadrel::vector::Vector at; // window pixels
};
struct PointerPress {
    quadrel::vector::Vector at;
};
// A key, pointer or wheel event for the editor, with the modifiers held.
struct EditorEvent {
    hostloop::WindowEvent event;
    zoomfray::game::Modifiers modifiers;
};
// The window's new size in pixels (0 × 0 while minimised).
struct Resize {
    quadrel::vector::Vector size;
};
using Event = std::variant<PointerMove, PointerPress, EditorEvent, Resize>;

struct StepInput {
    zoomfray::ui::nav::MenuNav nav; // pressed in this step
    std::array<zoomfray::shell::lobby::DeviceState, device_count> devices;
    std::vector<Event> events;
    std::vector<zoomfray::input::DebugToggle> toggles;
    bool control_held = false;  // Ctrl was down for an editor command: the step carries no menu press
    bool outside_write = false; // another program rewrites the scratch world before the step
};

class Player {
public:
    explicit Player(testkit::SplitMix &random);

    // The input of the step after `step` steps; `view` is the window size.
    StepInput next(const zoomfray::shell::Shell &shell, std::uint64_t step, quadrel::vector::Vector view);
    // The shell was started afresh: every key is up and the purpose is forgotten.
    void restart();

    // Steps since the screen last changed; past `escape_after` the player presses Back, Pause and
    // Confirm until it changes.
    std::uint64_t unchanged(std::uint64_t step) const { return step - entered_; }
    static constexpr std::uint64_t escape_after = 10ull * 60ull * 60ull;

private:
    enum class Plan : std::uint8_t {
        None,
        LevelRun,
        Versus,
        Arcade,
        Tutorial,
        Editor,
        Settings,
        Credits,
        Quit
    };

    // Keys held on one device: a countdown of steps per control and per action bit.
    struct Held {
        std::array<std::uint16_t, 16> controls{};
        std::array<std::uint16_t, 16> actions{};
        std::uint16_t last_controls = 0;
        std::uint16_t last_actions = 0;
    };
    // How one player moves in a level or a match: a direction held for a while, jumps in a rhythm.
    struct Pattern {
        int direction = 1; // -1 left, 0 none, 1 right
        std::uint32_t direction_left = 0;
        bool jumping = false;
        std::uint32_t jump_left = 0;
        bool up = false;
        std::uint32_t up_left = 0;
    };

    // What the player learned of a level: runs begun and finished.
    struct Tally {
        std::uint32_t tries = 0;
        std::uint32_t wins = 0;
    };

    void enter(const zoomfray::shell::Shell &shell, std::uint64_t step);
    Tally &tally(std::size_t level);
    std::size_t pick_level(std::size_t count);

    // The screens' purposes.
    void title(const zoomfray::shell::Shell &shell);
    void fighter_select(const zoomfray::shell::Shell &shell);
    void stage_select(const zoomfray::shell::Shell &shell);
    void level_play(const zoomfray::shell::Shell &shell);
    void versus_play(const zoomfray::shell::Shell &shell);
    void menu(const zoomfray::shell::Shell &shell);
    void settings(const zoomfray::shell::Shell &shell);
    void editor(const zoomfray::shell::Shell &shell);
    void escape(const zoomfray::shell::Shell &shell);
    void anything(const zoomfray::shell::Shell &shell);

    // Menu presses toward a row, then its confirm; sometimes through the pointer.
    void toward_row(const zoomfray::shell::Shell &shell, std::size_t row, std::size_t rows);
    std::optional<std::size_t> row_of(const zoomfray::shell::Shell &shell, zoomfray::phase::Item item) const;
    // A window pixel over the target the shell's hit test names, when a few random tries find one.
    std::optional<quadrel::vector::Vector> aim(const zoomfray::shell::Shell &shell, std::size_t target);
    quadrel::vector::Vector anywhere();

    // A press of a control or an action bit: only when it was up in the last step.
    void tap_control(std::size_t device, unsigned bit, std::uint16_t steps = 2);
    void tap_action(std::size_t device, unsigned bit, std::uint16_t steps = 2);
    void hold_action(std::size_t device, unsigned bit, std::uint16_t steps = 1);
    void press(zoomfray::ui::nav::MenuAction action);
    // The run's or a fighter's movement in this step on a device.
    void move(Pattern &pattern, std::size_t device, bool in_level);
    void editor_key(padmap::key::Key key, std::string text, bool control = false, bool shift = false);

    bool chance(std::uint32_t one_in) { return random_.below(one_in) == 0; }
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(random_.below(high - low + 1));
    }

    testkit::SplitMix &random_;
    std::array<Held, device_count> held_{};
    StepInput out_;
    quadrel::vector::Vector view_{1280.0f, 720.0f};

    Plan plan_ = Plan::None;
    zoomfray::shell::Screen screen_ = zoomfray::shell::Screen::Title;
    std::uint64_t entered_ = 0;
    std::uint64_t step_ = 0;
    bool fresh_ = true;

    // What this visit of the screen is after.
    std::optional<std::size_t> target_;
    std::uint64_t dwell_ = 0;     // steps to stay before leaving
    std::uint32_t remaining_ = 0; // settings changes left
    bool giving_up_ = false;      // a run or match that took too long: leave it through the pause menu
    bool resuming_ = false;       // the pause menu's choice goes back to the same run or match
    bool back_ = false;           // leave the screen with Back
    bool pause_ = false;          // leave the pause menu with Pause
    std::uint64_t play_started_ = 0;
    bool skip_intro_ = false;
    // The lobby wanted for a versus match: these devices as players, this many CPU slots.
    std::array<bool, device_count> humans_{};
    std::size_t cpus_ = 0;
    bool spectate_ = false;
    std::size_t solo_device_ = 0;

    std::vector<Tally> tallies_; // per campaign level, kept when the shell starts afresh
    std::size_t run_device_ = 0; // the device the level run is played with
    std::array<Pattern, device_count> patterns_{};
    std::uint32_t minimised_ = 0; // steps until a minimised window comes back
    quadrel::vector::Vector pointer_{640.0f, 360.0f};
};

} // namespace monkey
