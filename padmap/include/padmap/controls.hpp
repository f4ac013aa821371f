#pragma once
// The live state of the keyboard and of every connected gamepad, and the per-step answers to binding tables.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include <quadrel/vector.hpp>

#include <padmap/bindings.hpp>
#include <padmap/gamepad.hpp>
#include <padmap/key.hpp>
#include <padmap/source.hpp>

namespace padmap::controls {

struct ButtonState {
    bool held = false;     // down now
    bool pressed = false;  // went down during this step
    bool released = false; // went up during this step

    ButtonState &operator|=(ButtonState other) {
        held = held || other.held;
        pressed = pressed || other.pressed;
        released = released || other.released;
        return *this;
    }
    friend ButtonState operator|(ButtonState a, ButtonState b) { return a |= b; }
    friend constexpr bool operator==(ButtonState, ButtonState) = default;
};

// A set of gamepad buttons.
class ButtonSet {
public:
    bool contains(source::GamepadButton b) const { return bits_ & bit(b); }
    void insert(source::GamepadButton b) { bits_ = static_cast<std::uint16_t>(bits_ | bit(b)); }
    void erase(source::GamepadButton b) { bits_ = static_cast<std::uint16_t>(bits_ & ~bit(b)); }
    void clear() { bits_ = 0; }
    bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(ButtonSet, ButtonSet) = default;

private:
    static constexpr std::uint16_t bit(source::GamepadButton b) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(b));
    }
    std::uint16_t bits_ = 0;
};

// A set of keys.
class KeySet {
public:
    bool contains(key::Key k) const { return bits_.test(static_cast<std::size_t>(k)); }
    void insert(key::Key k) { bits_.set(static_cast<std::size_t>(k)); }
    void erase(key::Key k) { bits_.reset(static_cast<std::size_t>(k)); }
    void clear() { bits_.reset(); }
    bool empty() const { return bits_.none(); }

private:
    std::bitset<256> bits_;
};

// One connected gamepad.
struct GamepadState {
    gamepad::PadId id = 0;
    ButtonSet pressed;   // went down during this step
    ButtonSet released;  // went up during this step
    ButtonSet axis_held; // d-pad buttons held through d-pad axes
};

// v / |v| when |v| > 1, else v.
quadrel::vector::Vector clamp_magnitude(quadrel::vector::Vector v);

class Controls {
public:
    // with_deadzone(0.15).
    static Controls create();
    // Starts SDL's gamepads; a failure prints its one line on standard error and leaves keyboard input only.
    static Controls with_deadzone(float dead_zone);
    // Starts the gamepads with the given starter; a failure prints its one line on `errors`.
    // A starter that throws counts as an abrupt failure. The library is never retried.
    static Controls with_starter(const gamepad::Starter &start, float dead_zone, std::ostream &errors);
    // Controls over a given library (or none), printing nothing.
    static Controls with_library(std::unique_ptr<gamepad::Library> library, float dead_zone);

    // The stick dead zone; the owner may change it directly.
    float dead_zone = 0.15f;

    // One key event: down for a press, false for a release. Auto-repeat presses change nothing.
    void handle_key(key::Key key, bool down);
    // Polls the gamepads; once at the start of every step, before any query.
    void update();
    // Clears this step's edges; once at the end of every step.
    void end_frame();
    // Forgets every key (focus loss) without released edges; gamepads are left as they are.
    void release_all();

    template <class A, class H>
    ButtonState button(const bindings::Bindings<A, H> &table, const A &action) const {
        ButtonState state;
        for (const auto &input : table.buttons_of(action)) {
            state |= source_state(input);
        }
        return state;
    }

    // x to the right, y downwards, length at most 1.
    template <class A, class H>
    quadrel::vector::Vector stick(const bindings::Bindings<A, H> &table, const A &key) const {
        quadrel::vector::Vector sum;
        for (const auto &input : table.sticks_of(key)) {
            sum += gamepad_stick(input.stick.gamepad, input.stick.side);
        }
        return clamp_magnitude(sum);
    }

    ButtonState gamepad_button(std::size_t gamepad, source::GamepadButton button) const;
    quadrel::vector::Vector gamepad_stick(std::size_t gamepad, source::StickSide side) const;
    ButtonState source_state(const source::ButtonSource &input) const;

    bool has_library() const { return library_ != nullptr; }
    const std::vector<GamepadState> &gamepads() const { return gamepads_; }
    const KeySet &held() const { return held_; }
    const KeySet &pressed() const { return pressed_; }
    const KeySet &released() const { return released_; }

private:
    Controls(std::unique_ptr<gamepad::Library> library, float dead_zone);
    void handle_event(const gamepad::Event &event);
    GamepadState *state_of(gamepad::PadId id);

    std::unique_ptr<gamepad::Library> library_;
    std::vector<GamepadState> gamepads_;
    KeySet held_;
    KeySet pressed_;
    KeySet released_;
};

} // namespace padmap::controls
