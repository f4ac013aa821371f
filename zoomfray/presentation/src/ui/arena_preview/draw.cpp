// Drawing a preview into a card: the sky, the blast zone, the layers from the farthest in, the spawns.
#include <zoomfray/ui/arena_preview.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::ui::arena_preview {

namespace {

using pictor::color::Color;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using world::ground::GroundKind;

// Channels are given as 0 to 255 and divided down to 0 to 1; alpha is already a fraction.
Color byte_color(int r, int g, int b, float alpha) {
    return Color::rgba(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, alpha);
}

// Clamping comes first because converting a float outside the byte's range is undefined. The
// conversion drops the fraction, so callers round beforehand where they need it.
std::uint8_t clamp_byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// A theme colour pulled towards the haze by the layer's mix, its alpha scaled by the layer's alpha.
Color layer_color(tincture::Color c, tincture::Color haze, const LayerLook &look) {
    // A mix of 1 keeps the theme channel and 0 would give pure haze. From 200 towards 100 with a
    // mix of 0.556 gives 155.6, rounded to 156.
    auto channel = [&](std::uint8_t from, std::uint8_t to) {
        return clamp_byte(std::round(float(to) + (float(from) - float(to)) * look.mix));
    };
    // Alpha is cut down, not rounded: 255 at 0.7 is about 178.5 and becomes 178.
    const std::uint8_t a = clamp_byte(std::trunc(float(c.a) * look.alpha));
    return Color::rgba(float(channel(c.r, haze.r)) / 255.0f, float(channel(c.g, haze.g)) / 255.0f,
                       float(channel(c.b, haze.b)) / 255.0f, float(a) / 255.0f);
}

// Round joins and caps keep thick strokes free of spikes at sharp corners and of square ends.
StrokeSettings layer_stroke(float width) {
    StrokeSettings settings(width);
    settings.line_join = pictor::LineJoin::Round;
    settings.start_cap = pictor::LineCap::Round;
    settings.end_cap = pictor::LineCap::Round;
    return settings;
}

} // namespace

// The box to fit is the extent of the points, widened to take in the blast bounds when these are
// shown, so their outline stays inside the card too.
Extent frame_box(const Preview &preview) {
    Extent box = preview.extent;
    if (preview.show_bounds) {
        box.min = {std::min(box.min.x, preview.bounds_min.x), std::min(box.min.y, preview.bounds_min.y)};
        box.max = {std::max(box.max.x, preview.bounds_max.x), std::max(box.max.y, preview.bounds_max.y)};
    }
    return box;
}

// The tighter axis sets the scale, and 0.84 leaves a margin of at least 8 percent on each side.
// The floor of 64 prevents division by zero and extreme enlargement of tiny arenas. A 200 by 100
// card with a 400 by 100 box gives the smaller of 0.42 and 0.84, so 0.42.
float frame_scale(const Preview &preview, const layout::Rect &rect) {
    const Vector size = frame_box(preview).size();
    return std::min(0.84f * rect.w / std::max(size.x, 64.0f), 0.84f * rect.h / std::max(size.y, 64.0f));
}

// Distance counts layers from the spawn layer, and negative means nearer. One step farther gives
// 0.7, 0.7 and about 0.556; one step nearer multiplies the second value by a quarter, to 0.175, so
// near layers do not hide the spawn layer. Three steps away, 1 - 0.9 falls under both floors,
// giving 0.4 and 0.25 before any fade.
LayerLook layer_look(long distance) {
    const long n = distance < 0 ? -distance : distance;
    const float fade = distance < 0 ? std::exp2(2.0f * float(distance)) : 1.0f;
    const float s = 1.0f - 0.3f * float(n);
    return {std::max(s, 0.4f), std::max(s, 0.25f) * fade, 1.0f / (0.8f * float(n) + 1.0f)};
}

