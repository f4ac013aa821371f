/*
 * Turns a width into stroke settings with round caps and joins, stencil strokes on and a miter
 * limit of 10.
 */
#include <zoomfray/world/stroke.hpp>

namespace zoomfray::world {

pictor::paint::StrokeSettings round_stroke(float width) {
    pictor::paint::StrokeSettings settings(width);
    settings.miter_limit = 10.0f;
    settings.start_cap = pictor::LineCap::Round;
    settings.end_cap = pictor::LineCap::Round;
    settings.line_join = pictor::LineJoin::Round;
    settings.stencil_strokes = true;
    return settings;
}

} // namespace zoomfray::world
