/*
 * Describes what a player plays with and packs that player's actions into a 16-bit mask. A Device
 * pairs a kind with a payload, whose meaning depends on the kind, and yields the bindings for keys
 * or a gamepad. PlayerInput reduces the controls to held bits, and input() later rebuilds the
 * pressed and released edges from two successive masks. The mask alone is therefore enough to
 * carry a step's input.
 */
#include <zoomfray/input/device.hpp>

#include <span>
#include <utility>

namespace zoomfray::versus::device {
namespace {

using input::Action;
using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;

// An action may have several rows; Jump has three keys here.
constexpr std::pair<Action, Key> arrow_side[] = {
    {Action::Left, Key::ArrowLeft},   {Action::Right, Key::ArrowRight},    {Action::Up, Key::ArrowUp},
    {Action::Down, Key::ArrowDown},   {Action::Jump, Key::Digit1},         {Action::Jump, Key::Enter},
    {Action::Jump, Key::NumpadEnter}, {Action::Turn, Key::Digit2},         {Action::Flip, Key::Digit3},
    {Action::Punch, Key::KeyJ},       {Action::Punch, Key::KeyZ},          {Action::Kick, Key::KeyK},
    {Action::Kick, Key::KeyX},        {Action::Special, Key::KeyL},        {Action::Special, Key::KeyC},
    {Action::LayerBack, Key::PageUp}, {Action::LayerFront, Key::PageDown},
};

// Shares no key with the arrow table, so two players can use one keyboard. Keep it so when adding
// keys.
constexpr std::pair<Action, Key> letter_side[] = {
    {Action::Left, Key::KeyA},    {Action::Right, Key::KeyD},     {Action::Up, Key::KeyW},
    {Action::Down, Key::KeyS},    {Action::Jump, Key::Space},     {Action::Turn, Key::KeyR},
    {Action::Flip, Key::KeyT},    {Action::Punch, Key::KeyF},     {Action::Kick, Key::KeyG},
    {Action::Special, Key::KeyH}, {Action::LayerBack, Key::KeyE}, {Action::LayerFront, Key::KeyQ},
};

// The pad binds no layer switch; Start and Select are its own, no key drives them.
constexpr std::pair<Action, GamepadButton> pad_buttons[] = {
    {Action::Left, GamepadButton::DPadLeft},    {Action::Right, GamepadButton::DPadRight},
    {Action::Up, GamepadButton::DPadUp},        {Action::Down, GamepadButton::DPadDown},
    {Action::Jump, GamepadButton::South},       {Action::Turn, GamepadButton::East},
    {Action::Flip, GamepadButton::North},       {Action::Punch, GamepadButton::West},
    {Action::Kick, GamepadButton::RightBumper}, {Action::Special, GamepadButton::LeftTrigger},
    {Action::Pause, GamepadButton::Start},      {Action::Restart, GamepadButton::Select},
};

input::ActionBindings keys(std::span<const std::pair<Action, Key>> table) {
    input::ActionBindings bindings;
    for (const auto &[action, key] : table) {
        bindings.button(action, ButtonSource::key(key));
    }
    return bindings;
}

} // namespace

// A value outside the enum falls through to "Normal".
std::string_view to_string(Level level) {
    switch (level) {
    case Level::Easy:
        return "Easy";
    case Level::Normal:
        return "Normal";
    case Level::Hard:
        return "Hard";
    }
    return "Normal";
}

// The payload is a gamepad number only for Kind::Gamepad; for a computer player it holds the
// level.
std::optional<std::uint8_t> Device::gamepad_number() const {
    if (kind == Kind::Gamepad) {
        return payload;
    }
    return std::nullopt;
}

// The range check comes before the cast, so a payload above Hard gives nullopt instead of an
// invalid Level.
std::optional<Level> Device::level() const {
    if (kind == Kind::Computer && payload <= static_cast<std::uint8_t>(Level::Hard)) {
        return static_cast<Level>(payload);
    }
    return std::nullopt;
}

// A computer player has no bindings, so callers must handle nullopt as a normal result.
std::optional<input::ActionBindings> Device::bindings() const {
    switch (kind) {
    case Kind::ArrowKeys:
        return keys(arrow_side);
    case Kind::LetterKeys:
        return keys(letter_side);
    case Kind::Gamepad: {
        input::ActionBindings bindings;
        for (const auto &[action, button] : pad_buttons) {
            // The payload ties each button to one particular pad, so players on different pads do
            // not drive each other.
            bindings.button(action, ButtonSource::gamepad_button(payload, button));
        }
        return bindings;
    }
    case Kind::Computer:
        return std::nullopt;
    }
    return std::nullopt;
}

PlayerInput PlayerInput::read(const padmap::controls::Controls &controls,
                              const input::ActionBindings &bindings) {
    return from_input(input::Input::read(controls, bindings));
}

// Keeps only the held state; the pressed and released flags are dropped, since input() can derive
// them from the previous mask.
PlayerInput PlayerInput::from_input(const input::Input &input) {
    PlayerInput result;
    for (const Action action : input::all_actions()) {
        if (input[action].held) {
            result.mask = static_cast<std::uint16_t>(result.mask | mask_of(action));
        }
    }
    return result;
}

// Builds a mask from bit numbers. They are taken modulo 32 to keep the shift defined, and bits 16
// to 31 are then cut off: {0, 2} gives 5, 33 sets bit 1 and 20 sets nothing.
PlayerInput PlayerInput::of(std::initializer_list<std::uint32_t> numbers) {
    std::uint32_t bits = 0;
    for (const std::uint32_t n : numbers) {
        bits |= std::uint32_t{1} << (n % 32);
    }
    return PlayerInput{static_cast<std::uint16_t>(bits & 0xFFFFu)};
}

// An action in mask but not in previous is pressed, one in both is just held, and one only in
// previous is released. Passing a previous mask of 0 makes every held action count as pressed.
input::Input PlayerInput::input(std::uint16_t mask, std::uint16_t previous) {
    input::Input result;
    for (const Action action : input::all_actions()) {
        const bool now = (mask & mask_of(action)) != 0;
        const bool before = (previous & mask_of(action)) != 0;
        result[action] =
            padmap::controls::ButtonState{.held = now, .pressed = now && !before, .released = before && !now};
    }
    return result;
}

} // namespace zoomfray::versus::device
