/*
 * Points arrows at fighters who are out of sight, at the window's edge for a single camera and
 * inside each pane for a split view. A fighter's world position is turned into screen pixels by
 * the camera's centre, roll and radius; if it lands out of view, an arrow is placed along the line
 * towards it. edge_marker() and pane_arrows() work out positions and angles, and both kinds end in
 * draw_arrow(). Fighters who are out get no arrow.
 */
#include <zoomfray/render/arrows.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::render {

namespace {

namespace layout = ui::intro::layout;
namespace theme = ui::theme;
using ui::intro::shot::CameraShot;
using ui::intro::shot::PaneShot;
using zoomfray::versus::battle::Match;

constexpr float epsilon = layout::epsilon;
constexpr float edge_inset = 28.0f;  // edge markers sit this far inside the window
constexpr float seen_margin = 14.0f; // a fighter this far inside a pane is in sight
constexpr float arrow_inset = 28.0f; // pane arrows stop this far inside their pane
constexpr float pane_arrow_scale = 0.75f;
constexpr theme::Packed outline = theme::pack(20, 18, 36);

// Turns the x axis towards the y axis: (1, 0) by a quarter turn gives (0, 1), clockwise on a
// screen whose y grows downwards.
Vector rotated(Vector v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

} // namespace

// A notched arrowhead in drawing order: tip, back corner, notch, other back corner. At angle 0 and
// scale 1 the offsets are (16, 0), (-9.6, 12.8), (-3.2, 0) and (-9.6, -12.8), so tip and back
// corners all lie 16 pixels from the position.
std::array<Vector, 4> arrow_points(Vector position, float angle, float scale) {
    const float f = 16.0f * scale;
    const float c = std::cos(angle);
    const float n = std::sin(angle);
    const float x = position.x;
    const float y = position.y;
    return {Vector{x + f * c, y + f * n},
            Vector{x - 0.6f * f * c - 0.8f * f * n, y - 0.6f * f * n + 0.8f * f * c},
            Vector{x - 0.2f * f * c, y - 0.2f * f * n},
            Vector{x - 0.6f * f * c + 0.8f * f * n, y - 0.6f * f * n - 0.8f * f * c}};
}

void draw_arrow(pictor::Canvas &canvas, Vector position, float angle, std::size_t player, float scale) {
    const std::array<Vector, 4> points = arrow_points(position, angle, scale);
    pictor::path::Path path;
    path.move_to(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.line_to(points[i]);
    }
    path.close();
    // Colours repeat after four players, so index 4 looks like index 0. The outline is stroked
    // after the fill so that its inner half is not covered.
    canvas.fill_path(path, pictor::paint::Paint::color(
                               theme::to_color(theme::player_color(static_cast<std::uint32_t>(player % 4)))));
    canvas.stroke_path(path, pictor::paint::Paint::color(theme::to_color(outline)),
                       pictor::paint::StrokeSettings{2.0f});
}

std::optional<Pointer> edge_marker(const CameraShot &shot, Vector size, float s, Vector point) {
    // Offset from the window's centre in pixels, with s / radius pixels to a world unit; epsilon
    // keeps a zero radius from dividing by zero.
    const Vector d = rotated(point - shot.center, shot.roll) * (s / std::max(shot.radius, epsilon));
    if (std::fabs(d.x) <= size.x / 2.0f && std::fabs(d.y) <= size.y / 2.0f) {
        return std::nullopt;
    }
    // A window narrower than twice the inset would give zero or less here; epsilon keeps the
    // divisions below defined.
    const float iw = std::max(std::max(size.x / 2.0f - edge_inset, 0.0f), epsilon);
    const float ih = std::max(std::max(size.y / 2.0f - edge_inset, 0.0f), epsilon);
    // The larger ratio belongs to the side the line meets first, so dividing by it puts the marker
    // on the inset frame. In a 1280 by 720 window, d = (1224, 0) gives iw = 612 and k = 2, so the
    // marker sits at (1252, 360).
    const float k = std::max(std::fabs(d.x) / iw, std::fabs(d.y) / ih);
    return Pointer{size / 2.0f + d / k, std::atan2(d.y, d.x)};
}

void draw_edge_markers(pictor::Canvas &canvas, const CameraShot &shot, Vector size, float s,
                       const Match &match) {
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        const auto &f = match.fighters[i];
        if (is_out(f)) {
            continue;
        }
        if (const auto marker = edge_marker(shot, size, s, f.character.state.movement.transform.position)) {
            draw_arrow(canvas, marker->position, marker->angle, i, 1.0f);
        }
    }
}

