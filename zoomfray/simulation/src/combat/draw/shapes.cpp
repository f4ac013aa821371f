// The drawing steps the combat shapes share: outlined fills, shadows, eyes and box outlines.
#include <array>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/combat/geometry.hpp>

namespace zoomfray::combat::draw {

// Builds short-lived paths and paints them for the other drawing code. The shadow and eye steps
// place themselves through an Anchor, which carries position, scale and mirror, while outline_rect
// takes a world rectangle and maps its corners through a view. The blend is linear in all four
// channels and does not clamp t, so the caller keeps it within 0 to 1.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void fill(pictor::Canvas &canvas, pictor::path::Path &path, Color color, float k) {
    canvas.fill_path(path, pictor::paint::Paint::color(color));
    // The ink goes on after the fill so that the fill cannot cover its inner half. The width grows
    // with k: 1.4 at scale 1, 2.8 at scale 2.
    canvas.stroke_path(path, pictor::paint::Paint::color(ink), pictor::paint::StrokeSettings{1.4f * k});
}

void shadow(pictor::Canvas &canvas, const Anchor &anchor, float width) {
    pictor::path::Path path;
    path.ellipse(anchor.at, Vector{0.55f * width * anchor.scale, 2.0f * anchor.scale});
    canvas.fill_path(path, pictor::paint::Paint::color({0.0f, 0.0f, 0.0f, 0.18f}));
}

void eye(pictor::Canvas &canvas, const Anchor &anchor, Vector e, float r, bool angry) {
    const float k = anchor.scale;
    // Only x is mirrored, and scaling comes after, so offsets are in unscaled pixels with positive
    // dx towards the front.
    const auto at = [&](float dx, float dy) {
        return anchor.at + Vector{anchor.mirror * (e.x + dx), e.y + dy} * k;
    };
    const auto blob = [&](Vector centre, float rx, float ry, Color color) {
        pictor::path::Path path;
        path.ellipse(centre, Vector{rx * k, ry * k});
        canvas.fill_path(path, pictor::paint::Paint::color(color));
    };
    blob(at(0.0f, 0.0f), r, 1.15f * r, Color::white());
    // The pupil is shifted forwards, which shows where the enemy looks; its front edge at 0.85 r
    // stays inside the white.
    blob(at(0.3f * r, 0.1f * r), 0.55f * r, 0.65f * r, ink);
    blob(at(0.5f * r, -0.3f * r), 0.2f * r, 0.2f * r, Color::white());
    if (angry) {
        // With y down, the brow falls from 1.5 r above the eye at the back to 0.9 r at the front.
        pictor::path::Path brow;
        brow.move_to(at(-1.1f * r, -1.5f * r));
        brow.line_to(at(1.1f * r, -0.9f * r));
        canvas.stroke_path(brow, pictor::paint::Paint::color(ink), pictor::paint::StrokeSettings{1.6f * k});
    }
}

void outline_rect(pictor::Canvas &canvas, const geometry::Rect &rect, const world::view::ViewTransform &view,
                  Color color) {
    const Vector along = rect.axis * rect.half.x;
    const Vector across = rect.perp() * rect.half.y;
    // The corners go round the outline; another order would make the closed path cross itself.
    const std::array<Vector, 4> corners{rect.center - along - across, rect.center + along - across,
                                        rect.center + along + across, rect.center - along + across};
    pictor::path::Path path;
    path.move_to(view.apply(corners[0]));
    for (std::size_t i = 1; i < corners.size(); ++i) {
        path.line_to(view.apply(corners[i]));
    }
    path.close();
    canvas.fill_path(path, pictor::paint::Paint::color({color.r, color.g, color.b, 0.25f}));
    canvas.stroke_path(path, pictor::paint::Paint::color(color), pictor::paint::StrokeSettings{1.5f});
}

} // namespace zoomfray::combat::draw
