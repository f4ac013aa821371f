#pragma once
// A wave dash: a dash into the ground that carries on along it, with a grip that returns slowly.
#include <optional>
#include <quadrel/vector.hpp>

namespace zoomfray::character::wave {

struct Wave {
    quadrel::vector::Vector velocity;
    float speed = 0.0f;
    float elapsed = 0.0f;  // seconds since the wave began
    float air_time = 0.0f; // seconds

    // Running acceleration's share: 1 without a wave, 0 during the grip time, then a ramp back to 1.
    static float grip(const std::optional<Wave> &wave, float grip_time, float ramp);

    friend bool operator==(const Wave &, const Wave &) = default;
};

// The unit direction of a wave along a surface with the direction n across it: the velocity's when
// it is at least a tenth of the base speed, else the tangent signed by the held direction when that
// holds at least 0.1 along it, else none.
std::optional<quadrel::vector::Vector> along_surface(quadrel::vector::Vector velocity,
                                                     quadrel::vector::Vector n, float base_speed,
                                                     quadrel::vector::Vector held);

} // namespace zoomfray::character::wave
