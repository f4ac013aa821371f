/*
 * Draws the sky, backdrops and decor on a canvas. Shapes go through Shape::draw, which skips those
 * outside the visible area, builds a path on first need and keeps it for later draws, then fills
 * and strokes it under the given view. Backdrops get a view scaled by their depth and a neutral
 * tint; decor gets a tint from its depth and the lower sky colour. draw_decor covers decor on a
 * whole-numbered layer, and draw_gap covers decor strictly between two layers, highest first.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <pictor/canvas.hpp>
#include <zoomfray/world/cull.hpp>
#include <zoomfray/world/scenery.hpp>
#include <zoomfray/world/stroke.hpp>

namespace zoomfray::world::scenery {

using quadrel::vector::Vector;

namespace {

// Tolerance for matching layers. Two layers at 1 or above match only when equal, since
// neighbouring floats there are at least this far apart.
constexpr float epsilon = 1.1920929e-7f;

// The paint of a fill over a shape whose gradient axis spans (s0, s1).
pictor::paint::Paint fill_paint(const Fill &fill, const Span &span, const Tint &tint) {
    using pictor::paint::Paint;
    // The span holds projected values, so directions 1 and 2 negate them back into coordinates.
    // With direction 1 over x 10 to 30 the span is -30 to -10, and the gradient runs from x = 30
    // to x = 10.
    const float s0 = span.min;
    const float s1 = span.max;
    if (const auto *color = std::get_if<Fill::Color>(&fill.kind)) {
        return Paint::color(tint.apply(color->color));
    }
    if (const auto *gradient = std::get_if<Fill::Gradient>(&fill.kind)) {
        return Paint::linear_gradient({0.0f, s0}, {0.0f, s1}, tint.apply(gradient->first),
                                      tint.apply(gradient->second));
    }
    const auto &directed = std::get<Fill::DirectedGradient>(fill.kind);
    pictor::paint::Point start{0.0f, s0};
    pictor::paint::Point end{0.0f, s1};
    switch (directed.direction % 4) {
    case 1:
        start = {-s0, 0.0f};
        end = {-s1, 0.0f};
        break;
    case 2:
        start = {0.0f, -s0};
        end = {0.0f, -s1};
        break;
    case 3:
        start = {s0, 0.0f};
        end = {s1, 0.0f};
        break;
    default:
        break;
    }
    return Paint::linear_gradient(start, end, tint.apply(directed.first), tint.apply(directed.second));
}

// The transform a backdrop of depth c is drawn at: translation times c·e, rotor times e = (c + 1)/2.
view::ViewTransform parallax(const view::ViewTransform &view, float depth) {
    // At depth 1 e is 1 and the view passes unchanged. At depth 0.5 e is 0.75, so a translation of
    // 100 becomes 37.5 and the rotor shrinks to three quarters; at depth 0 the translation
    // vanishes.
    const float e = 0.5f * depth + 0.5f;
    return {{view.translation.x * depth * e, view.translation.y * depth * e},
            {view.rotor.s * e, view.rotor.b * e}};
}

void draw_backdrops(const std::vector<Backdrop> &backdrops, pictor::Canvas &canvas,
                    const view::ViewTransform &view) {
    for (const Backdrop &backdrop : backdrops) {
        if (backdrop.shapes.empty()) {
            continue;
        }
        const view::ViewTransform transform = parallax(view, backdrop.depth);
        for (const Shape &shape : backdrop.shapes) {
            shape.draw(canvas, transform, Tint::neutral());
        }
    }
}

// Ascending under the IEEE 754 total order of 32-bit floats.
bool total_less(float p, float q) {
    // Flipping the lower 31 bits of a negative float gives larger magnitudes smaller integers, so
    // an integer compare orders them: -0.0 becomes -1, just below the 0 of +0.0. NaN gets a place
    // too, which keeps the ordering valid for a sort.
    auto key = [](float v) {
        const auto bits = std::bit_cast<std::int32_t>(v);
        return bits < 0 ? bits ^ INT32_MAX : bits;
    };
    return key(p) < key(q);
}

} // namespace

pictor::path::prepared::PreparedPath Shape::path() const {
    pictor::path::Path path;
    if (!points_.empty()) {
        path.move_to(points_.front());
        for (std::size_t i = 1; i < points_.size(); ++i) {
            path.line_to(points_[i]);
        }
        if (curve_.path.closed) {
            path.close();
        }
    }
    return pictor::path::prepared::PreparedPath(path);
}

void Shape::draw(pictor::Canvas &canvas, const view::ViewTransform &view, const Tint &tint) const {
    if (points_.size() < 2) {
        return;
    }
    const pictor::geometry::Transform2D m = canvas.state().transform;
    // Four corners are mapped, not two, because under a rotation any of them can become an extreme
    // of the box.
    auto corner = [&](float x, float y) {
        const Vector placed = view.apply({x, y});
        const auto mapped = m.transform_point(placed.x, placed.y);
        return std::array<float, 2>{mapped.x, mapped.y};
    };
    const cull::Rect box =
        cull::around({corner(bounds_.min_x, bounds_.min_y), corner(bounds_.max_x, bounds_.min_y),
                      corner(bounds_.max_x, bounds_.max_y), corner(bounds_.min_x, bounds_.max_y)});
    // Half the outline's width lies outside the bounds, so it is scaled and added: width 8 with
    // scales 1.5 and 2 adds 12, for a margin of 14.
    float margin = 2.0f;
    if (outline_) {
        margin = 2.0f + 0.5f * std::fabs(m.average_scale()) * view.scale() * outline_->width;
    }
    const cull::Rect visible = cull::reach(canvas);
    // The overlap test is negated as a whole, so a NaN in any of these values also skips the
    // shape.
    if (!(visible[0] <= box[2] + margin && visible[1] <= box[3] + margin && box[0] - margin <= visible[2] &&
          box[1] - margin <= visible[3])) {
        return;
    }
    // The path depends only on the points and the closed flag, so one copy serves different views
    // and tints.
    if (retained_.empty()) {
        retained_.path = std::make_shared<pictor::path::prepared::PreparedPath>(path());
    }
    pictor::path::prepared::PreparedPath &prepared = *retained_.path;

    canvas.save();
    canvas.set_transform(view.affine());
    if (fill_) {
        canvas.fill_prepared(prepared, fill_paint(*fill_, gradient_span_, tint), pictor::FillRule::NonZero);
    }
    if (outline_) {
        canvas.stroke_prepared(prepared, pictor::paint::Paint::color(tint.apply(outline_->color)),
                               world::round_stroke(outline_->width));
    }
    canvas.restore();
}

void Scenery::draw_sky(pictor::Canvas &canvas, float width, float height) const {
    canvas.save();
    // The rectangle is given in the canvas's untransformed units, so the caller's transform must
    // not apply; restore brings it back.
    canvas.reset_transform();
    pictor::path::Path rect;
    rect.move_to(pictor::path::Point{0.0f, 0.0f});
    rect.line_to(pictor::path::Point{0.0f, height});
    rect.line_to(pictor::path::Point{width, height});
    rect.line_to(pictor::path::Point{width, 0.0f});
    rect.close();
    const auto paint = pictor::paint::Paint::linear_gradient({0.0f, 0.0f}, {0.0f, height},
                                                             pictor::color::Color::from(theme.sky_top),
                                                             pictor::color::Color::from(theme.sky_bottom));
    canvas.fill_path_internal(rect, paint.kind, paint.anti_alias, pictor::FillRule::NonZero);
    canvas.restore();
}

void Scenery::draw_back(pictor::Canvas &canvas, const view::ViewTransform &view) const {
    draw_backdrops(back, canvas, view);
}

void Scenery::draw_front(pictor::Canvas &canvas, const view::ViewTransform &view) const {
    draw_backdrops(front, canvas, view);
}

void Scenery::draw_decor(pictor::Canvas &canvas, const view::ViewTransform &view, std::size_t layer,
                         float depth) const {
    const Tint tint = Tint::depth(depth, theme.sky_bottom);
    const float position = static_cast<float>(layer);
    for (const Decor &item : decor) {
        // Decor at 1.5 matches no whole layer here and is left to draw_gap.
        if (std::fabs(item.layer - position) < epsilon) {
            item.shape.draw(canvas, view, tint);
        }
    }
}

void Scenery::draw_gap(pictor::Canvas &canvas, float layer, const LayerTransform &transform_of,
                       float view_position) const {
    std::vector<float> positions;
    for (const Decor &item : decor) {
        if (layer < item.layer && item.layer < layer + 1.0f) {
            positions.push_back(item.layer);
        }
    }
    // Sorting puts equal layers side by side, as unique needs. Decor at 1.75, 1.25 and 1.25 above
    // layer 1 leaves 1.25 and 1.75; the reverse loop draws 1.75 first, so lower layers paint over
    // higher ones.
    std::stable_sort(positions.begin(), positions.end(), total_less);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) {
        const Tint tint = Tint::depth(*p - view_position, theme.sky_bottom);
        const view::ViewTransform transform = transform_of(*p);
        for (const Decor &item : decor) {
            if (std::fabs(item.layer - *p) < epsilon) {
                item.shape.draw(canvas, transform, tint);
            }
        }
    }
}

} // namespace zoomfray::world::scenery
