// The gamepad library on SDL2's game controller API.
#include <padmap/gamepad.hpp>

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>

namespace padmap::gamepad {
namespace {

// Bounds on pad events that nobody polled: motion is dropped first, then everything.
constexpr std::size_t max_waiting_motion = 8192;
// Button and device events get the larger bound, since losing a release or a removal does more
// harm than losing a motion, which the next one replaces.
constexpr std::size_t max_waiting_events = 65536;

// Shared by is_down() and translate_axis(), so held state and edges switch at the same travel.
constexpr float trigger_threshold = 0.5f;

// Sint16 reaches -32768, which would give slightly less than -1 without the clamp; 16384 is the
// first raw value to reach 0.5.
float axis_unit(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// Unlisted buttons, such as paddles and the touchpad, become Other, which the controls drop.
Button button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Button::South;
    case SDL_CONTROLLER_BUTTON_B:
        return Button::East;
    case SDL_CONTROLLER_BUTTON_X:
        return Button::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return Button::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Button::LeftBumper;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Button::RightBumper;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Button::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Button::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Button::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Button::DPadRight;
    case SDL_CONTROLLER_BUTTON_START:
        return Button::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Button::Select;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return Button::LeftThumb;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return Button::RightThumb;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return Button::Mode;
    default:
        return Button::Other;
    }
}

// The triggers and Other end in the default: SDL has no button for a trigger, and Other stands for
// several.
SDL_GameControllerButton sdl_button_of(Button button) {
    switch (button) {
    case Button::South:
        return SDL_CONTROLLER_BUTTON_A;
    case Button::East:
        return SDL_CONTROLLER_BUTTON_B;
    case Button::West:
        return SDL_CONTROLLER_BUTTON_X;
    case Button::North:
        return SDL_CONTROLLER_BUTTON_Y;
    case Button::LeftBumper:
        return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case Button::RightBumper:
        return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case Button::DPadUp:
        return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case Button::DPadDown:
        return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case Button::DPadLeft:
        return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case Button::DPadRight:
        return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case Button::Start:
        return SDL_CONTROLLER_BUTTON_START;
    case Button::Select:
        return SDL_CONTROLLER_BUTTON_BACK;
    case Button::LeftThumb:
        return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case Button::RightThumb:
        return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case Button::Mode:
        return SDL_CONTROLLER_BUTTON_GUIDE;
    default:
        return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

// Relies on SDL numbering axis motion, button down, button up, device added and device removed in
// one run.
bool is_pad_event(Uint32 type) {
    return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMOVED;
}

// Pad events take two queues: watch() copies raw SDL events into waiting_, and next_event() turns
// them into library events in ready_. Held buttons and axis positions are not stored here but read
// from SDL when asked. The object owns the controllers it opened and the subsystem start made by
// start_sdl().
class SdlGamepads final : public Library {
public:
    SdlGamepads() { SDL_AddEventWatch(&SdlGamepads::watch, this); }
    // SDL holds this object's address for the watch, and a copy would close the same controllers a
    // second time.
    SdlGamepads(const SdlGamepads &) = delete;
    SdlGamepads &operator=(const SdlGamepads &) = delete;

    ~SdlGamepads() override {
        // The watch goes first, as it writes into this object; the controllers are closed while
        // their subsystem is still running.
        SDL_DelEventWatch(&SdlGamepads::watch, this);
        for (auto &[id, pad] : pads_) {
            SDL_GameControllerClose(pad.controller);
        }
        // Balances the SDL_InitSubSystem call in start_sdl().
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Call it until it returns none: that ends the drain and lets the next one pump again. Events
    // that arrive during a drain wait for the next, so a steady stream of motion cannot keep the
    // caller's loop going forever.
    std::optional<Event> next_event() override {
        if (ready_.empty() && !pumped_) {
            // One pump per drain: the queue ends when a pump brings nothing new.
            pumped_ = true;
            // Pumping makes SDL add its new events, which runs watch() and fills waiting_, so the
            // flush and the translation must come after it.
            SDL_PumpEvents();
            // Pad events reach us through the watch; the window's loop has no use for them.
            SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
            translate_waiting();
        }
        if (ready_.empty()) {
            // Re-arms the pump for the next drain.
            pumped_ = false;
            return std::nullopt;
        }
        const Event event = ready_.front();
        ready_.pop_front();
        return event;
    }

    void apply(const Event &event) override {
        // SDL keeps its own pad state up to date as it pumps; a removed pad is closed here.
        if (event.kind == EventKind::Disconnected) {
            // The pad stays in pads_ until its removal is applied, so events queued ahead of the
            // removal still find it.
            const auto found = pads_.find(event.pad);
            if (found != pads_.end()) {
                SDL_GameControllerClose(found->second.controller);
                pads_.erase(found);
            }
        }
    }

    // Also opens pads that are not open yet, which is how pads present before the watch was set
    // come in. The order is SDL's device order, and a pad that fails to open is left out.
    std::vector<PadId> connected() override {
        std::vector<PadId> ids;
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            if (SDL_IsGameController(index) == SDL_TRUE) {
                if (const auto id = open(index)) {
                    ids.push_back(*id);
                }
            }
        }
        return ids;
    }

    bool knows(PadId id) const override { return controller(id) != nullptr; }

    bool is_down(PadId id, Button button) const override {
        SDL_GameController *pad = controller(id);
        if (pad == nullptr) {
            return false;
        }
        // SDL reports triggers as axes, so their state is worked out from the travel.
        if (button == Button::LeftTrigger || button == Button::RightTrigger) {
            const auto axis = button == Button::LeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                            : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            return axis_unit(SDL_GameControllerGetAxis(pad, axis)) >= trigger_threshold;
        }
        const SDL_GameControllerButton sdl_button = sdl_button_of(button);
        return sdl_button != SDL_CONTROLLER_BUTTON_INVALID &&
               SDL_GameControllerGetButton(pad, sdl_button) != 0;
    }

    // Reads the position SDL holds now, not the value of the last event taken from the queue.
    std::optional<float> axis(PadId id, Axis axis) const override {
        SDL_GameController *pad = controller(id);
        if (pad == nullptr) {
            return std::nullopt;
        }
        const auto read = [pad](SDL_GameControllerAxis a) {
            return axis_unit(SDL_GameControllerGetAxis(pad, a));
        };
        const auto down = [pad](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad, b) != 0 ? 1.0f : 0.0f;
        };
        switch (axis) {
        case Axis::LeftStickX:
            return read(SDL_CONTROLLER_AXIS_LEFTX);
        case Axis::LeftStickY:
            // SDL's stick Y grows downwards, the library's upwards.
            return -read(SDL_CONTROLLER_AXIS_LEFTY);
        case Axis::RightStickX:
            return read(SDL_CONTROLLER_AXIS_RIGHTX);
        case Axis::RightStickY:
            return -read(SDL_CONTROLLER_AXIS_RIGHTY);
        case Axis::DPadX:
            // Opposite directions held together cancel to 0.
            return down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - down(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        case Axis::DPadY:
            return down(SDL_CONTROLLER_BUTTON_DPAD_UP) - down(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        case Axis::Other:
            return 0.0f;
        }
        return 0.0f;
    }

private:
    // The controller is an owned handle, closed either when the removal is applied or in the
    // destructor.
    struct Pad {
        SDL_GameController *controller = nullptr;
        std::array<bool, 2> trigger_down{}; // left, right, as last reported
    };

    // Runs on whichever thread adds an event to SDL's queue.
    static int SDLCALL watch(void *self, SDL_Event *event) {
        if (is_pad_event(event->type)) {
            auto *pads = static_cast<SdlGamepads *>(self);
            // waiting_ is the one queue other threads touch, so nothing else is changed here.
            const std::lock_guard lock(pads->waiting_mutex_);
            const std::size_t limit =
                event->type == SDL_CONTROLLERAXISMOTION ? max_waiting_motion : max_waiting_events;
            // The count covers events of all kinds: with 8192 waiting, new motion is dropped while
            // button and device events still get in.
            if (pads->waiting_.size() < limit) {
                pads->waiting_.push_back(*event);
            }
        }
        // SDL ignores what a watch returns; the event goes on to its queue either way.
        return 1;
    }

    // Null for an unknown pad and for one already unplugged whose removal has not been applied
    // yet, so queries on it read as unknown.
    SDL_GameController *controller(PadId id) const {
        const auto found = pads_.find(id);
        if (found == pads_.end() || SDL_GameControllerGetAttached(found->second.controller) != SDL_TRUE) {
            return nullptr;
        }
        return found->second.controller;
    }

    // Opens the pad at a device index once; its instance id, or none when it does not open.
    std::optional<PadId> open(int index) {
        const SDL_JoystickID known = SDL_JoystickGetDeviceInstanceID(index);
        // The usual path, since connected() comes through here for each pad whenever it is called;
        // it avoids opening the device again.
        if (known >= 0 && pads_.contains(known)) {
            return known;
        }
        SDL_GameController *pad = SDL_GameControllerOpen(index);
        if (pad == nullptr) {
            return std::nullopt;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Without a valid instance id the pad could not be matched to its events, so the handle is
        // given back.
        if (id < 0) {
            SDL_GameControllerClose(pad);
            return std::nullopt;
        }
        if (!pads_.emplace(id, Pad{.controller = pad}).second) {
            SDL_GameControllerClose(pad); // opened twice: drop the extra reference
        }
        return id;
    }

    void translate_waiting() {
        // Swapping under the lock keeps it short and leaves it free while events are translated.
        // Opening a pad calls into SDL, and an event added then would enter watch(), which takes
        // the same mutex.
        std::deque<SDL_Event> events;
        {
            const std::lock_guard lock(waiting_mutex_);
            events.swap(waiting_);
        }
        for (const SDL_Event &event : events) {
            translate(event);
        }
    }

    void translate(const SDL_Event &event) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index, not an instance id, so the pad is
            // opened to learn its id. A pad opened earlier gives its known id and is announced
            // again; the controls ignore the repeat.
            if (const auto id = open(event.cdevice.which)) {
                ready_.push_back(Event{.pad = *id, .kind = EventKind::Connected});
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here which is already the instance id. Closing is left to apply().
            ready_.push_back(Event{.pad = event.cdevice.which, .kind = EventKind::Disconnected});
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ready_.push_back(Event{
                .pad = event.cbutton.which,
                .kind = event.type == SDL_CONTROLLERBUTTONDOWN ? EventKind::ButtonPressed
                                                               : EventKind::ButtonReleased,
                .button = button_of(event.cbutton.button),
            });
            return;
        case SDL_CONTROLLERAXISMOTION:
            translate_axis(event.caxis);
            return;
        default:
            return;
        }
    }

    // Stick motion passes on as axis events, while trigger motion becomes button events. D-pad
    // presses arrive as SDL buttons, so no d-pad axis event is made here.
    void translate_axis(const SDL_ControllerAxisEvent &motion) {
        const float value = axis_unit(motion.value);
        Event event{.pad = motion.which, .kind = EventKind::AxisChanged, .value = value};
        switch (motion.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            event.axis = Axis::LeftStickX;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            event.axis = Axis::LeftStickY;
            event.value = -value;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            event.axis = Axis::RightStickX;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            event.axis = Axis::RightStickY;
            event.value = -value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // A trigger is a button that goes down at half travel.
            const auto found = pads_.find(motion.which);
            // The last trigger state is kept with the open pad; without one, no change can be
            // told.
            if (found == pads_.end()) {
                return;
            }
            const bool left = motion.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            bool &was_down = found->second.trigger_down[left ? 0 : 1];
            const bool down = value >= trigger_threshold;
            // Only a crossing makes an event: travel of 0.3, 0.6, 0.9 and 0.4 gives a press at 0.6
            // and a release at 0.4.
            if (down != was_down) {
                was_down = down;
                ready_.push_back(Event{
                    .pad = motion.which,
                    .kind = down ? EventKind::ButtonPressed : EventKind::ButtonReleased,
                    .button = left ? Button::LeftTrigger : Button::RightTrigger,
                });
            }
            return;
        }
        default:
            return;
        }
        ready_.push_back(event);
    }

    // Open pads by SDL instance id. Like ready_ and pumped_, it is used without a lock and belongs
    // to the thread that calls the library.
    std::map<PadId, Pad> pads_;
    std::deque<Event> ready_;
    // True from the pump until the drain ends.
    bool pumped_ = false;
    // Guards waiting_ alone.
    std::mutex waiting_mutex_;
    std::deque<SDL_Event> waiting_;
};

} // namespace

// The watch is set only after the subsystem has started, so pads SDL announced during the start
// are not in waiting_; connected() finds them.
Started start_sdl() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0) {
        // The text is copied into the error at once, as a later SDL call may overwrite SDL's own
        // buffer.
        return std::unexpected(StartError{.abrupt = false, .detail = SDL_GetError()});
    }
    return std::make_unique<SdlGamepads>();
}

} // namespace padmap::gamepad
