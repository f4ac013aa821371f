/*
 * Plays a gamepad library from a script. The script's calls put events in a queue, and the library
 * half hands them out one at a time; pad state follows only when the taken event is passed to
 * apply(). Both halves share one State, so the script can go on after the controls have taken the
 * library. Two calls skip the queue: attach_silently() and set_axis() change the state at once.
 */
#include <padmap/scripted.hpp>

#include <algorithm>
#include <deque>
#include <set>

namespace padmap::gamepad {

struct PadState {
    std::set<Button> down;
    std::map<Axis, float> axes;
};

// Keeps pads and order in step: a pad is in both or in neither.
struct ScriptedPads::State {
    std::deque<Event> queue;
    std::vector<PadId> order; // connected pads in connection order
    std::map<PadId, PadState> pads;

    void add(PadId pad) {
        // Adding a known pad again keeps its buttons, axes and place in the order.
        if (!pads.contains(pad)) {
            pads.emplace(pad, PadState{});
            order.push_back(pad);
        }
    }
    // Forgets the pad's buttons and axes, so after a reconnect it starts at rest and at the end of
    // the order.
    void remove(PadId pad) {
        pads.erase(pad);
        std::erase(order, pad);
    }
};

namespace {

class ScriptedLibrary final : public Library {
public:
    explicit ScriptedLibrary(std::shared_ptr<ScriptedPads::State> state) : state_(std::move(state)) {}

    std::optional<Event> next_event() override {
        if (state_->queue.empty()) {
            return std::nullopt;
        }
        const Event event = state_->queue.front();
        state_->queue.pop_front();
        return event;
    }

    void apply(const Event &event) override {
        auto &s = *state_;
        if (event.kind == EventKind::Connected) {
            s.add(event.pad);
            return;
        }
        if (event.kind == EventKind::Disconnected) {
            s.remove(event.pad);
            return;
        }
        const auto found = s.pads.find(event.pad);
        // Button and axis events for a pad that is not connected change nothing, though
        // next_event() still delivers them.
        if (found == s.pads.end()) {
            return;
        }
        if (event.kind == EventKind::ButtonPressed) {
            found->second.down.insert(event.button);
        } else if (event.kind == EventKind::ButtonReleased) {
            found->second.down.erase(event.button);
        } else if (event.kind == EventKind::AxisChanged) {
            found->second.axes[event.axis] = event.value;
        }
    }

    std::vector<PadId> connected() override { return state_->order; }

    bool knows(PadId pad) const override { return state_->pads.contains(pad); }

    bool is_down(PadId pad, Button button) const override {
        const auto found = state_->pads.find(pad);
        return found != state_->pads.end() && found->second.down.contains(button);
    }

    std::optional<float> axis(PadId pad, Axis axis) const override {
        const auto found = state_->pads.find(pad);
        if (found == state_->pads.end()) {
            return std::nullopt;
        }
        const auto value = found->second.axes.find(axis);
        // An axis that was never set rests at 0 on a connected pad; none is kept for unknown pads.
        return value == found->second.axes.end() ? 0.0f : value->second;
    }

private:
    std::shared_ptr<ScriptedPads::State> state_;
};

} // namespace

ScriptedPads::ScriptedPads() : state_(std::make_shared<State>()) {}

// Libraries made by repeated calls share one queue, so an event taken through one is gone for the
// others.
std::unique_ptr<Library> ScriptedPads::library() const {
    return std::make_unique<ScriptedLibrary>(state_);
}

void ScriptedPads::connect(PadId pad) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::Connected});
}

void ScriptedPads::disconnect(PadId pad) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::Disconnected});
}

void ScriptedPads::press(PadId pad, Button button) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::ButtonPressed, .button = button});
}

void ScriptedPads::release(PadId pad, Button button) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::ButtonReleased, .button = button});
}

void ScriptedPads::move(PadId pad, Axis axis, float value) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::AxisChanged, .axis = axis, .value = value});
}

void ScriptedPads::other(PadId pad) {
    state_->queue.push_back({.pad = pad, .kind = EventKind::Other});
}

// The pad is found through connected(), which the controls read after draining the events.
void ScriptedPads::attach_silently(PadId pad) {
    state_->add(pad);
}

void ScriptedPads::set_axis(PadId pad, Axis axis, float value) {
    const auto found = state_->pads.find(pad);
    // A pad whose connect() is still queued is not known yet, so its value is dropped.
    if (found != state_->pads.end()) {
        found->second.axes[axis] = value;
    }
}

} // namespace padmap::gamepad
