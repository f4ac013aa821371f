#pragma once
// Throwing a character off the ground with a velocity: knock-backs, hurts, launching specials.
#include <quadrel/vector.hpp>

namespace zoomfray::character {
class Character;
}

namespace zoomfray::combat {

// Forgets the character's grounds; a grounded character is also lifted by 1.5 along its body's up
// axis so that the next step does not find it still touching. Then the velocity is set, and a
// non-zero one ends a ground slide.
void launch(character::Character &character, quadrel::vector::Vector velocity);

} // namespace zoomfray::combat
