/*
 * Computes two velocity changes for one step: the share of gravity along a direction that a slope
 * gives back, and the loss of speed while sliding.
 */
#include <cmath>
#include <normwise/normwise.hpp>
#include <zoomfray/character/body.hpp>

namespace zoomfray::character::body {

using quadrel::vector::Vector;

Vector slope_relief(const settings::CharacterSettings &settings, Vector g, Vector d, float dt) {
    const Vector scaled = g * settings.gravity_scale;
    const float strength = std::sqrt(normwise::dot(scaled, scaled));
    const float k = settings.slope_relief;
    if (k <= 0.0f || strength <= 1.1920929e-7f) {
        return {0.0f, 0.0f};
    }
    const float along = normwise::dot(scaled, d);
    const float c = std::fabs(along) / strength;
    // The share grows with steepness: k = 1 on a vertical direction gives half the pull, on a
    // level one nothing.
    return d * (along * dt * (1.0f - 1.0f / (k * c + 1.0f)));
}

// Exponential decay, so two half steps lose as much as one whole step.
float slide_friction(const settings::CharacterSettings &settings, float speed, float dt) {
    return -(1.0f - std::exp2(-settings.slide_friction * dt)) * speed;
}

} // namespace zoomfray::character::body
