#pragma once
// Two small rates of the movement control: the relief of gravity along a slope and a slide's decay.
#include <quadrel/vector.hpp>
#include <zoomfray/character/settings.hpp>

namespace zoomfray::character::body {

// The part of a step's gravity along the unit direction d, scaled down on gentle slopes:
// d × (g'·d) × dt × (1 − 1 / (k c + 1)) with g' the scaled gravity, k the setting, c = |g'·d| / |g'|.
quadrel::vector::Vector slope_relief(const settings::CharacterSettings &settings, quadrel::vector::Vector g,
                                     quadrel::vector::Vector d, float dt);

// The change of a sliding speed over dt: −(1 − 2^(−slide_friction × dt)) × speed.
float slide_friction(const settings::CharacterSettings &settings, float speed, float dt);

} // namespace zoomfray::character::body
