#pragma once

// The standard periodic wave shapes, each a function of an angle in radians with period 2π.
namespace tunesmith::waveform {

float sine(float theta);
float saw(float theta);
float triangle(float theta);
float hard_square(float theta);
// Peaks at ±0.5.
float soft_square(float theta);
float hill(float theta);

} // namespace tunesmith::waveform
