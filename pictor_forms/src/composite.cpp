/*
 * Walks the document's paths once, in order, so later paths paint over earlier ones; each path's
 * opacity is worked out from the context's parameters before render::draw_path resolves its
 * paints.
 */
#include <pictor_forms/composite.hpp>

namespace pictor_forms::composite {

void draw_flat(pictor::Canvas &canvas, const vellum::Shapes &shapes, const render::DrawContext &context) {
    const render::Palette palette = render::Palette::flat(shapes);
    for (const vellum::ShapePath &path : shapes.paths) {
        if (shapes.is_stencil(path)) {
            continue;
        }
        render::draw_path(canvas, path, context, palette, shapes.path_opacity_with(path, context.parameters));
    }
}

} // namespace pictor_forms::composite
