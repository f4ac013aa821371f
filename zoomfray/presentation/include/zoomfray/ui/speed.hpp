#pragma once
// The speed gauges: a fighter's gauge target, its easing per step and the bar fill it maps to.
#include <quadrel/vector.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::ui::speed {

// The gauge target of a body moving at `velocity` whose own run speed is `run_speed` (both world
// units per second): |velocity| / (16 run_speed), at most 3; 0 when the speed is not finite or the
// run speed not positive. 1 means the fighter's own full-gauge speed.
float of(quadrel::vector::Vector velocity, float run_speed);
// The gauge target of a character: its velocity against the standing run speed of the settings in force.
float of(const character::Character &character);

// The gauge value one step of `dt` seconds later: current + (target − current)(1 − 2^(−12 dt)).
float ease(float current, float target, float dt);

// The bar fill of a gauge value: the value clamped to 0..3 (NaN gives 0); above 1 it grows 0.175 per
// unit, so 3 fills 1.35 of the bar.
float reach(float value);

} // namespace zoomfray::ui::speed
