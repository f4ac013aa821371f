// Pane frames, pane badges and the entrants' tags.
#include <zoomfray/ui/intro/draw.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro::draw {

namespace {

namespace motion = transition::motion;
using pictor::paint::Align;

using layout::epsilon;

// Strokes every pane of a split in the colour `color_of` gives its fighter, lightened by 0.35.
template <typename ColorOf>
void stroke_panes(pictor::Canvas &canvas, Vector size, const shot::Shot &shot, ColorOf color_of) {
    // A shot that is not a split has no panes and so gets no frames.
    const auto *split = std::get_if<shot::Split>(&shot);
    if (split == nullptr) {
        return;
    }
    for (const shot::PaneShot &pane : split->panes) {
        const std::vector<Vector> polygon = pane.pane.polygon(split->center, split->slant, size);
        // Fewer than three points enclose nothing, so there is no outline to stroke.
        if (polygon.size() < 3) {
            continue;
        }
        pictor::path::Path path = screens::kit::polygon(polygon);
        canvas.stroke_path(path, pictor::paint::Paint::color(theme::to_color(palette::lighten(color_of(pane.fighter), 0.35f))),
                           pictor::paint::StrokeSettings(6.0f));
    }
}

} // namespace

void draw_frames(pictor::Canvas &canvas, Vector size, const MatchIntro &intro, const shot::Shot &shot) {
    stroke_panes(canvas, size, shot, [&intro](std::size_t fighter) {
        // A pane may name a fighter beyond the entrant list; amber stands in for the missing
        // colour.
        return fighter < intro.entrants.size() ? intro.entrants[fighter].color : palette::amber;
    });
}

void draw_pane_frames(pictor::Canvas &canvas, Vector size, const shot::Shot &shot) {
    // The four player colours repeat, so fighter 4 shares the colour of fighter 0.
    stroke_panes(canvas, size, shot,
                 [](std::size_t fighter) { return theme::player_color(std::uint32_t(fighter % 4)); });
}

// Picks the highest corner, y growing downward, and the leftmost of several at exactly the same
// height. The result therefore does not depend on the corner the polygon starts from. An empty
// polygon gives the origin.
Vector pane_badge_position(std::span<const Vector> polygon) {
    if (polygon.empty()) {
        return {0, 0};
    }
    Vector top = polygon.front();
    for (const Vector p : polygon.subspan(1)) {
        if (p.y < top.y || (p.y == top.y && p.x < top.x)) {
            top = p;
        }
    }
    return top;
}

void draw_pane_badges(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const shot::Shot &shot) {
    const auto *split = std::get_if<shot::Split>(&shot);
    if (split == nullptr) {
        return;
    }
    // Sized like the rest of the interface: up with a view larger than its own.
    const float u = ui::layout::ui_scale(size);
    for (const shot::PaneShot &pane : split->panes) {
        const std::vector<Vector> polygon = pane.pane.polygon(split->center, split->slant, size);
        if (polygon.empty()) {
            continue;
        }
        const Vector t = pane_badge_position(polygon);
        const Vector d = layout::centroid(polygon) - t;
        // The epsilon keeps the division below defined when the corner and the centroid coincide.
        // At scale 1 a distance of 60 puts the badge 30 in, and one of 300 puts it 48 in.
        const float length = std::max(std::hypot(d.x, d.y), epsilon);
        // Half way to the middle on a small pane, 48 px in on a large one.
        const Vector b = t + d / length * std::min(length / 2.0f, 48.0f * u);
        // The ink disc is 3 units wider than the coloured one over it, which leaves a dark rim.
        motion::fill_circle(canvas, b, 19.0f * u, palette::ink);
        motion::fill_circle(canvas, b, 16.0f * u, theme::player_color(std::uint32_t(pane.fighter % 4)));
        text(canvas, fonts.extra_bold, b, std::to_string(pane.fighter + 1), 20.8f * u, palette::ink,
             Align::Center);
    }
}

