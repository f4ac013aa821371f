/*
 * Draws the menus' shared pieces: slanted panels, banners, plates, badges, streaks and bars.
 * Shapes are computed first, by functions that need no canvas (quad, stat_fill, speed_overflow,
 * streak), and then filled or stroked through small local helpers. Animation depends on the time
 * in Frame alone, so nothing is remembered between frames. Within each piece the order of drawing
 * matters, as later layers cover earlier ones.
 */
#include <zoomfray/ui/kit.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/ui/speed.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens::kit {

namespace {

using pictor::paint::Paint;
using theme::pack;

constexpr theme::Packed plain_accent = pack(80, 74, 144);
constexpr theme::Packed plain_edge = pack(80, 74, 144, 140);
constexpr theme::Packed top_light = pack(242, 240, 255, 45);
constexpr theme::Packed bar_track = pack(96, 92, 128);

void fill_quad(pictor::Canvas &canvas, const Quad &q, const Paint &paint) {
    pictor::path::Path path = polygon(q);
    canvas.fill_path(path, paint);
}

void fill_quad(pictor::Canvas &canvas, const Quad &q, theme::Packed color) {
    fill_quad(canvas, q, Paint::color(theme::to_color(color)));
}

// Every stroke of the kit: miter joins, miter limit 10, butt caps.
void stroke_closed(pictor::Canvas &canvas, const Quad &q, theme::Packed color, float width) {
    pictor::path::Path path = polygon(q);
    canvas.stroke_path(path, Paint::color(theme::to_color(color)), pictor::paint::StrokeSettings(width));
}

void fill_rect(pictor::Canvas &canvas, float left, float top, float right, float bottom, const Paint &paint) {
    pictor::path::Path path;
    path.rounded_rect({left, top}, {right - left, bottom - top}, 0.0f);
    canvas.fill_path(path, paint);
}

// A quad x..x + w, y..y + h with its own slant.
Quad bar(float x, float y, float w, float h, float s) {
    return quad({x, y, w, h}, s);
}

// The leaning text of banners and plates: the shadow `offset` down and right, then the text.
void leaning_text(pictor::Canvas &canvas, const Frame &frame, Vector at, float offset, std::string_view text,
                  const TextStyle &style) {
    canvas.save();
    // Moving the origin to `at` before the skew keeps that point fixed, so the text leans about
    // its own anchor.
    canvas.translate(at.x, at.y);
    canvas.skew_x(ink::lean);
    TextStyle shadow = style;
    shadow.color = ink::shadow;
    frame.text(canvas, {offset, offset}, text, shadow);
    frame.text(canvas, {0.0f, 0.0f}, text, style);
    canvas.restore();
}

// NaN fails the comparison and becomes 0, so a bad fraction draws as empty.
float clamp_unit(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

} // namespace

// The lean follows the height, up to 24, and is held to a quarter of the width so that narrow
// shapes keep a top and bottom edge. A 200 × 40 rect gets 8.8; a 20 × 40 one gets 5.
float slant(float w, float h) {
    return std::min({0.22f * h, 24.0f, 0.25f * w});
}

// Corners run top left, top right, bottom right, bottom left. The top left moves right and the
// bottom right moves left by s, so for s between 0 and w the shape stays inside the rect.
Quad quad(Rect r, float s) {
    return {Vector{r.x + s, r.y}, Vector{r.x + r.w, r.y}, Vector{r.x + r.w - s, r.y + r.h},
            Vector{r.x, r.y + r.h}};
}

Quad slanted_quad(Rect rect) {
    return quad(rect, slant(rect.w, rect.h));
}

// Swings between 0.25 and 0.60 of full alpha, about 63 to 153, with a period of 2π / 5 in time
// units.
std::uint8_t glow_alpha(float time) {
    const float a = 0.25f + 0.35f * (0.5f + 0.5f * std::sin(5.0f * time));
    return tallyn::saturating_cast<std::uint8_t>(clamp_unit(a) * 255.0f);
}

// The slant is taken from the filled width, not the whole bar, so short fills keep their shape: 5%
// of a 200 × 20 bar is 10 wide with a slant of 2.5. Fills of 1 pixel or less give nothing.
std::optional<Quad> stat_fill(Rect r, float fraction) {
    const float fw = clamp_unit(fraction) * r.w;
    if (!(fw > 1.0f)) {
        return std::nullopt;
    }
    const float t = slant(fw, r.h);
    return Quad{Vector{r.x + t, r.y}, Vector{r.x + fw, r.y}, Vector{r.x + fw - t, r.y + r.h},
                Vector{r.x, r.y + r.h}};
}

// The part of a speed bar beyond its full length, or nothing while the reach is 1 or less. A 200 ×
// 20 bar with a reach of 1.25 gets a piece 54.4 wide that starts at 195.6 and ends at 250.
std::optional<Quad> speed_overflow(Rect r, float value) {
    const float g = speed::reach(value);
    if (!(g > 1.0f)) {
        return std::nullopt;
    }
    const float s0 = std::min(0.22f * r.h, 24.0f);
    const float s = std::min(s0, 0.25f * r.w);
    // The extra s makes up for starting s before the bar's end, so the piece's left side can lie
    // along the bar's slanted right side.
    const float ow = (g - 1.0f) * r.w + s;
    return bar(r.x + r.w - s, r.y, ow, r.h, std::min(s0, 0.25f * ow));
}

// Computes one streak from its index and the time. It enters at the right edge, moves left and
// wraps round after leaving on the left; while it has no visible width the result is empty.
std::optional<Streak> streak(Rect r, std::uint32_t index, std::uint32_t count, float time,
                             std::uint8_t color_alpha) {
    // Also covers a count of 0, so the division by count further down is never reached with it.
    if (index >= count) {
        return std::nullopt;
    }
    // A hash of the index gives a fraction from 0 up to 1. It does not depend on time, so a streak
    // keeps its length, speed and thickness from frame to frame.
    const float wave = std::sin(12.9898f * float(index)) * 43758.547f;
    const float rnd = std::fabs(wave - std::trunc(wave));
    const float len = (0.35f * rnd + 0.15f) * r.w;
    const float top = r.y + (float(index) + 0.5f) / float(count) * r.h;
    const float thickness = 2.0f * rnd + 1.0f;
    // The cycle is the rect's width plus the streak's length, so it is fully out of sight before
    // it starts again. The rnd * r.w term spreads the starting positions.
    const float m = std::fmod(time * (0.6f * rnd + 0.4f) * r.w + rnd * r.w, r.w + len);
    const float l0 = r.x + r.w - m;
    const float r0 = l0 + len;
    Streak s;
    s.left = std::max(l0, r.x);
    s.right = std::min(r0, r.x + r.w);
    s.top = top;
    s.bottom = top + thickness;
    // The gradient ends stay unclipped, so the fade does not squash when the streak is cut at the
    // rect's edge.
    s.from_x = l0;
    s.to_x = r0;
    // The share of the colour's alpha lies between 0.08 and 0.26, so at 255 the streak stays below
    // 67.
    const float q = std::min(1.0f, 0.18f * rnd + 0.08f) * float(color_alpha);
    s.alpha = tallyn::saturating_cast<std::uint8_t>(std::clamp(q, 0.0f, 255.0f));
    if (!(s.right > s.left)) {
        return std::nullopt;
    }
    return s;
}

pictor::path::Path polygon(std::span<const Vector> points) {
    pictor::path::Path path;
    // front() and subspan(1) need at least one point.
    if (points.empty()) {
        return path;
    }
    path.move_to(points.front());
    for (const Vector &p : points.subspan(1)) {
        path.line_to(p);
    }
    path.close();
    return path;
}

void fill_polygon(pictor::Canvas &canvas, std::span<const Vector> points, pictor::color::Color color) {
    if (points.empty()) {
        return;
    }
    pictor::path::Path path = polygon(points);
    canvas.fill_path(path, Paint::color(color));
}

// Built from back to front: offset shadow, gradient body, left strip, light line along the top,
// then the outline.
void slanted_panel(pictor::Canvas &canvas, const Frame &frame, Rect r, Accent accent) {
    const float s = slant(r.w, r.h);
    const bool selected = accent.kind == Accent::Kind::Selected;
    fill_quad(canvas, quad({r.x + 6.0f, r.y + 5.0f, r.w, r.h}, s), ink::shadow);
    const theme::Packed top = selected ? pack(72, 52, 106, 250) : pack(44, 38, 80, 242);
    const theme::Packed bottom = selected ? pack(46, 38, 74, 250) : pack(30, 28, 54, 246);
    fill_quad(
        canvas, quad(r, s),
        Paint::linear_gradient({r.x, r.y}, {r.x, r.y + r.h}, theme::to_color(top), theme::to_color(bottom)));
    // Selection wins over a custom accent colour.
    const theme::Packed strip = selected                              ? ink::orange
                                : accent.kind == Accent::Kind::Custom ? accent.color
                                                                      : plain_accent;
    // The strip follows the panel's left side: 6 wide, with the same slant s at the top.
    fill_quad(canvas,
              Quad{Vector{r.x + s, r.y}, Vector{r.x + s + 6.0f, r.y}, Vector{r.x + 6.0f, r.y + r.h},
                   Vector{r.x, r.y + r.h}},
              strip);
    pictor::path::Path light;
    light.move_to({r.x + s + 6.0f, r.y + 1.0f});
    light.line_to({r.x + r.w - 1.0f, r.y + 1.0f});
    canvas.stroke_path(light, Paint::color(theme::to_color(top_light)), pictor::paint::StrokeSettings(1.5f));
    if (selected) {
        // The pulsing gold outline lies 3 pixels outside the panel and is drawn before the orange
        // one on the edge itself.
        stroke_closed(canvas, slanted_quad({r.x - 3.0f, r.y - 3.0f, r.w + 6.0f, r.h + 6.0f}),
                      theme::with_alpha_byte(ink::gold, glow_alpha(frame.time)), 3.0f);
        stroke_closed(canvas, quad(r, s), ink::orange, 2.0f);
    } else {
        stroke_closed(canvas, quad(r, s), plain_edge, 1.0f);
    }
}

void slanted_outline(pictor::Canvas &canvas, Rect rect, theme::Packed color, float line_width) {
    stroke_closed(canvas, slanted_quad(rect), color, line_width);
}

// The main bar is the text's width plus 80, centred in the frame, with two shorter and fainter
// bars trailing on its right. For a text 200 wide they measure 280, 50.4 and 22.4.
void title_banner(pictor::Canvas &canvas, const Frame &frame, std::string_view text, float y) {
    const TextStyle style{44.0f, ink::gold, pictor::paint::Align::Center, Face::ExtraBold};
    const float e = frame.measure(canvas, text, style) + 80.0f;
    const float w = frame.width;
    const float g = y + 14.08f;
    constexpr float h = 18.48f;
    constexpr float most = 4.0656f; // 0.22 h
    // Each bar limits its slant to a quarter of its own width, which matters for the short
    // trailing ones.
    const auto bar_of = [&](float x, float width) {
        return bar(x, g, width, h, std::min(width * 0.25f, most));
    };
    fill_quad(canvas, bar_of(w / 2 - e / 2, e), ink::orange);
    const float second = w / 2 + e / 2 + 10.0f;
    fill_quad(canvas, bar_of(second, 0.18f * e), theme::with_alpha_byte(ink::orange, 127));
    fill_quad(canvas, bar_of(second + 0.18f * e + 8.0f, 0.08f * e), theme::with_alpha_byte(ink::orange, 63));
    leaning_text(canvas, frame, {w / 2, y}, 2.64f, text, style);
}

void name_plate(pictor::Canvas &canvas, const Frame &frame, Rect r, theme::Packed color,
                std::string_view text) {
    const float s = slant(r.w, r.h);
    fill_quad(canvas, quad(r, s), color);
    // The dark line along the bottom stops s short of the right side, because the plate's bottom
    // edge ends there.
    fill_rect(canvas, r.x, r.y + r.h - 3.0f, r.x + r.w - s, r.y + r.h,
              Paint::color(theme::to_color(pack(8, 6, 18, 104))));
    // A name longer than the plate shrinks to it (8 px in from each end).
    const TextStyle style = frame.fit(canvas, text, {18.0f, ink::paper, pictor::paint::Align::Center, Face::ExtraBold},
                                      r.w - s - 16.0f);
    leaning_text(canvas, frame, {r.x + r.w / 2, r.y + r.h / 2}, 1.08f, text, style);
}

// at.x is the left end and at.y the vertical middle: the 20.7 high quad starts 10.35 above it. The
// returned width, text plus 9 on each side, lets the caller place what comes next.
float badge(pictor::Canvas &canvas, const Frame &frame, Vector at, std::string_view text,
            theme::Packed color) {
    const TextStyle style{14.4f, pack(20, 18, 36), pictor::paint::Align::Left, Face::ExtraBold};
    const float bw = frame.measure(canvas, text, style) + 18.0f;
    fill_quad(canvas, bar(at.x, at.y - 10.35f, bw, 20.7f, std::min(bw * 0.25f, 4.554f)), color);
    frame.text(canvas, {at.x + 9.0f, at.y + 1.0f}, text, style);
    return bw;
}

void streaks(pictor::Canvas &canvas, const Frame &frame, Rect rect, std::uint32_t count,
             theme::Packed color) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto s = streak(rect, i, count, frame.time, theme::alpha(color));
        if (!s) {
            continue;
        }
        // The rectangle is clipped while the gradient uses the full streak, going from transparent
        // on the left to the streak's alpha on the right.
        fill_rect(canvas, s->left, s->top, s->right, s->bottom,
                  Paint::linear_gradient({s->from_x, s->top}, {s->to_x, s->top},
                                         theme::to_color(theme::with_alpha_byte(color, 0)),
                                         theme::to_color(theme::with_alpha_byte(color, s->alpha))));
    }
}

void stat_bar(pictor::Canvas &canvas, Rect rect, float fraction, theme::Packed color) {
    fill_quad(canvas, slanted_quad(rect), bar_track);
    if (const auto fill = stat_fill(rect, fraction)) {
        fill_quad(canvas, *fill, color);
    }
}

// The ordinary fill stops at the full bar, and the gold piece shows what goes past it. The end
// mark is drawn last so the gold cannot hide it; it reaches 3 pixels beyond the bar above and
// below.
void speed_bar(pictor::Canvas &canvas, Rect r, float value, theme::Packed color) {
    stat_bar(canvas, r, value, color);
    if (const auto overflow = speed_overflow(r, value)) {
        fill_quad(canvas, *overflow, ink::gold);
    }
    fill_rect(canvas, r.x + r.w - 2.0f, r.y - 3.0f, r.x + r.w, r.y + r.h + 3.0f,
              Paint::color(theme::to_color(ink::paper)));
}

} // namespace zoomfray::ui::screens::kit
