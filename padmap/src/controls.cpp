/*
 * Turns key events and gamepad events into held states and per-step edges, and answers button and
 * stick queries from them. Key events arrive one by one, while update() drains the library and
 * records pad edges; end_frame() then drops the edges but keeps what is held. For pads, the edges
 * live here, but held buttons and stick positions are read from the library at query time. Without
 * a library the pad list stays empty and the keyboard works alone.
 */
#include <padmap/controls.hpp>

#include <cmath>
#include <iostream>
#include <ostream>

namespace padmap::controls {

using gamepad::EventKind;
using quadrel::vector::Vector;
using source::GamepadButton;

namespace {

constexpr float dpad_threshold = 0.5f;

// For one d-pad button: releases it when the value left its side, presses it when it reached it.
void follow_dpad_axis(GamepadState &state, GamepadButton button, bool beyond) {
    // Acts only on a change of side, so repeated values such as 0.6 and 0.8 give one press.
    if (state.axis_held.contains(button) && !beyond) {
        state.axis_held.erase(button);
        state.released.insert(button);
    } else if (!state.axis_held.contains(button) && beyond) {
        state.axis_held.insert(button);
        state.pressed.insert(button);
    }
}

} // namespace

// A vector of length 1 or less, zero included, skips the division; (3, 4) becomes (0.6, 0.8).
Vector clamp_magnitude(Vector v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1.0f ? v / length : v;
}

Controls::Controls(std::unique_ptr<gamepad::Library> library, float dead_zone)
    : dead_zone(dead_zone), library_(std::move(library)) {}

Controls Controls::create() {
    return with_deadzone(0.15f);
}

Controls Controls::with_deadzone(float dead_zone) {
    return with_starter(gamepad::start_sdl, dead_zone, std::cerr);
}

Controls Controls::with_starter(const gamepad::Starter &start, float dead_zone, std::ostream &errors) {
    gamepad::Started started = std::unexpected(gamepad::StartError{.abrupt = true, .detail = {}});
    try {
        started = start();
    } catch (...) {
        // Anything but an error value is an abrupt failure; `started` keeps saying so.
    }
    // A starter may report success and still hand over a null pointer; that counts as a failure
    // too, so the error line is printed.
    if (started && *started == nullptr) {
        started = std::unexpected(gamepad::StartError{.abrupt = true, .detail = {}});
    }
    if (!started) {
        errors << gamepad::to_string(started.error()) << '\n';
        return Controls(nullptr, dead_zone);
    }
    return Controls(std::move(*started), dead_zone);
}

Controls Controls::with_library(std::unique_ptr<gamepad::Library> library, float dead_zone) {
    return Controls(std::move(library), dead_zone);
}

// Edges come from comparing with the held state, so a release of a key that is not held, for
// example after release_all(), gives no released edge.
void Controls::handle_key(key::Key key, bool down) {
    const bool was_held = held_.contains(key);
    if (down) {
        held_.insert(key);
        if (!was_held) {
            pressed_.insert(key);
        }
    } else {
        held_.erase(key);
        if (was_held) {
            released_.insert(key);
        }
    }
}

// The pointer goes stale once gamepads_ grows or shrinks, so use it within the handling of one
// event.
GamepadState *Controls::state_of(gamepad::PadId id) {
    for (auto &state : gamepads_) {
        if (state.id == id) {
            return &state;
        }
    }
    return nullptr;
}

// Records edges and the pad list only; the library has already applied the event to its own state.
void Controls::handle_event(const gamepad::Event &event) {
    switch (event.kind) {
    case EventKind::ButtonPressed:
    case EventKind::ButtonReleased: {
        const auto button = gamepad::translate(event.button);
        GamepadState *state = state_of(event.pad);
        // Drops buttons the game has no name for and events of pads that are not listed.
        if (!button || state == nullptr) {
            return;
        }
        (event.kind == EventKind::ButtonPressed ? state->pressed : state->released).insert(*button);
        return;
    }
    case EventKind::AxisChanged: {
        GamepadButton negative;
        GamepadButton positive;
        if (event.axis == gamepad::Axis::DPadX) {
            negative = GamepadButton::DPadLeft;
            positive = GamepadButton::DPadRight;
        } else if (event.axis == gamepad::Axis::DPadY) {
            negative = GamepadButton::DPadDown;
            positive = GamepadButton::DPadUp;
        } else {
            return;
        }
        GamepadState *state = state_of(event.pad);
        if (state == nullptr) {
            return;
        }
        // Each side is followed on its own, so a jump from -1 to 1 releases the negative button
        // and presses the positive one in the same step. A value of exactly 0.5 counts as reached.
        follow_dpad_axis(*state, negative, event.value <= -dpad_threshold);
        follow_dpad_axis(*state, positive, event.value >= dpad_threshold);
        return;
    }
    case EventKind::Connected:
        // A pad may be announced twice; a second entry would give one device two positions.
        if (state_of(event.pad) == nullptr) {
            gamepads_.push_back(
                GamepadState{.id = event.pad, .pressed = {}, .released = {}, .axis_held = {}});
        }
        return;
    case EventKind::Disconnected:
        // Later pads move down one position, so bindings to gamepad 1 then read the pad that was
        // at 2. The entry's edges go with it, without released edges.
        std::erase_if(gamepads_, [&](const GamepadState &state) { return state.id == event.pad; });
        return;
    case EventKind::Other:
        return;
    }
}

void Controls::update() {
    if (library_ == nullptr) {
        return;
    }
    // The queue is drained and applied before any event is handled. A button tapped within one
    // step thus ends as not held, yet has both its pressed and its released edge.
    std::vector<gamepad::Event> events;
    while (auto event = library_->next_event()) {
        library_->apply(*event);
        events.push_back(*event);
    }
    for (const auto &event : events) {
        handle_event(event);
    }
    // Pads connected before the program started show up here in the first step.
    for (const gamepad::PadId id : library_->connected()) {
        // New pads go to the end, so those already listed keep their positions.
        if (state_of(id) == nullptr) {
            gamepads_.push_back(GamepadState{.id = id, .pressed = {}, .released = {}, .axis_held = {}});
        }
    }
}

void Controls::end_frame() {
    pressed_.clear();
    released_.clear();
    // axis_held is left alone, as it is a held state and not an edge.
    for (auto &state : gamepads_) {
        state.pressed.clear();
        state.released.clear();
    }
}

void Controls::release_all() {
    held_.clear();
    pressed_.clear();
    released_.clear();
}

// A position with no pad reads as a button at rest, so bindings to absent pads are harmless.
ButtonState Controls::gamepad_button(std::size_t gamepad, GamepadButton button) const {
    if (gamepad >= gamepads_.size()) {
        return {};
    }
    const GamepadState &state = gamepads_[gamepad];
    const bool library_down =
        library_ != nullptr && library_->is_down(state.id, gamepad::library_button(button));
    // Held joins two origins: the library's own button state and a d-pad that reports through
    // axes.
    return ButtonState{
        .held = library_down || state.axis_held.contains(button),
        .pressed = state.pressed.contains(button),
        .released = state.released.contains(button),
    };
}

Vector Controls::gamepad_stick(std::size_t gamepad, source::StickSide side) const {
    if (gamepad >= gamepads_.size() || library_ == nullptr) {
        return {};
    }
    const gamepad::PadId id = gamepads_[gamepad].id;
    const bool left = side == source::StickSide::Left;
    const auto x = library_->axis(id, left ? gamepad::Axis::LeftStickX : gamepad::Axis::RightStickX);
    const auto y = library_->axis(id, left ? gamepad::Axis::LeftStickY : gamepad::Axis::RightStickY);
    if (!x || !y) {
        return {};
    }
    // Library sticks point up; the game's y points down.
    const Vector v{*x, -*y};
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    // With a dead zone of 0 or more this also catches m = 0, which would divide by zero below.
    if (m <= dead_zone) {
        return {};
    }
    // Rescales the rest of the travel to start at 0 instead of jumping to the dead zone's edge.
    // With a dead zone of 0.15, a length of 0.575 becomes 0.425 / 0.85 = 0.5. A corner position
    // can be longer than 1, hence the clamp.
    return clamp_magnitude(v * ((m - dead_zone) / (1.0f - dead_zone) / m));
}

ButtonState Controls::source_state(const source::ButtonSource &input) const {
    if (const auto *k = std::get_if<key::Key>(&input.kind)) {
        return ButtonState{
            .held = held_.contains(*k), .pressed = pressed_.contains(*k), .released = released_.contains(*k)};
    }
    const auto &pad = std::get<source::GamepadButtonInput>(input.kind);
    return gamepad_button(pad.gamepad, pad.button);
}

} // namespace padmap::controls
