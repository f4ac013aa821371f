#pragma once
// The gamepad library behind the controls: a small interface, an SDL2 implementation and its start-up.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <padmap/source.hpp>

namespace padmap::gamepad {

// The library's identity of one device; stays the same while it is connected.
using PadId = std::int64_t;

// The library's buttons: the sixteen of GamepadButton plus those the game ignores.
enum class Button : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftBumper,
    RightBumper,
    LeftTrigger,
    RightTrigger,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Start,
    Select,
    LeftThumb,
    RightThumb,
    Mode,  // guide
    Other, // extra face buttons, paddles, touchpad
};

// Stick axes have Y positive upwards; the d-pad axes are positive to the right and upwards.
enum class Axis : std::uint8_t { LeftStickX, LeftStickY, RightStickX, RightStickY, DPadX, DPadY, Other };

enum class EventKind : std::uint8_t {
    ButtonPressed,
    ButtonReleased,
    AxisChanged,
    Connected,
    Disconnected,
    Other
};

struct Event {
    PadId pad = 0;
    EventKind kind = EventKind::Other;
    Button button = Button::Other; // for the two button kinds
    Axis axis = Axis::Other;       // for AxisChanged
    float value = 0.0f;            // for AxisChanged, in -1 to 1
    friend bool operator==(const Event &, const Event &) = default;
};

class Library {
public:
    virtual ~Library() = default;
    // The next pending event, or none when the queue is empty.
    virtual std::optional<Event> next_event() = 0;
    // Brings the library's own per-pad state up to date with a taken event.
    virtual void apply(const Event &event) = 0;
    // The pads connected now, in the library's order.
    virtual std::vector<PadId> connected() = 0;
    // Whether a pad with this identity is known.
    virtual bool knows(PadId pad) const = 0;
    // Whether a button is down; false for an unknown pad.
    virtual bool is_down(PadId pad, Button button) const = 0;
    // An axis value in -1 to 1; none for an unknown pad.
    virtual std::optional<float> axis(PadId pad, Axis axis) const = 0;
};

// The game's button for a library button; none for the extra face buttons, the mode button and others.
std::optional<source::GamepadButton> translate(Button button);
// The library button behind a game button.
Button library_button(source::GamepadButton button);

// Why the library did not start. An abrupt failure is one that did not come back as an error value.
struct StartError {
    bool abrupt = false;
    std::string detail; // the library's error text
};

// The one line printed on standard error when the library does not start.
std::string to_string(const StartError &error);

using Started = std::expected<std::unique_ptr<Library>, StartError>;
using Starter = std::function<Started()>;

// SDL2's game controller subsystem. Triggers act as buttons at half travel; stick Y axes point up.
// Pad events are copied from SDL's queue as SDL adds them, so the window's own event loop may drain
// that queue without losing them.
Started start_sdl();

} // namespace padmap::gamepad

template <> struct fmt::formatter<padmap::gamepad::StartError> : fmt::formatter<std::string> {
    auto format(const padmap::gamepad::StartError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string>::format(padmap::gamepad::to_string(error), ctx);
    }
};