// The lowest y that pane arrows may use, so they stay clear of the cards. For a height of 720 and
// u = 1, a card top at 620 gives 608; one at 500 gives 488, and the second term raises it to 568.
// With no cards top stays at minus infinity and that term decides.
float arrow_bound(Vector size) {
    // The cards as the overlay draws them: laid out in the interface's view, scaled up with it.
    const float u = ui::layout::ui_scale(size);
    float top = -INFINITY;
    for (const ui::layout::Rect &card : ui::layout::hud_cards(size / u)) {
        top = std::max(top, u * card.y);
    }
    return std::max(top - 12.0f * u, 0.75f * size.y + 28.0f * u);
}

// Where a fighter appears in a pane, or nothing for an index out of range. Depth is measured from
// the pane's layer, or from 0 if it has none.
std::optional<Vector> pane_screen_position(const Match &match, const PaneShot &pane, std::size_t fighter,
                                           float s, float falloff) {
    if (fighter >= match.fighters.size()) {
        return std::nullopt;
    }
    const auto &c = match.fighters[fighter].character;
    const float d = c.depth() - pane.layer.value_or(0.0f);
    // Each unit of depth scales the offset by 2^-falloff: with a falloff of 1, a fighter one unit
    // deeper appears at half the distance from the anchor.
    const float g = std::exp2(-falloff * d);
    const Vector p = c.state.movement.transform.position;
    Vector q = pane.anchor +
               rotated(p - pane.shot.center, pane.shot.roll) * (s * g / std::max(pane.shot.radius, epsilon));
    // Deeper fighters are also raised: d = 2 with s = 720 lifts the point by 50.4 pixels. Those in
    // front of the layer are not shifted.
    if (d > 0.0f) {
        q.y -= 0.035f * d * s;
    }
    return q;
}

std::vector<PaneArrows> pane_arrows(std::span<const PaneShot> panes, Vector size, float bound,
                                    const Match &match, float s, float falloff) {
    std::vector<PaneArrows> out;
    out.reserve(panes.size());
    const Vector centre = size / 2.0f;
    for (const PaneShot &pane : panes) {
        // Added to the result even when it gets no arrows, so the output matches the panes in
        // number and order.
        PaneArrows entry{pane.fighter, {}};
        const std::vector<Vector> polygon = pane.pane.polygon(centre, layout::slant, size);
        // Keeps the part of the pane above the bound. Fewer than three corners enclose no area, so
        // there is no centre to aim from and the entry stays empty.
        const std::vector<Vector> above = layout::clip(polygon, {{0.0f, bound}, {0.0f, -1.0f}});
        if (above.size() >= 3) {
            const Vector from = layout::centroid(above);
            for (std::size_t i = 0; i < match.fighters.size(); ++i) {
                if (i == pane.fighter || is_out(match.fighters[i])) {
                    continue;
                }
                // The index comes from this match's own list, so the result is present and can be
                // dereferenced.
                const Vector q = *pane_screen_position(match, pane, i, s, falloff);
                // Sight is judged by the whole pane, including the part below the bound where no
                // arrow may stand.
                if (layout::inside_by(polygon, q, seen_margin)) {
                    continue;
                }
                // The direction runs from the anchor, where the pane's camera centre appears, but
                // the arrow travels from the centroid of the clipped part, which keeps its start
                // in the allowed area.
                const Vector direction = q - pane.anchor;
                entry.arrows.push_back({i, layout::ray_stop(above, from, direction, arrow_inset),
                                        std::atan2(direction.y, direction.x)});
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// At this scale the tip reaches 12 pixels from the arrow's position, less than the inset of 28
// used to place it.
void draw_pane_arrows(pictor::Canvas &canvas, std::span<const PaneArrows> arrows) {
    for (const PaneArrows &pane : arrows) {
        for (const PaneArrow &arrow : pane.arrows) {
            draw_arrow(canvas, arrow.position, arrow.angle, arrow.fighter, pane_arrow_scale);
        }
    }
}

} // namespace zoomfray::render
