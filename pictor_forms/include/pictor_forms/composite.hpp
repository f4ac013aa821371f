#pragma once
// Every drawable path of a document in order, clips, masks and pattern tiles left out.
#include <pictor_forms/render.hpp>

namespace pictor_forms::composite {

void draw_flat(pictor::Canvas &canvas, const vellum::Shapes &shapes, const render::DrawContext &context);

} // namespace pictor_forms::composite
