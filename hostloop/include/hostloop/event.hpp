#pragma once
// Window events as the host and the application see them, whatever window library delivers them.
#include <cstdint>
#include <string>
#include <variant>

#include <padmap/key.hpp>

namespace hostloop {

// The window library's id of one window; 0 names no window.
using WindowId = std::uint32_t;

namespace event {

// The inner size changed, in physical pixels; minimising may report 0 x 0.
struct Resized {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const Resized &, const Resized &) = default;
};

// The user asked to close the window (or the process was asked to end).
struct CloseRequested {
    friend bool operator==(const CloseRequested &, const CloseRequested &) = default;
};

struct Focused {
    bool focused = false;
    friend bool operator==(const Focused &, const Focused &) = default;
};

// The modifier keys held now.
struct ModifiersChanged {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    friend bool operator==(const ModifiersChanged &, const ModifiersChanged &) = default;
};

// A physical key went down or up; Unknown when the key code has no name. Auto-repeat presses have repeat set.
// `text` is the character the keyboard layout gives the key without modifiers, UTF-8 with ASCII letters
// upper-cased ("A", "=", "+" for keypad plus); empty for keys without one.
struct KeyboardInput {
    padmap::key::Key key = padmap::key::Key::Unknown;
    bool pressed = false;
    bool repeat = false;
    std::string text{};
    friend bool operator==(const KeyboardInput &, const KeyboardInput &) = default;
};

// The pointer moved to (x, y) window pixels.
struct CursorMoved {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const CursorMoved &, const CursorMoved &) = default;
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Other };

struct MouseInput {
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    friend bool operator==(const MouseInput &, const MouseInput &) = default;
};

// Scroll amounts in lines, y positive away from the user.
struct MouseWheel {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const MouseWheel &, const MouseWheel &) = default;
};

// Text typed while the window has keyboard focus, UTF-8.
struct TextInput {
    std::string text;
    friend bool operator==(const TextInput &, const TextInput &) = default;
};

// The window is to be drawn now.
struct RedrawRequested {
    friend bool operator==(const RedrawRequested &, const RedrawRequested &) = default;
};

// The pointer left the window (onto another window, a dialog, or off the screen).
struct CursorLeft {
    friend bool operator==(const CursorLeft &, const CursorLeft &) = default;
};

} // namespace event

using WindowEvent =
    std::variant<event::Resized, event::CloseRequested, event::Focused, event::ModifiersChanged,
                 event::KeyboardInput, event::CursorMoved, event::MouseInput, event::MouseWheel,
                 event::TextInput, event::RedrawRequested, event::CursorLeft>;

} // namespace hostloop
