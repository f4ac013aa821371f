/*
 * Turns analog sticks into on/off direction flags and adds them to a player's action mask.
 * update() refreshes the flags of each pad from the controls; device_held() only reads them, so it
 * reports the state of the last update.
 */
#include <zoomfray/input/stick.hpp>

namespace zoomfray::input::stick {
namespace {

// A NaN component compares false both ways and clears the flag.
bool follow(bool set, float along) {
    // Two thresholds give hysteresis: a clear flag must pass set_at, while a set one stays until
    // it no longer exceeds hold_at.
    return set ? along > hold_at : along > set_at;
}

// Writes four flags from first on, in the order left, right, up, down, which the direction enum
// must match. Positive y is down.
void follow_stick(std::array<bool, 8> &flags, std::size_t first, quadrel::vector::Vector v) {
    flags[first + 0] = follow(flags[first + 0], -v.x);
    flags[first + 1] = follow(flags[first + 1], v.x);
    flags[first + 2] = follow(flags[first + 2], -v.y);
    flags[first + 3] = follow(flags[first + 3], v.y);
}

} // namespace

Pad::Pad(std::size_t gamepad) {
    using padmap::source::StickSide;
    using padmap::source::StickSource;
    left.stick({}, StickSource::gamepad_stick(gamepad, StickSide::Left));
    right.stick({}, StickSource::gamepad_stick(gamepad, StickSide::Right));
}

void Sticks::update(const padmap::controls::Controls &controls) {
    for (Pad &pad : pads) {
        follow_stick(pad.directions, LeftStickLeft, controls.stick(pad.left, {}));
        follow_stick(pad.directions, RightStickLeft, controls.stick(pad.right, {}));
    }
}

std::uint16_t Sticks::device_held(versus::device::Device device, std::uint16_t mask) const {
    const auto number = device.gamepad_number();
    // Keyboards, computer players and pads beyond pad_count keep their mask unchanged.
    if (!number || *number >= pad_count) {
        return mask;
    }
    using versus::device::mask_of;
    const auto &flags = pads[*number].directions;
    std::uint16_t added = 0;
    const auto add = [&](bool on, Action action) {
        if (on) {
            added = static_cast<std::uint16_t>(added | mask_of(action));
        }
    };
    add(flags[LeftStickLeft], Action::Left);
    add(flags[LeftStickRight], Action::Right);
    add(flags[LeftStickUp], Action::Up);
    add(flags[LeftStickDown], Action::Down);
    // The right stick switches layers, using only its vertical flags.
    add(flags[RightStickUp], Action::LayerBack);
    add(flags[RightStickDown], Action::LayerFront);
    return static_cast<std::uint16_t>(mask | added);
}

} // namespace zoomfray::input::stick
