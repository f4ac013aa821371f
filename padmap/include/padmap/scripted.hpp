#pragma once
// A gamepad library driven by a script instead of devices: for tests and scripted play.
#include <map>
#include <memory>

#include <padmap/gamepad.hpp>

namespace padmap::gamepad {

// The script's side. Each call queues one event; the pad state changes when the controls apply it,
// as with a real library. library() gives the Library half that the controls own.
class ScriptedPads {
public:
    ScriptedPads();

    std::unique_ptr<Library> library() const;

    void connect(PadId pad);
    void disconnect(PadId pad);
    void press(PadId pad, Button button);
    void release(PadId pad, Button button);
    void move(PadId pad, Axis axis, float value);
    // An event of a kind the controls ignore.
    void other(PadId pad);
    // A pad that is already connected when the library starts: known, listed, but no event.
    void attach_silently(PadId pad);
    // Sets an axis without an event, as sticks report their position.
    void set_axis(PadId pad, Axis axis, float value);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace padmap::gamepad
