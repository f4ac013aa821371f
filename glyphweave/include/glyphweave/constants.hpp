#pragma once
// Angles of the effect library, in 32-bit floats. Effect angles start straight up and grow clockwise
// on a y-down screen unless a function says otherwise.

namespace glyphweave {

inline constexpr float PI = 3.1415927f;
inline constexpr float TAU = 6.2831855f;
inline constexpr float HALF_PI = 1.5707964f;

} // namespace glyphweave