// Projects each world point through the camera that shows it and returns screen positions in the
// order of the points. With scale 500 and radius 250 a world unit is 2 px, so without roll a point
// 30 right of the view's centre lands 60 px right of the anchor.
std::vector<Vector> tag_positions(const shot::Shot &shot, Vector size, float scale,
                                  std::span<const Vector> points, float height) {
    const Vector centre{size.x / 2.0f, size.y / 2.0f};
    std::vector<Vector> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vector anchor = centre;
        shot::CameraShot view;
        if (const auto *single = std::get_if<shot::Single>(&shot)) {
            view = single->shot;
        } else {
            const auto &split = std::get<shot::Split>(shot);
            view = split.base;
            // A fighter with a pane of its own uses that pane's camera and anchor. One without
            // keeps the split's base camera around the window's centre.
            const auto own = std::ranges::find(split.panes, i, &shot::PaneShot::fighter);
            if (own != split.panes.end()) {
                anchor = own->anchor;
                view = own->shot;
            }
        }
        const Vector p = points[i] - view.center;
        const float r = std::max(view.radius, epsilon);
        const float c = std::cos(view.roll);
        const float s = std::sin(view.roll);
        // The lift above the point is subtracted after the roll is applied, so the tag sits
        // straight above on the screen however the camera is tilted. A height of 50 lifts it 63.5
        // world units.
        out.push_back({anchor.x + scale * (p.x * c - p.y * s) / r,
                       anchor.y + scale * (p.x * s + p.y * c) / r - scale * (1.15f * height + 6.0f) / r});
    }
    return out;
}

void draw_tags(pictor::Canvas &canvas, const Fonts &fonts, const MatchIntro &intro,
               std::span<const Vector> points, float time) {
    const std::size_t count = std::min(intro.entrants.size(), points.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Each tag starts 0.06 s after the one before it, so the third begins at 0.12 s.
        const float s = motion::back_out((time - 0.06f * float(i)) / 0.18f);
        // Written as a negation so that NaN is skipped along with tags that have not started.
        if (!(s > 0.0f)) {
            continue;
        }
        const Entrant &entrant = intro.entrants[i];
        canvas.save();
        canvas.translate(points[i].x, points[i].y);
        canvas.scale(s, s);
        const theme::Packed plate = theme::with_alpha_byte(palette::paper, 242);
        // Reaches 4 units beyond the coloured quad drawn next, which leaves a paper border. The
        // coordinates are relative to the tag's own point.
        motion::fill_polygon(canvas,
                             std::array<Vector, 4>{Vector{-126.8f, -26}, {153.2f, -26}, {126.8f, 26}, {-153.2f, 26}},
                             plate);
        motion::fill_polygon(canvas,
                             std::array<Vector, 4>{Vector{-122.8f, -22}, {149.2f, -22}, {122.8f, 22}, {-149.2f, 22}},
                             theme::with_alpha_byte(palette::darken(entrant.color, 0.2f), 255));
        // The skew is for the lettering alone; the pointer below must be drawn after this restore
        // to stay upright.
        canvas.save();
        canvas.skew_x(-0.22f);
        text(canvas, fonts.extra_bold, {0, 0}, entrant.tag, 27.28f, palette::paper, Align::Center);
        canvas.restore();
        motion::fill_polygon(canvas, std::array<Vector, 3>{Vector{-10, 26}, {10, 26}, {0, 40}}, plate);
        canvas.restore();
    }
}

// Returns a moved copy and leaves the source alone. The card relies on this: it slides the copy
// and later outlines the pane at its place of rest.
std::vector<Vector> shifted(std::span<const Vector> points, float dx, float dy) {
    std::vector<Vector> out;
    out.reserve(points.size());
    for (const Vector p : points) {
        out.push_back({p.x + dx, p.y + dy});
    }
    return out;
}

} // namespace zoomfray::ui::intro::draw
