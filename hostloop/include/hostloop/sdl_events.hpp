#pragma once
// SDL's events turned into window events.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <hostloop/event.hpp>

union SDL_Event;

namespace hostloop::sdl {

// The layout character of an SDL key symbol as KeyboardInput's `text`: a printable code point in UTF-8 with
// ASCII letters upper-cased, "+" and "-" for the keypad's plus and minus, else empty.
std::string key_text(std::int32_t symbol);

// Turns SDL events into window events; keeps the modifier keys last seen, so that a key event that changes
// them is preceded by a ModifiersChanged event.
class EventTranslator {
public:
    // The window events of one SDL event, in order; none for events the host does not handle
    // (gamepads, and others). A quit request of the process becomes a close request of window 0.
    std::vector<std::pair<WindowId, WindowEvent>> translate(const SDL_Event &event);

private:
    event::ModifiersChanged modifiers_{};
};

} // namespace hostloop::sdl
