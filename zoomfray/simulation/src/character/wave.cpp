/*
 * Gives the share of control a character has during a wave and the direction in which it travels
 * along a surface.
 */
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/wave.hpp>

namespace zoomfray::character::wave {

using quadrel::vector::Vector;

float Wave::grip(const std::optional<Wave> &wave, float grip_time, float ramp) {
    if (!wave) {
        return 1.0f;
    }
    if (wave->elapsed < grip_time) {
        return 0.0f;
    }
    // Also keeps the division below from seeing a zero ramp. With grip_time 0.2, ramp 0.4 and
    // elapsed 0.3, the result is 0.25.
    if (ramp <= 0.0f) {
        return 1.0f;
    }
    return std::fmin(std::fmax((wave->elapsed - grip_time) / ramp, 0.0f), 1.0f);
}

std::optional<Vector> along_surface(Vector velocity, Vector n, float base_speed, Vector held) {
    const float speed = std::sqrt(normwise::dot(velocity, velocity));
    // The second test matters when base_speed is 0, where a resting character would otherwise
    // divide by zero.
    if (speed >= 0.1f * base_speed && speed > 0.0f) {
        return velocity / speed;
    }
    const float across = std::sqrt(normwise::dot(n, n));
    if (across <= 1.1920929e-7f) {
        return std::nullopt;
    }
    const Vector tangent = Vector{-n.y, n.x} / across;
    const float along = normwise::dot(held, tangent);
    if (std::fabs(along) >= 0.1f) {
        return along > 0.0f ? tangent : -tangent;
    }
    return std::nullopt;
}

} // namespace zoomfray::character::wave
