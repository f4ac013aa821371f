#pragma once

namespace tunesmith::track::player {

// Unchanged up to ±0.8, then bent by tanh towards ±1.0, which it never exceeds; NaN stays NaN.
float soft_clip(float x);

} // namespace tunesmith::track::player