void draw(pictor::Canvas &canvas, const layout::Rect &rect, const Preview &preview) {
    const Extent box = frame_box(preview);
    const float k = frame_scale(preview, rect);
    const Vector centre{(box.min.x + box.max.x) / 2.0f, (box.min.y + box.max.y) / 2.0f};
    // Sends the middle of the box to the middle of the card and scales about it, the same on both
    // axes, so shapes keep their proportions.
    auto map = [&](Vector p) {
        return Vector{rect.x + rect.w / 2.0f + (p.x - centre.x) * k,
                      rect.y + rect.h / 2.0f + (p.y - centre.y) * k};
    };

    pictor::path::Path background;
    background.rounded_rect(Vector{rect.x, rect.y}, Vector{rect.w, rect.h}, 8.0f);
    canvas.fill_path(background,
                     Paint::linear_gradient({rect.x, rect.y}, {rect.x, rect.y + rect.h},
                                            Color::from(preview.theme[0]), Color::from(preview.theme[1])));

    if (preview.show_bounds) {
        const Vector a = map(preview.bounds_min);
        const Vector b = map(preview.bounds_max);
        pictor::path::Path zone;
        zone.rounded_rect(a, Vector{b.x - a.x, b.y - a.y}, 0.0f);
        canvas.stroke_path(zone, Paint::color(byte_color(240, 64, 92, 0.6f)), StrokeSettings(1.0f));
    }

    // Line width follows the scale but stays between 1.5 and 3, so lines remain visible in small
    // previews. A scale of 0.42 gives 2.52.
    const float base = std::clamp(6.0f * k, 1.5f, 3.0f);
    const tincture::Color c1 = preview.theme[1];
    // The haze is derived from the second theme colour, and the sums are done in int. Even a full
    // 255 in every channel gives 162, 172 and 202, so the bytes cannot overflow.
    const tincture::Color haze{std::uint8_t((c1.r + 70) / 2), std::uint8_t(c1.g / 2 + 45),
                               std::uint8_t(c1.b / 2 + 75), 255};
    for (const std::size_t layer : draw_order(preview.strokes)) {
        // Both indices are converted to signed values first, since a layer nearer than the spawn
        // layer needs a negative distance.
        const LayerLook look = layer_look(long(layer) - long(preview.spawn_layer));
        const float lw = look.width * base;
        const Color f1 = layer_color(preview.theme[2], haze, look);
        const Color f2 = layer_color(preview.theme[3], haze, look);
        const Color edge = layer_color(preview.theme[5], haze, look);
        // Within a layer the solid shapes are painted first and the other kinds in a second pass,
        // so lines lie on top of the fills whatever their order in the list.
        for (const Stroke &stroke : preview.strokes) {
            if (stroke.layer != layer || stroke.kind != GroundKind::Solid) {
                continue;
            }
            pictor::path::Path body;
            // The infinities give way to the first mapped point, so top and bottom end as the
            // shape's vertical range on the card.
            float top = INFINITY;
            float bottom = -INFINITY;
            for (std::size_t i = 0; i < stroke.points.size(); ++i) {
                const Vector p = map(stroke.points[i]);
                i == 0 ? body.move_to(p) : body.line_to(p);
                top = std::fmin(top, p.y);
                bottom = std::fmax(bottom, p.y);
            }
            body.close();
            // A flat shape would give the gradient two equal ends, so it is made at least one unit
            // tall.
            bottom = std::max(bottom, top + 1.0f);
            canvas.fill_path(body, Paint::linear_gradient({rect.x, top}, {rect.x, bottom}, f1, f2));
            canvas.stroke_path(body, Paint::color(edge), layer_stroke(lw));
        }
        for (const Stroke &stroke : preview.strokes) {
            if (stroke.layer != layer || stroke.kind == GroundKind::Solid) {
                continue;
            }
            pictor::path::Path line;
            for (std::size_t i = 0; i < stroke.points.size(); ++i) {
                const Vector p = map(stroke.points[i]);
                i == 0 ? line.move_to(p) : line.line_to(p);
            }
            const tincture::Color core =
                stroke.kind == GroundKind::Open ? preview.theme[4] : tincture::Color{120, 220, 255, 255};
            // The edge stroke is twice as wide as the core stroke painted over it, leaving a rim
            // of 0.4 lw on each side.
            canvas.stroke_path(line, Paint::color(edge), layer_stroke(1.6f * lw));
            canvas.stroke_path(line, Paint::color(layer_color(core, haze, look)), layer_stroke(0.8f * lw));
        }
    }

    // Dots are 3 to 4.8 units in radius: the thinnest base of 1.5 would give 2.4 and is raised to
    // 3.
    const float radius = std::max(1.6f * base, 3.0f);
    // At most four spawns are marked, each in the player colour of its index.
    for (std::size_t i = 0; i < std::min<std::size_t>(preview.spawns.size(), 4); ++i) {
        pictor::path::Path dot;
        dot.ellipse(map(preview.spawns[i]), Vector{radius, radius});
        canvas.fill_path(dot, Paint::color(theme::to_color(theme::player_color(std::uint32_t(i)))));
        canvas.stroke_path(dot, Paint::color(byte_color(20, 18, 36, 0.8f)), StrokeSettings(1.0f));
    }
}

} // namespace zoomfray::ui::arena_preview
