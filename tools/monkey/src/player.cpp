/*
 * Plays the game like an erratic person, turning the shell's current state into one step's worth
 * of menu actions, device bits, pointer and key events. Each call to next compares the shell's
 * screen with the remembered one; on a change, enter draws a goal, and the screen's handler then
 * works towards it over many steps. Handlers read the shell afresh and write only into out_ and
 * the per-device counters in held_, which next turns into device bits last. The counters drop by
 * one per call, so next has to be called once for every step. A screen that stays too long is
 * handed to escape, and now and then anything adds input that ignores the goal.
 */
#include "player.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include <zoomfray/input/action.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/shell/shell.hpp>

namespace monkey {
namespace {

using quadrel::vector::Vector;
using zoomfray::input::Action;
using zoomfray::phase::Item;
using zoomfray::shell::Screen;
using zoomfray::ui::nav::MenuAction;
using zoomfray::versus::device::bit_of;
using zoomfray::versus::device::Device;
using Key = padmap::key::Key;

// The lobby controls by number.
namespace control {
constexpr unsigned left = 0, right = 1, up = 2, down = 3, confirm = 4, cpu_level = 5, cpu_previous = 6,
                   back = 7, leave = 8, cpu_next = 9, cpu_remove = 10, cpu_add = 11, next_category = 14,
                   previous_category = 15;
} // namespace control

// Maps the player's own device numbers to devices: 0 and 1 are the two keyboard halves, and from 2
// on the gamepads count from zero, so index 4 is gamepad 2. held_, humans_ and patterns_ use the
// same numbers.
Device device_of(std::size_t index) {
    switch (index) {
    case 0:
        return Device::arrow_keys();
    case 1:
        return Device::letter_keys();
    default:
        return Device::gamepad(static_cast<std::uint8_t>(index - 2));
    }
}

// The inverse of device_of, found by trying each index in turn. A computer's control gives no
// index, and neither does a device beyond device_count, so callers can use this to pick out the
// fighters they drive.
std::optional<std::size_t> index_of(Device device) {
    for (std::size_t i = 0; i < device_count; ++i) {
        if (device_of(i) == device && device.kind != Device::Kind::Computer) {
            return i;
        }
    }
    return std::nullopt;
}

// The controls a device has a key or button for: a gamepad has none for 6 and 15.
bool has_control(std::size_t device, unsigned bit) {
    // No device has these two numbers, so callers may draw any bit below 16 and let tap_control
    // drop the gaps.
    if (bit == 12 || bit == 13) {
        return false;
    }
    return device < 2 || (bit != control::cpu_previous && bit != control::previous_category);
}

// One of the values, each as often as its weight says.
template <class T>
T weighted(testkit::SplitMix &random, std::initializer_list<std::pair<T, unsigned>> choices) {
    // Subtracts weights from one roll until it fits. With weights 3, 1 and 2 the total is 6, and a
    // roll of 4 becomes 1 after the first, 0 after the second, and then falls under 2, so the
    // third value is returned. The list must not be empty and needs at least one weight above
    // zero.
    unsigned total = 0;
    for (const auto &[value, weight] : choices) {
        total += weight;
    }
    unsigned roll = static_cast<unsigned>(random.below(total));
    for (const auto &[value, weight] : choices) {
        if (roll < weight) {
            return value;
        }
        roll -= weight;
    }
    // The roll starts below the total, so the loop has already returned by now; this gives the
    // function a value on every path.
    return choices.begin()->first;
}

// The screens from which play can carry on. When enter sees play begin, coming from one of these
// is needed, though not enough, for the run to count as the same one.
bool is_pause_menu(Screen screen) {
    return screen == Screen::LevelPaused || screen == Screen::VersusPaused || screen == Screen::Settings ||
           screen == Screen::EditorTestPaused;
}

// The editor's plain command keys with their texts.
struct EditorKey {
    Key key;
    const char *text;
    // Whether the Shift bit goes out with the key: "=" is sent as Shift with the Equal key.
    bool shift;
};
// Drawn evenly by index, so a key added here makes each of the others a little rarer. Escape is
// left out because the editor handler keeps it for leaving.
constexpr EditorKey plain_keys[] = {
    {Key::NumpadAdd, "+", false}, {Key::Equal, "=", true}, {Key::Minus, "-", false}, {Key::KeyC, "C", false},
    {Key::KeyE, "E", false},      {Key::KeyK, "K", false}, {Key::KeyQ, "Q", false},  {Key::KeyX, "X", false},
    {Key::KeyA, "A", false},      {Key::KeyD, "D", false}, {Key::KeyF, "F", false},  {Key::KeyJ, "J", false},
    {Key::KeyS, "S", false},      {Key::KeyT, "T", false},
};
// Ctrl with these keys; the file commands (N, O) are rarer, as a user's would be.
constexpr std::pair<EditorKey, unsigned> control_keys[] = {
    {{Key::KeyG, "G", false}, 16}, {{Key::KeyP, "P", false}, 24}, {{Key::KeyR, "R", false}, 16},
    {{Key::KeyS, "S", false}, 16}, {{Key::KeyS, "S", true}, 4},   {{Key::KeyZ, "Z", false}, 24},
    {{Key::KeyZ, "Z", true}, 16},  {{Key::KeyN, "N", false}, 1},  {{Key::KeyO, "O", false}, 2},
    {{Key::KeyO, "O", true}, 2},
};

// The size the window returns to after a resize has run its time.
constexpr Vector window_size{1280.0f, 720.0f};

} // namespace

Player::Player(testkit::SplitMix &random) : random_(random) {}

// Prepares for a new shell while keeping tallies_, so what was learned about the levels carries
// over. Setting fresh_ makes the following next call enter even when the new shell shows the same
// screen as the old one.
void Player::restart() {
    held_ = {};
    plan_ = Plan::None;
    fresh_ = true;
    giving_up_ = false;
    minimised_ = 0;
    patterns_ = {};
}

// The order matters: the goal is set before a handler reads it, and the counters are turned into
// bits after the handlers, so a press decided in this step is already down in this step.
StepInput Player::next(const zoomfray::shell::Shell &shell, std::uint64_t step, Vector view) {
    out_ = StepInput{};
    step_ = step;
    view_ = view;
    if (fresh_ || shell.screen != screen_) {
        enter(shell, step);
    }
    // minimised_ is both a countdown in steps and a sign that a resize is outstanding. The size is
    // restored when it reaches zero, and until then no other resize is drawn below.
    if (minimised_ > 0 && --minimised_ == 0) {
        out_.events.emplace_back(Resize{window_size});
    }

    // The screen has not changed for too long, so the goal is probably out of reach. The handler
    // is skipped, which keeps it from working against the way out.
    if (unchanged(step) > escape_after) {
        escape(shell);
    } else {
        switch (shell.screen) {
        case Screen::Title:
            title(shell);
            break;
        case Screen::FighterSelect:
            fighter_select(shell);
            break;
        case Screen::StageSelect:
            stage_select(shell);
            break;
        case Screen::LevelPlay:
            level_play(shell);
            break;
        case Screen::VersusPlay:
            versus_play(shell);
            break;
        case Screen::Settings:
            settings(shell);
            break;
        case Screen::Editor:
            editor(shell);
            break;
        default:
            menu(shell);
            break;
        }
        // Stray input comes on top of the handler's, so the shell also meets input that fits no
        // plan.
        if (chance(300)) {
            anything(shell);
        }
    }
    if (minimised_ == 0 && chance(40'000)) {
        const Vector size = weighted<Vector>(random_, {{{1000.0f, 720.0f}, 3},
                                                       {{720.0f, 1280.0f}, 2},
                                                       {{640.0f, 360.0f}, 2},
                                                       {{1920.0f, 1080.0f}, 1},
                                                       {{0.0f, 0.0f}, 2},
                                                       {window_size, 4}});
        out_.events.emplace_back(Resize{size});
        // A smaller or larger window comes back to its size a while later, a minimised one sooner.
        minimised_ = size.x == 0.0f ? between(30, 600) : between(600, 6000);
    }

    // Turns counts into bits. A count of 2 set in this step holds the bit down now and in the next
    // step, then lets it go. The bits sent are kept in last_controls and last_actions, where the
    // tap methods look to see whether a button was down a step ago.
    for (std::size_t d = 0; d < device_count; ++d) {
        Held &held = held_[d];
        std::uint16_t controls = 0;
        std::uint16_t actions = 0;
        for (unsigned bit = 0; bit < 16; ++bit) {
            if (held.controls[bit] > 0) {
                controls = static_cast<std::uint16_t>(controls | (1u << bit));
                --held.controls[bit];
            }
            if (held.actions[bit] > 0) {
                actions = static_cast<std::uint16_t>(actions | (1u << bit));
                --held.actions[bit];
            }
        }
        held.last_controls = controls;
        held.last_actions = actions;
        out_.devices[d] = {device_of(d), actions, controls};
    }
    // out_ is a member, so it needs the explicit move. Its moved-from state is not read, because
    // the next call begins by assigning a new StepInput.
    return std::move(out_);
}

// Runs once per screen change and draws what the player wants there. Goals of the last screen are
// cleared first, so a case that sets no target leaves target_ empty, and the handlers take that as
// a reason to press a plain Confirm or Back. plan_ is drawn on the title screen and outlives the
// screens after it.
void Player::enter(const zoomfray::shell::Shell &shell, std::uint64_t step) {
    // Both are read before the members are overwritten. After a restart, screen_ still holds the
    // previous shell's screen, so first has to be checked along with from.
    const Screen from = screen_;
    const bool first = fresh_;
    screen_ = shell.screen;
    entered_ = step;
    fresh_ = false;
    target_.reset();
    remaining_ = 0;
    const auto row = [&](Item item) { return row_of(shell, item); };
    back_ = false;
    pause_ = false;
    // The wish to resume lasts for one screen change. Choosing Resume in a pause menu sets it, and
    // taking it here clears it, so a later entry into play cannot mistake itself for a continued
    // run.
    const bool resuming = std::exchange(resuming_, false);

    switch (shell.screen) {
    case Screen::Title:
        giving_up_ = false;
        // The weights add up to 100, so each reads as a percentage.
        plan_ = weighted<Plan>(random_, {{Plan::LevelRun, 28},
                                         {Plan::Versus, 24},
                                         {Plan::Arcade, 12},
                                         {Plan::Tutorial, 6},
                                         {Plan::Editor, 20},
                                         {Plan::Settings, 6},
                                         {Plan::Credits, 3},
                                         {Plan::Quit, 1}});
        switch (plan_) {
        // Both plans go through Play; they part in the lobby, where a versus plan asks for more
        // people and CPU players.
        case Plan::LevelRun:
        case Plan::Versus:
            target_ = row(Item::Play);
            break;
        case Plan::Arcade:
            target_ = row(Item::Arcade);
            break;
        case Plan::Tutorial:
            target_ = row(Item::Tutorial);
            break;
        case Plan::Editor:
            target_ = row(Item::LevelEditor);
            break;
        case Plan::Settings:
            target_ = row(Item::Settings);
            break;
        case Plan::Credits:
            target_ = row(Item::Credits);
            break;
        case Plan::Quit:
        case Plan::None:
            target_ = row(Item::Quit);
            break;
        }
        break;
    case Screen::FighterSelect: {
        giving_up_ = false;
        // Steps to spend in the lobby, 5400 here, before fighter_select gives up and leaves.
        dwell_ = 90 * 60;
        humans_ = {};
        cpus_ = 0;
        spectate_ = false;
        solo_device_ = random_.below(device_count);
        if (shell.lobby_mode == zoomfray::shell::LobbyMode::Play && plan_ == Plan::Versus) {
            spectate_ = chance(8);
            const std::size_t people = spectate_ ? 1 : between(1, 4);
            // Draws devices until enough different ones are marked; a repeated draw changes
            // nothing and is drawn again. This ends only if device_count is at least the number of
            // people.
            while (static_cast<std::size_t>(std::count(humans_.begin(), humans_.end(), true)) < people) {
                humans_[random_.below(device_count)] = true;
            }
            // One person alone asks for at least one CPU, since stage_select offers arenas only
            // with two or more slots. Three people get bounds of 0 and 1, keeping the lobby to
            // four. A spectator asks for two or three CPUs, so a fight is left after the person
            // has gone.
            const std::size_t least = people == 1 ? 1 : 0;
            cpus_ = spectate_
                        ? between(2, 3)
                        : between(static_cast<std::uint32_t>(least), static_cast<std::uint32_t>(4 - people));
        } else {
            humans_[solo_device_] = true;
            // In the lobby target_ is a choice between two ways of starting, not a menu row.
            target_ = random_.below(5) < 3 ? 0 : 1; // 0: the menu keys' quick pick, 1: a device joins
        }
        break;
    }
    case Screen::StageSelect:
        giving_up_ = false;
        if (chance(20)) {
            // Two or more slots mean a fight in an arena, fewer mean a level. If the matching list
            // is empty, target_ stays empty and stage_select goes back.
            back_ = true;
        } else if (shell.lobby.slots.size() >= 2) {
            if (!shell.arenas.empty()) {
                target_ = random_.below(shell.arenas.size());
            }
        } else if (!shell.levels.empty()) {
            target_ = pick_level(shell.levels.size());
        }
        break;
    case Screen::LevelPlay:
    case Screen::VersusPlay:
        // A resumed run keeps its patterns, device and time limit. Anything else, Restart from the
        // pause menu included, begins a new run and, outside the tutorial, counts as another try
        // at the level.
        if (first || !is_pause_menu(from) || !resuming) {
            if (shell.screen == Screen::LevelPlay && !shell.tutorial) {
                tally(shell.level_cursor).tries += 1;
            }
            play_started_ = step;
            patterns_ = {};
            // Levels are run with the arrow keys, the letter keys or the first gamepad, at 3 to 1
            // to 2.
            run_device_ = weighted<std::size_t>(random_, {{0, 3}, {1, 1}, {2, 2}});
            skip_intro_ = chance(3);
            // In steps, measured from play_started_ rather than from the last screen change, so
            // time spent in the pause menu counts against the run.
            dwell_ = shell.screen == Screen::VersusPlay ? 8 * 60 * 60
                     : shell.tutorial                   ? between(40, 150) * 60
                                                        : 3 * 60 * 60;
        }
        break;
    case Screen::LevelPaused:
        // The run used up its time, so Resume is not among the choices. Clearing the flag lets the
        // next pause be an ordinary one.
        if (giving_up_) {
            target_ = row(weighted<Item>(
                random_, {{Item::TitleScreen, 5}, {Item::LevelSelect, 3}, {Item::Restart, 2}}));
            giving_up_ = false;
        } else {
            const Item item = weighted<Item>(random_, {{Item::Resume, 70},
                                                       {Item::Restart, 8},
                                                       {Item::Settings, 8},
                                                       {Item::LevelSelect, 7},
                                                       {Item::TitleScreen, 7}});
            // Some resumes use the pause action instead of walking to the Resume row. Either way
            // resuming_ is set, so the next entry into play keeps the run.
            pause_ = item == Item::Resume && chance(3);
            resuming_ = item == Item::Resume;
            target_ = row(item);
        }
        break;
    case Screen::VersusPaused:
        if (giving_up_) {
            target_ = row(weighted<Item>(
                random_, {{Item::TitleScreen, 4}, {Item::ChangeFighters, 3}, {Item::Restart, 3}}));
            giving_up_ = false;
        } else {
            const Item item = weighted<Item>(random_, {{Item::Resume, 70},
                                                       {Item::Restart, 8},
                                                       {Item::Settings, 7},
                                                       {Item::ChangeFighters, 8},
                                                       {Item::TitleScreen, 7}});
            pause_ = item == Item::Resume && chance(3);
            resuming_ = item == Item::Resume;
            target_ = row(item);
        }
        break;
    case Screen::EditorTestPaused:
        // Here giving_up_ stays set, unlike in the other two pause menus: after a return to the
        // editor, the next pause of a test also chooses between the title and the editor.
        if (giving_up_) {
            target_ = row(weighted<Item>(random_, {{Item::TitleScreen, 1}, {Item::BackToEditor, 1}}));
        } else {
            target_ = row(weighted<Item>(random_, {{Item::Resume, 45},
                                                   {Item::Restart, 15},
                                                   {Item::Settings, 10},
                                                   {Item::BackToEditor, 20},
                                                   {Item::TitleScreen, 10}}));
        }
        break;
    case Screen::VersusResults:
        back_ = chance(10);
        // Weights are relative and need not add up to 100: Rematch comes up 35 times in 90.
        target_ = row(weighted<Item>(
            random_, {{Item::Rematch, 35}, {Item::ChangeFighters, 35}, {Item::TitleScreen, 20}}));
        break;
    case Screen::ArcadeResults:
        back_ = chance(10);
        target_ = row(weighted<Item>(random_, {{Item::Continue, 65}, {Item::TitleScreen, 25}}));
        break;
    case Screen::LevelFinished:
        // Counted under level_cursor, the index that the try was counted under, so that pick_level
        // compares wins and tries of the same level.
        tally(shell.level_cursor).wins += 1;
        back_ = chance(5);
        target_ =
            row(weighted<Item>(random_, {{Item::NextLevel, 45}, {Item::Retry, 15}, {Item::LevelSelect, 20}}));
        break;
    case Screen::Settings:
        // The number of settings to touch before leaving.
        remaining_ = between(1, 8);
        break;
    case Screen::Credits:
        dwell_ = between(60, 360);
        back_ = chance(2);
        target_ = row(Item::Back);
        break;
    case Screen::Editor:
        // Coming back from a paused play test is still the same visit, so its length is not drawn
        // again.
        if (from != Screen::EditorTestPaused || first) {
            dwell_ = between(30, 240) * 60;
        }
        break;
    }
}

// Grows the list on demand. Growing may move the entries, so a returned reference must not be kept
// across a call with a higher level.
Player::Tally &Player::tally(std::size_t level) {
    if (level >= tallies_.size()) {
        tallies_.resize(level + 1);
    }
    return tallies_[level];
}

// The count must be above zero, which enter checks before calling.
std::size_t Player::pick_level(std::size_t count) {
    // A player who mostly runs right and jumps finishes some levels and hardly ever others: most
    // choices favour the levels it finished more often, by the square of its estimated rate of finishing.
    if (chance(4)) {
        // An even draw now and then keeps levels with a tiny weight in play and gives their
        // tallies a chance to improve.
        return random_.below(count);
    }
    std::vector<float> weights(count);
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Tally &t = tally(i);
        // Adding 1 and 2 gives an untried level a rate of one half instead of a division by zero.
        // Squared, that weighs 0.25, while no wins in 8 tries gives 1/10 and weighs 0.01, so the
        // untried level is 25 times as likely.
        const float rate = static_cast<float>(t.wins + 1) / static_cast<float>(t.tries + 2);
        weights[i] = rate * rate;
        total += weights[i];
    }
    float roll = random_.unit() * total;
    for (std::size_t i = 0; i < count; ++i) {
        if (roll < weights[i]) {
            return i;
        }
        roll -= weights[i];
    }
    // Rounding in the float subtractions can leave the roll just past the last weight; the last
    // level then takes it.
    return count - 1;
}

// Looks in the menu of the current screen, where an item may be absent; the handlers have a
// fallback for an empty result.
std::optional<std::size_t> Player::row_of(const zoomfray::shell::Shell &shell, Item item) const {
    const auto rows = shell.menu(shell.screen);
    const auto found = std::find(rows.begin(), rows.end(), item);
    if (found == rows.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - rows.begin());
}

Vector Player::anywhere() {
    // A minimised window has a view of zero, so each side counts as at least 1 to keep the range
    // from being empty. The braces also fix the order of the draws, x before y.
    return {random_.range(0.0f, std::max(view_.x, 1.0f)), random_.range(0.0f, std::max(view_.y, 1.0f))};
}

// Finds a point by trial: it asks the shell what lies under up to 24 random points and takes the
// first that hits the target. This needs no knowledge of the layout, but a small target can be
// missed, so callers fall back on the menu keys when nothing is returned.
std::optional<Vector> Player::aim(const zoomfray::shell::Shell &shell, std::size_t target) {
    if (view_.x < 1.0f || view_.y < 1.0f) {
        return std::nullopt;
    }
    for (int i = 0; i < 24; ++i) {
        const Vector at = anywhere();
        if (shell.pointer_target(view_, at) == target) {
            return at;
        }
    }
    return std::nullopt;
}

void Player::press(MenuAction action) {
    // Adds to the actions already pressed in this step instead of replacing them.
    out_.nav = out_.nav | zoomfray::ui::nav::MenuNav::of(action);
}

// Starts a new press only if the control exists on the device, was up in the last step and is not
// already being held. A tap of two steps is therefore followed by at least one step with the
// button up, so that repeated taps stay separate presses.
void Player::tap_control(std::size_t device, unsigned bit, std::uint16_t steps) {
    Held &held = held_[device];
    if (bit < 16 && has_control(device, bit) && (held.last_controls & (1u << bit)) == 0 &&
        held.controls[bit] == 0) {
        held.controls[bit] = steps;
    }
}

// The same rule as for tap_control, without the check for missing controls.
void Player::tap_action(std::size_t device, unsigned bit, std::uint16_t steps) {
    Held &held = held_[device];
    if (bit < 16 && (held.last_actions & (1u << bit)) == 0 && held.actions[bit] == 0) {
        held.actions[bit] = steps;
    }
}

// Unlike a tap, this may extend a press that is under way. Taking the larger count keeps a short
// hold from cutting a longer one off.
void Player::hold_action(std::size_t device, unsigned bit, std::uint16_t steps) {
    if (bit < 16) {
        held_[device].actions[bit] = std::max(held_[device].actions[bit], steps);
    }
}

// Sends the press and the release within one step, in that order; the text is copied into the
// first event and moved into the second. control_held stays set for the rest of the step once a
// key has needed it.
void Player::editor_key(Key key, std::string text, bool control, bool shift) {
    zoomfray::game::Modifiers modifiers;
    modifiers.bits = static_cast<std::uint8_t>((control ? zoomfray::game::Modifiers::control_bit : 0) |
                                               (shift ? zoomfray::game::Modifiers::shift_bit : 0));
    out_.events.emplace_back(EditorEvent{hostloop::event::KeyboardInput{key, true, false, text}, modifiers});
    out_.events.emplace_back(
        EditorEvent{hostloop::event::KeyboardInput{key, false, false, std::move(text)}, modifiers});
    out_.control_held = out_.control_held || control;
}

// Makes one move towards a row, or chooses it once the cursor is there. Callers repeat it over
// many steps, and since the cursor is read from the shell each time, a wrong turn or stray input
// corrects itself. An empty menu returns early because the row count is a divisor below.
void Player::toward_row(const zoomfray::shell::Shell &shell, std::size_t row, std::size_t rows) {
    if (rows == 0) {
        return;
    }
    const std::size_t cursor = shell.menu_cursor;
    if (cursor == row) {
        if (chance(5)) {
            if (const auto at = aim(shell, row)) {
                out_.events.emplace_back(PointerMove{*at});
                out_.events.emplace_back(PointerPress{*at});
                pointer_ = *at;
                return;
            }
        }
        press(MenuAction::Confirm);
        return;
    }
    if (chance(7)) {
        // Pointing at the row is another way of getting the cursor there, without a click.
        if (const auto at = aim(shell, row)) {
            out_.events.emplace_back(PointerMove{*at});
            pointer_ = *at;
            return;
        }
    }
    // The number of steps down, wrapping from the last row to the first. With 5 rows, from 4 to 1
    // it is (1 + 5 - 4) % 5 = 2, so down is shorter; from 1 to 4 it is 3, so up is. Reducing the
    // cursor first keeps the unsigned subtraction from going below zero.
    const std::size_t down = (row + rows - cursor % rows) % rows;
    const bool go_down = down <= rows / 2;
    // The comparison flips the direction when the chance comes up, giving an occasional step the
    // wrong way.
    press(go_down != chance(12) ? MenuAction::Down : MenuAction::Up);
}

void Player::title(const zoomfray::shell::Shell &shell) {
    // Handlers let steps pass like this between inputs, which sets their pace and gives the shell
    // time to react to the last one.
    if (!chance(10)) {
        return;
    }
    if (target_) {
        toward_row(shell, *target_, shell.menu(Screen::Title).size());
    } else {
        press(MenuAction::Confirm);
    }
}

// Serves the pause menus, the results and the credits, following what enter drew: back_ comes
// before pause_, and both before a target row.
void Player::menu(const zoomfray::shell::Shell &shell) {
    if (shell.screen == Screen::Credits && unchanged(step_) < dwell_) {
        return;
    }
    if (!chance(10)) {
        return;
    }
    if (back_) {
        press(MenuAction::Back);
    } else if (pause_) {
        press(MenuAction::Pause);
    } else if (target_) {
        toward_row(shell, *target_, shell.menu(shell.screen).size());
    } else {
        // With no known row, trying both ways keeps the player from being tied to one that does
        // nothing.
        press(chance(2) ? MenuAction::Confirm : MenuAction::Back);
    }
}

// Repeats a small cycle: draw a setting, walk to its row, act on it, forget it and count it off.
// When remaining_ reaches zero it leaves, by the Back row or the Back action.
void Player::settings(const zoomfray::shell::Shell &shell) {
    if (!chance(10)) {
        return;
    }
    const std::size_t rows = shell.menu(Screen::Settings).size();
    if (remaining_ == 0) {
        const auto back = row_of(shell, Item::Back);
        if (back && chance(2)) {
            toward_row(shell, *back, rows);
        } else {
            press(MenuAction::Back);
        }
        return;
    }
    if (!target_) {
        const Item item = weighted<Item>(
            random_, {{Item::Volume, 3}, {Item::Effects, 3}, {Item::Fullscreen, 1}, {Item::ShowDebug, 2}});
        target_ = row_of(shell, item);
        if (!target_) {
            // The drawn setting is not in this menu, so the visit is cut short and the next turn
            // leaves.
            remaining_ = 0;
            return;
        }
    }
    if (shell.menu_cursor != *target_) {
        toward_row(shell, *target_, rows);
        return;
    }
    press(weighted<MenuAction>(random_,
                               {{MenuAction::Left, 4}, {MenuAction::Right, 4}, {MenuAction::Confirm, 2}}));
    target_.reset();
    --remaining_;
}

// Compares the lobby with the wanted humans_ and cpus_ and taps towards the first difference, then
// returns. Because it starts over from the lobby's state each time, a lost or stray press is made
// up for later. The order of the checks is the order of work: leave, join, set the CPU count, play
// about, get ready, confirm.
void Player::fighter_select(const zoomfray::shell::Shell &shell) {
    if (!chance(8)) {
        return;
    }
    const auto &lobby = shell.lobby;
    const auto slot_of = [&](std::size_t d) -> const zoomfray::shell::lobby::Slot * {
        for (const auto &slot : lobby.slots) {
            if (slot.device == device_of(d) && slot.device.kind != Device::Kind::Computer) {
                return &slot;
            }
        }
        return nullptr;
    };
    // Besides running out of time, a play lobby is left when the plan has no use for it, such as
    // one for the credits that stray input led here. Joined devices leave one at a time, and Back
    // follows once none is left.
    const bool leaving = unchanged(step_) > dwell_ || (shell.lobby_mode == zoomfray::shell::LobbyMode::Play &&
                                                       plan_ != Plan::Versus && plan_ != Plan::LevelRun);
    if (leaving) {
        for (std::size_t d = 0; d < device_count; ++d) {
            if (slot_of(d) != nullptr) {
                tap_control(d, control::leave);
                return;
            }
        }
        press(MenuAction::Back);
        return;
    }

    // Humans who are not wanted leave; wanted ones join.
    for (std::size_t d = 0; d < device_count; ++d) {
        if (slot_of(d) != nullptr && !humans_[d]) {
            tap_control(d, control::leave);
            return;
        }
    }
    std::vector<std::size_t> joined;
    for (std::size_t d = 0; d < device_count; ++d) {
        if (humans_[d] && slot_of(d) != nullptr) {
            joined.push_back(d);
        }
    }
    const bool solo = !(shell.lobby_mode == zoomfray::shell::LobbyMode::Play && plan_ == Plan::Versus);
    // Only valid while nobody has joined; after that the solo player goes on through the joining
    // steps below.
    if (solo && lobby.slots.empty() && target_ == std::optional<std::size_t>(0)) {
        // The quick pick: a menu confirm with nobody joined, or a pointer click on a fighter.
        if (chance(6)) {
            const auto shown = shell.shown_fighters();
            if (!shown.empty()) {
                if (const auto at = aim(shell, shown[random_.below(shown.size())])) {
                    out_.events.emplace_back(PointerMove{*at});
                    out_.events.emplace_back(PointerPress{*at});
                    return;
                }
            }
        }
        press(MenuAction::Confirm);
        return;
    }
    for (std::size_t d = 0; d < device_count; ++d) {
        if (humans_[d] && slot_of(d) == nullptr) {
            if (lobby.slots.size() < lobby.capacity) {
                // Some attempts press a random control below 8 instead of confirm, so joining is
                // also tried with the wrong buttons.
                tap_control(d, chance(3) ? static_cast<unsigned>(random_.below(8)) : control::confirm);
            } else if (!lobby.slots.empty()) {
                // A full lobby: a CPU makes room.
                if (!joined.empty()) {
                    // Only a joined device is asked to do this, so with nobody joined a full lobby
                    // gets no input in this step.
                    tap_control(joined.front(), control::cpu_remove);
                }
            }
            return;
        }
    }
    // A wanted person who is missing has returned above, so this means that nobody is wanted any
    // more, as after the spectator has left.
    if (joined.empty()) {
        if (lobby.is_spectating()) {
            press(MenuAction::Confirm);
        } else {
            press(MenuAction::Back);
        }
        return;
    }
    const std::size_t cpus =
        static_cast<std::size_t>(std::count_if(lobby.slots.begin(), lobby.slots.end(), [](const auto &slot) {
            return slot.device.kind == Device::Kind::Computer;
        }));
    const std::size_t chooser = joined[random_.below(joined.size())];
    if (cpus < cpus_ && lobby.slots.size() < lobby.capacity) {
        tap_control(chooser, control::cpu_add);
        return;
    }
    // Stray input can add CPU players too, so extra ones are taken out again.
    if (cpus > cpus_) {
        tap_control(chooser, control::cpu_remove);
        return;
    }
    if (chance(4)) {
        const unsigned flavour = weighted<unsigned>(random_, {{control::cpu_level, 3},
                                                              {control::cpu_next, 2},
                                                              {control::cpu_previous, 2},
                                                              {control::next_category, 2},
                                                              {control::previous_category, 2},
                                                              {control::left, 3},
                                                              {control::right, 3},
                                                              {control::up, 2},
                                                              {control::down, 2},
                                                              {control::back, 1}});
        tap_control(chooser, flavour);
        return;
    }
    for (const std::size_t d : joined) {
        // slot_of cannot be null here: joined was filled from the same lobby earlier in this call.
        if (!slot_of(d)->ready) {
            tap_control(d, control::confirm);
            return;
        }
    }
    if (spectate_) {
        // The one player leaves the CPU players to fight alone.
        tap_control(joined.front(), control::leave);
        // With nobody wanted, a slot that is still there is told to leave again by the loop near
        // the top, and once it is gone the check for spectating takes over.
        humans_ = {};
        return;
    }
    tap_control(chooser, control::confirm);
}

// Levels and arenas are moved through differently: levels as a list of rows by toward_row, arenas
// sideways by comparing indexes.
void Player::stage_select(const zoomfray::shell::Shell &shell) {
    if (!chance(10)) {
        return;
    }
    if (back_ || !target_) {
        press(MenuAction::Back);
        return;
    }
    const bool arenas = shell.lobby.slots.size() >= 2;
    const std::size_t n = arenas ? shell.arenas.size() : shell.levels.size();
    if (n == 0) {
        press(MenuAction::Back);
        return;
    }
    // The target was drawn on entry, and the number of slots may have changed which list applies;
    // the remainder keeps it within the present one.
    const std::size_t target = *target_ % n;
    if (shell.menu_cursor == target) {
        if (chance(5)) {
            if (const auto at = aim(shell, target)) {
                out_.events.emplace_back(PointerMove{*at});
                out_.events.emplace_back(PointerPress{*at});
                return;
            }
        }
        press(MenuAction::Confirm);
        return;
    }
    if (!arenas) {
        toward_row(shell, target, n);
        return;
    }
    if (chance(6)) {
        press(weighted<MenuAction>(random_, {{MenuAction::Up, 1}, {MenuAction::Down, 1}}));
        return;
    }
    // There is no wrapping here: from arena 2 to arena 5 is to the right, from 5 to 2 to the left.
    press(target > shell.menu_cursor ? MenuAction::Right : MenuAction::Left);
}

// Keeps three independent countdowns, for direction, jump and up, and draws a new state when one
// reaches zero. The states are pressed again in each call, so the device holds them for as long as
// the pattern says. Taps for the other moves are laid over this.
void Player::move(Pattern &p, std::size_t device, bool in_level) {
    if (p.direction_left == 0) {
        if (in_level) {
            // In a level the player mainly runs right, and those stretches are longer too, 60 to
            // 400 steps against 8 to 40, so it makes headway. In a fight both directions are
            // equally likely.
            p.direction = weighted<int>(random_, {{1, 88}, {-1, 7}, {0, 5}});
            p.direction_left = p.direction == 1 ? between(60, 400) : between(8, 40);
        } else {
            p.direction = weighted<int>(random_, {{1, 2}, {-1, 2}, {0, 1}});
            p.direction_left = between(30, 240);
        }
    }
    --p.direction_left;
    if (p.jump_left == 0) {
        // Jumping alternates between held and let go. In a level the gaps are short, which gives
        // nearly constant jumping; in a fight they last up to 90 steps.
        p.jumping = !p.jumping;
        p.jump_left = in_level ? (p.jumping ? between(8, 35) : between(3, 12))
                               : (p.jumping ? between(5, 30) : between(10, 90));
    }
    --p.jump_left;
    if (p.up_left == 0) {
        // After a stretch with up held there is always one without it.
        p.up = !p.up && chance(4);
        p.up_left = p.up ? between(10, 60) : between(30, 200);
    }
    --p.up_left;

    if (p.direction != 0) {
        hold_action(device, bit_of(p.direction > 0 ? Action::Right : Action::Left));
    }
    if (p.jumping) {
        hold_action(device, bit_of(Action::Jump));
    }
    if (p.up) {
        hold_action(device, bit_of(Action::Up));
    }
    const auto tap = [&](Action action, std::uint16_t steps = 2) {
        tap_action(device, bit_of(action), steps);
    };
    if (in_level) {
        if (chance(150)) {
            tap(weighted<Action>(random_, {{Action::Turn, 1}, {Action::Flip, 1}, {Action::Down, 2}}));
        }
        if (chance(200)) {
            tap(weighted<Action>(random_, {{Action::Punch, 1}, {Action::Kick, 1}, {Action::Special, 1}}));
        }
        if (chance(400)) {
            tap(chance(2) ? Action::LayerBack : Action::LayerFront);
        }
    } else {
        if (chance(25)) {
            tap(chance(2) ? Action::Punch : Action::Kick, static_cast<std::uint16_t>(between(1, 6)));
        }
        if (chance(60)) {
            tap(Action::Special, static_cast<std::uint16_t>(between(1, 90)));
        }
        if (chance(100)) {
            tap(weighted<Action>(random_, {{Action::Down, 2}, {Action::Turn, 1}, {Action::Flip, 1}}),
                static_cast<std::uint16_t>(between(1, 20)));
        }
        if (chance(500)) {
            tap(chance(2) ? Action::LayerBack : Action::LayerFront);
        }
    }
}

// Drives one device through a run. After the time limit it stops calling move, and tries to pause
// until the pause menu opens, where giving_up_ steers the choice away from resuming.
void Player::level_play(const zoomfray::shell::Shell &shell) {
    const std::size_t d = run_device_;
    if (step_ - play_started_ > dwell_) {
        giving_up_ = true;
        if (chance(20)) {
            if (chance(2)) {
                press(MenuAction::Pause);
            } else {
                tap_action(d, bit_of(Action::Pause));
            }
        }
        return;
    }
    if (shell.tutorial) {
        // The lessons ask for every move: any action, held a while.
        if (chance(20)) {
            const auto action = static_cast<Action>(random_.below(12));
            hold_action(d, bit_of(action), static_cast<std::uint16_t>(between(1, 40)));
        }
    } else {
        move(patterns_[d], d, true);
    }
    if (chance(6000)) {
        if (chance(2)) {
            press(MenuAction::Pause);
        } else {
            tap_action(d, bit_of(Action::Pause));
        }
    }
    if (chance(30'000)) {
        tap_action(d, bit_of(Action::Restart));
    }
    // Here toggles are sent only with debug on in the save; anything sends them regardless.
    if (shell.save.debug && chance(3000)) {
        out_.toggles.push_back(static_cast<zoomfray::input::DebugToggle>(random_.below(6)));
    }
}

// Moves every fighter whose control belongs to one of the player's devices; CPU fighters yield no
// index and are passed over. This happens before the time check, so unlike in a level the fighting
// goes on while the player waits for the pause menu.
void Player::versus_play(const zoomfray::shell::Shell &shell) {
    if (!shell.versus) {
        return;
    }
    const auto &session = *shell.versus;
    // Whether to skip the intro is drawn once per match, so in some matches it is left to run.
    if (session.intro && skip_intro_ && chance(60)) {
        press(MenuAction::Confirm);
    }
    if (session.outro && chance(90)) {
        press(MenuAction::Confirm);
    }
    for (const auto &fighter : session.match.fighters) {
        if (const auto d = index_of(fighter.control)) {
            move(patterns_[*d], *d, false);
        }
    }
    if (step_ - play_started_ > dwell_) {
        giving_up_ = true;
        if (chance(20)) {
            press(MenuAction::Pause);
        }
        return;
    }
    if (chance(7000)) {
        press(MenuAction::Pause);
    }
    if (shell.save.debug && chance(3000)) {
        out_.toggles.push_back(static_cast<zoomfray::input::DebugToggle>(random_.below(6)));
    }
}

// Has two modes, told apart by editing(): building the level with pointer and keys, or running a
// play test, when device 0 moves as in a level. Pointer and key events are sent in both.
void Player::editor(const zoomfray::shell::Shell &shell) {
    if (!shell.editor) {
        if (chance(30)) {
            press(MenuAction::Back);
        }
        return;
    }
    const bool editing = shell.editor->editing();
    if (unchanged(step_) > dwell_) {
        giving_up_ = true;
        if (chance(20)) {
            // A running test is paused first, and its pause menu then picks the way out because
            // giving_up_ is set; Escape is for the editor itself.
            if (!editing) {
                if (chance(2)) {
                    press(MenuAction::Pause);
                } else {
                    tap_action(0, bit_of(Action::Pause));
                }
            } else {
                editor_key(Key::Escape, "");
            }
        }
        return;
    }
    if (chance(5)) {
        zoomfray::game::Modifiers none;
        // Escape, which leaves the editor, waits for the end of the visit.
        switch (weighted<int>(random_, {{0, 30}, {1, 14}, {2, 6}, {3, 4}, {4, 22}, {5, 10}, {6, 3}})) {
        case 0:
            // Small moves of up to 40 each way keep successive clicks near each other, with a jump
            // elsewhere at times. The clamp keeps the pointer inside the view.
            pointer_ = chance(3)
                           ? anywhere()
                           : Vector{std::clamp(pointer_.x + random_.range(-40.0f, 40.0f), 0.0f, view_.x),
                                    std::clamp(pointer_.y + random_.range(-40.0f, 40.0f), 0.0f, view_.y)};
            out_.events.emplace_back(EditorEvent{hostloop::event::CursorMoved{pointer_.x, pointer_.y}, none});
            break;
        case 1:
        case 2: {
            zoomfray::game::Modifiers modifiers;
            const bool left = weighted<int>(random_, {{1, 14}, {0, 6}}) == 1;
            if (left && chance(3)) {
                modifiers.bits = zoomfray::game::Modifiers::control_bit;
                out_.control_held = true;
            }
            const auto button =
                left ? hostloop::event::MouseButton::Left : hostloop::event::MouseButton::Right;
            // The click carries no position of its own, which is why pointer moves are separate
            // events sent before it.
            out_.events.emplace_back(EditorEvent{hostloop::event::MouseInput{button, true}, modifiers});
            out_.events.emplace_back(EditorEvent{hostloop::event::MouseInput{button, false}, modifiers});
            break;
        }
        case 3: {
            const float lines = static_cast<float>(between(1, 3)) * (chance(2) ? 1.0f : -1.0f);
            out_.events.emplace_back(EditorEvent{hostloop::event::MouseWheel{0.0f, lines}, none});
            break;
        }
        case 4: {
            const EditorKey &key = plain_keys[random_.below(std::size(plain_keys))];
            editor_key(key.key, key.text, false, key.shift);
            break;
        }
        case 5: {
            std::size_t total = 0;
            for (const auto &[key, weight] : control_keys) {
                total += weight;
            }
            // The same subtraction as in weighted, over the fixed table, whose weights add up to
            // 121. A roll of 118 is past the first eight entries, which take 117, and leaves 1,
            // which picks O without Shift.
            std::size_t roll = random_.below(total);
            for (const auto &[key, weight] : control_keys) {
                if (roll < weight) {
                    editor_key(key.key, key.text, true, key.shift);
                    break;
                }
                roll -= weight;
            }
            break;
        }
        default:
            editor_key(Key::Delete, "");
            break;
        }
    }
    if (chance(500)) {
        // Device 0 is the arrow keys and 2 the first gamepad.
        tap_action(chance(2) ? 0 : 2, bit_of(Action::Pause)); // the play test's toggle
    }
    if (!editing) {
        move(patterns_[0], 0, true);
        if (chance(700)) {
            press(MenuAction::Pause);
        }
        if (chance(3000)) {
            tap_action(0, bit_of(Action::Restart));
        }
    } else if (chance(600)) {
        tap_action(0, bit_of(chance(2) ? Action::LayerBack : Action::LayerFront));
    }
    if (chance(20'000)) {
        out_.outside_write = true;
    }
}

// Tries one general way out at a time, with no regard to the goal, until the screen changes and
// enter sets a new one. Back has two of the seven cases, and the lobby controls go to a random
// device because a joined one may be what holds the screen.
void Player::escape(const zoomfray::shell::Shell &shell) {
    if (!chance(20)) {
        return;
    }
    const std::size_t d = random_.below(device_count);
    if (shell.screen == Screen::Editor && chance(2)) {
        // Pause is meant for a running test and Escape for the editor, the same split as at the
        // end of a normal visit.
        if (shell.editor && !shell.editor->editing()) {
            press(MenuAction::Pause);
        } else {
            editor_key(Key::Escape, "");
        }
        return;
    }
    switch (random_.below(7)) {
    case 0:
    case 1:
        press(MenuAction::Back);
        break;
    case 2:
        press(MenuAction::Pause);
        break;
    case 3:
        press(MenuAction::Confirm);
        break;
    case 4:
        tap_control(d, control::confirm);
        break;
    case 5:
        tap_control(d, control::back);
        break;
    default:
        tap_control(d, control::leave);
        break;
    }
}

// Input drawn without a look at the goal, one kind per call. Values are drawn over the full range
// of bits, and the tap methods drop those that a device lacks or already holds.
void Player::anything(const zoomfray::shell::Shell &shell) {
    const std::size_t d = random_.below(device_count);
    switch (random_.below(8)) {
    case 0:
        press(static_cast<MenuAction>(random_.below(zoomfray::ui::nav::menu_action_count)));
        break;
    case 1:
        tap_control(d, static_cast<unsigned>(random_.below(16)), static_cast<std::uint16_t>(between(1, 30)));
        break;
    case 2:
        hold_action(d, static_cast<unsigned>(random_.below(16)), static_cast<std::uint16_t>(between(1, 90)));
        break;
    case 3:
        pointer_ = anywhere();
        out_.events.emplace_back(PointerMove{pointer_});
        break;
    case 4:
        pointer_ = anywhere();
        out_.events.emplace_back(PointerMove{pointer_});
        out_.events.emplace_back(PointerPress{pointer_});
        break;
    case 5:
        if (shell.screen == Screen::Editor) {
            const EditorKey &key = plain_keys[random_.below(std::size(plain_keys))];
            // Ctrl and Shift are added at random, giving combinations that control_keys does not
            // have, such as Ctrl with E.
            editor_key(key.key, key.text, chance(4), key.shift || chance(4));
        }
        break;
    case 6:
        out_.toggles.push_back(static_cast<zoomfray::input::DebugToggle>(random_.below(6)));
        break;
    default:
        // A mash: several menu actions and controls at once.
        out_.nav = zoomfray::ui::nav::MenuNav::from_bits(static_cast<std::uint16_t>(random_.next()));
        for (int i = 0; i < 4; ++i) {
            // Four tries, not always four presses: repeated draws and missing controls fall away
            // in tap_control.
            tap_control(random_.below(device_count), static_cast<unsigned>(random_.below(16)));
        }
        break;
    }
}

} // namespace monkey
