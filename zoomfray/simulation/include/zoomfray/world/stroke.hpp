#pragma once
// The stroke of world lines: round caps and joins, miter limit 10, stencilled.
#include <pictor/paint.hpp>

namespace zoomfray::world {

pictor::paint::StrokeSettings round_stroke(float width);

} // namespace zoomfray::world
