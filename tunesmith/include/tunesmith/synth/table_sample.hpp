#pragma once

#include <span>

namespace tunesmith::synth {

// Reads a one-period table at an angle, interpolating linearly, also from the last entry back to the
// first; an empty table reads 0.
float table_sample(std::span<const float> table, float theta);

} // namespace tunesmith::synth
