// The versus card: one slanted panel per entrant sliding in toward the centre, with stripes, streaks,
// a portrait and a name plate, and the "VS" emblem slamming in between them.
#include <zoomfray/ui/intro/draw.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <pictor_forms/render.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro::draw {

namespace {

namespace motion = transition::motion;
using pictor::paint::Align;
using motion::hash_unit;

using layout::epsilon;
using layout::slant;
// Equal to the lean in text.cpp and the skew in draw_tags. These are separate constants, so change
// all three together to keep the intro's lettering at one slant.
constexpr float lean = -0.22f;

// The timing of the card at one clock.
struct Timing {
    float o = 0.0f;    // the intro clock
    float g = 0.0f;    // how far the panels have slid in, 0 to 1
    float w = 0.0f;    // the plates' and portraits' pop, overshooting 1
    float far = 0.0f;  // how far out the panels start
};

struct Box {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    Vector centre() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
};

// Starts from an inverted, infinite box so that the first point sets all four sides. Without
// points the infinities remain, which is what portrait tests for before it draws.
Box box_of(std::span<const Vector> points) {
    Box b{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const Vector p : points) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

// The shoelace sum gives twice the signed area, so a 4 by 3 rectangle sums to 24 and returns 12.
// The absolute value makes the winding irrelevant, and fewer than three points give 0.
float area_of(std::span<const Vector> points) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector a = points[i];
        const Vector b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0f;
}

void fill(pictor::Canvas &canvas, std::span<const Vector> points, theme::Packed color) {
    motion::fill_polygon(canvas, points, color);
}

// The quad clipped to the panel, filled when anything of it is left.
void fill_clipped(pictor::Canvas &canvas, const std::array<Vector, 4> &quad, std::span<const Vector> panel,
                  theme::Packed color) {
    const std::vector<Vector> piece = layout::clip_convex(quad, panel);
    // Fewer than three points enclose no area, which is how a quad wholly outside the panel drops
    // out.
    if (piece.size() > 2) {
        fill(canvas, piece, color);
    }
}

void leaning_text(pictor::Canvas &canvas, pictor::text::FontId font, Vector at, std::string_view words,
                  float size, theme::Packed color, Align align) {
    canvas.save();
    // The origin moves to the text before the skew. Skewing about the canvas origin instead would
    // push the text sideways in proportion to its height on the screen.
    canvas.translate(at.x, at.y);
    canvas.skew_x(lean);
    text(canvas, font, {0, 0}, words, size, color, align);
    canvas.restore();
}

// Five bands along the slant across the panel.
void stripes(pictor::Canvas &canvas, std::size_t i, std::span<const Vector> panel, const Box &box,
             theme::Packed color, float g) {
    const float wb = box.width();
    // The half length is taken from the larger side so that the bands run past the panel at both
    // ends and the clipping alone decides where they stop.
    const float ez = std::max(wb, box.height());
    const Vector b = box.centre();
    const theme::Packed tint = palette::faded(color, 0.22f * g);
    for (std::uint32_t j = 0; j < 5; ++j) {
        // Band centres lie 0.22 of the width apart around the middle: in a box 1000 wide they sit
        // at -440, -220, 0, 220 and 440 from it.
        const float x = b.x + (float(j) - 2.0f) * 0.22f * wb;
        // Half the band's thickness. It is seeded by panel and band alone, not by the clock, so a
        // band keeps its thickness from frame to frame.
        const float e = (0.035f + 0.02f * hash_unit(std::uint32_t(i) * 0x85EBCA6Bu + j * 0x9E3779B9u)) * wb;
        // The two factors form a unit vector, so a band reaches ez to either side of its centre,
        // with the upper end shifted right and the lower end left.
        const float dx = 0.21822962f * ez;
        const float dy = 0.97589743f * ez;
        fill_clipped(canvas,
                     {Vector{x + dx - e, b.y - dy}, {x + dx + e, b.y - dy}, {x - dx + e, b.y + dy},
                      {x - dx - e, b.y + dy}},
                     panel, tint);
    }
}

// Eighteen thin streaks drifting up and to the right through the panel, wrapping around.
void streaks(pictor::Canvas &canvas, std::size_t i, std::span<const Vector> panel, const Box &box,
             theme::Packed color, float o) {
    // The box's diagonal is the unit for streak length and travel, since no part of the panel lies
    // further than half of it from the centre.
    const float d = std::hypot(box.width(), box.height());
    const Vector b = box.centre();
    const theme::Packed light = palette::faded(palette::lighten(color, 0.5f), 0.35f);
    // The direction of drift and its perpendicular, both of unit length to within a thousandth.
    // The position of a below spells out the same numbers.
    constexpr Vector along{0.94f, -0.34f};
    constexpr Vector across{0.34f, 0.94f};
    for (std::uint32_t m = 0; m < 18; ++m) {
        // One seed for each panel and streak. The differing offsets below draw separate values
        // from it for sideways place, length, thickness, speed and starting phase.
        const std::uint32_t s = 0x2A010EB8u + std::uint32_t(i) * 0x85EBCA6Bu + m * 0x9E3779B9u;
        const float v = hash_unit(s - 0x2A010EB8u) - 0.5f;
        const float length = (0.12f + 0.3f * hash_unit(s + 0x4754FB18u)) * d;
        const float t = 1.5f + 2.5f * hash_unit(s - 0x4754FB18u);
        // Counts passes through the panel: the clock times a speed of the streak's own, plus a
        // starting phase that keeps the streaks from moving in step.
        const float q = (0.9f + 1.4f * hash_unit(s - 0x715609D0u)) * o + hash_unit(s);
        // The fraction of q sweeps r from -(d / 2 + length) to the same distance beyond the
        // centre. With length 0.2 d that is -0.7 d to 0.7 d, so the streak lies outside the box at
        // both ends and its jump back is not seen.
        const float r = (2.0f * length + d) * (q - std::floor(q) - 0.5f);
        const Vector a{b.x + 0.94f * r + 0.34f * 0.9f * d * v, b.y - 0.34f * r + 0.94f * 0.9f * d * v};
        const Vector e = a + along * length;
        fill_clipped(canvas, {a - across * t, e - across * t, e + across * t, a + across * t}, panel, light);
    }
}

// The fighter at rest, standing on the anchor height; nothing when its points have no finite box.
void portrait(pictor::Canvas &canvas, const vellum::Shapes &shapes, std::size_t i, std::size_t panels,
              Vector centre, float anchor_y, float hq, float ho, const Timing &time) {
    const std::vector<Vector> points = shapes.base_points();
    const Box box = box_of(points);
    if (!std::isfinite(box.left) || !std::isfinite(box.top) || !std::isfinite(box.right) ||
        !std::isfinite(box.bottom)) {
        return;
    }
    // Stays between 0 and 0.008 of hq, so the figure lifts off the anchor and never sinks below
    // it. Adding i puts neighbouring portraits out of step.
    const float bob = (0.5f + 0.5f * std::sin(float(i) + 3.0f * time.o)) * 0.008f * hq;
    const float f = panels <= 2 ? 0.7f : 0.6f;
    // Scales the figure to a fixed share of hq: with two panels and hq at 800 it becomes 560 tall.
    // The epsilon keeps a flat shape from dividing by zero.
    const float s = f * hq / std::max(box.height(), epsilon);
    canvas.save();
    // The portrait is fully opaque once w reaches about 0.71. The clamp is needed because w
    // overshoots 1.
    canvas.set_global_alpha(std::clamp(1.4f * time.w, 0.0f, 1.0f));
    canvas.save();
    // The box's bottom on the anchor: documents stand on their origin, so their points lie above it.
    canvas.translate(centre.x + 0.35f * ho - s * (box.left + box.right) / 2.0f, anchor_y - bob - s * box.bottom);
    canvas.scale(s, s);
    pictor_forms::render::render_with(canvas, shapes, points, {}, {});
    canvas.restore();
    canvas.restore();
}

void plate(pictor::Canvas &canvas, const Fonts &fonts, const Entrant &entrant, const Box &box, Vector centre,
           float anchor_y, float hq, float hs, float ho, float window_width, float w) {
    // The plate follows 0.2 of the offset ho where the portrait follows 0.35, so the two travel at
    // different speeds. The offset is 0 at w = 1 and changes sign while w overshoots.
    const float lt = centre.x + 0.2f * ho;
    // The narrower of two limits wins, one from the panel and one from the window, so a lone wide
    // panel does not get a plate across its whole width.
    const float lu = std::min(0.78f * hs, 0.42f * window_width);
    const float lv = lu / 2.0f;
    // The plate's height, on which its lettering and slant also depend. An hq of 400 gives 60, and
    // the clamp keeps small and large panels between 40 and 96.
    const float lx = std::clamp(0.15f * hq, 40.0f, 96.0f);
    // Puts the plate's top edge 0.15 of its height below the anchor the portrait stands on.
    const float ly = anchor_y + 0.65f * lx;
    const float a = 0.28f * lx;
    // The top edge moves right by a and the bottom edge left by a, so x and y remain the centre of
    // the slanted quad.
    const auto quad = [&](float x, float y, float half, float half_height) {
        return std::array<Vector, 4>{Vector{x - half + a, y - half_height}, {x + half + a, y - half_height},
                                     {x + half - a, y + half_height}, {x - half - a, y + half_height}};
    };
    // The shadow is drawn first, 8 down and to the right, so that the plate covers all but its
    // edge.
    fill(canvas, quad(lt + 8.0f, ly + 8.0f, lv, lx / 2.0f), palette::faded(palette::ink, 0.7f * w));
    fill(canvas, quad(lt, ly, lv, lx / 2.0f), palette::faded(palette::darken(entrant.color, 0.12f), w));
    const float strip = (lu - 0.1f * lx) / 2.0f;
    fill(canvas, quad(lt, ly + lx / 2.0f - 4.0f, strip, 4.0f), palette::faded(palette::paper, 0.9f * w));
    leaning_text(canvas, fonts.extra_bold, {lt, ly - 0.1f * lx}, entrant.tag, 0.5f * lx,
                 palette::faded(palette::paper, w), Align::Center);
    leaning_text(canvas, fonts.extra_bold, {lt, ly - 0.86f * lx}, entrant.name, 0.3f * lx,
                 palette::faded(palette::lighten(entrant.color, 0.55f), w), Align::Center);
    // Teams are stored from zero and shown from one, so team 0 reads "TEAM 1". Entrants without a
    // team get no label.
    if (entrant.team) {
        leaning_text(canvas, fonts.extra_bold, {box.left + 28.0f, box.top + 36.0f},
                     fmt::format("TEAM {}", int(*entrant.team) + 1), 0.34f * lx,
                     palette::faded(palette::paper, 0.9f * w), Align::Left);
    }
}

// Paints one entrant from back to front: solid fill, stripes, faint name, streaks, portrait,
// plate. Positions come from the shifted polygon, so the contents slide with the panel. The g of
// the timing drives the slide, and its w brings in the portrait and plate.
void panel(pictor::Canvas &canvas, const Fonts &fonts, Vector size, std::size_t i, std::size_t panels,
           const Entrant &entrant, const vellum::Shapes *shapes, std::span<const Vector> place,
           const Timing &time) {
    const Vector window_centre{size.x / 2.0f, size.y / 2.0f};
    const Vector c0 = layout::centroid(place);
    const Vector off = c0 - window_centre;
    const float distance = std::hypot(off.x, off.y);
    // Panels come in from the side of the window they belong to. One centred on the window, as a
    // lone pane may be, has no such side: it drops in from above, and its zero dir.x leaves the
    // portrait and plate without sideways motion.
    const Vector dir = distance < 1.0f ? Vector{0.0f, -1.0f} : off / distance;
    // On a 1920 by 1080 window far is 2208, so at g = 0.5 the panel is still 1104 out. At g = 1 it
    // is in place.
    const float slide = (1.0f - time.g) * time.far;
    const std::vector<Vector> s = shifted(place, dir.x * slide, dir.y * slide);
    const theme::Packed color = entrant.color;
    fill(canvas, s, theme::with_alpha_byte(palette::darken(color, 0.32f), 255));

    const Box box = box_of(s);
    stripes(canvas, i, s, box, color, time.g);

    // The big faint name, sliding in from the upper left.
    const float k = 1.0f - time.g;
    const Vector b = box.centre();
    canvas.save();
    canvas.translate(b.x, b.y - 0.08f * box.height());
    canvas.rotate(-0.12f);
    // The offset is applied in the rotated frame and shrinks to nothing as g reaches 1.
    leaning_text(canvas, fonts.extra_bold, {-200.0f * k, -200.0f * k}, entrant.name,
                 std::min(0.3f * box.height(), 0.22f * box.width()),
                 palette::faded(palette::lighten(color, 0.15f), 0.2f), Align::Center);
    canvas.restore();

    streaks(canvas, i, s, box, color, time.o);

    const Vector centre = layout::centroid(s);
    const float area = area_of(s);
    // Area over box width is the panel's mean height, and hs below is its mean width. A slanted
    // panel 500 wide and 800 high in a box 700 wide gives about 571 and 500, where the box alone
    // would overstate the room.
    const float hq = area / std::max(box.width(), 1.0f);
    const float hs = area / std::max(box.height(), 1.0f);
    const float anchor_y = centre.y + 0.27f * hq;
    const float ho = dir.x * (1.0f - time.w) * time.far;
    // A missing portrait leaves out only the figure; the plate is still drawn.
    if (shapes != nullptr) {
        portrait(canvas, *shapes, i, panels, centre, anchor_y, hq, ho, time);
    }
    plate(canvas, fonts, entrant, box, centre, anchor_y, hq, hs, ho, size.x, time.w);
}

void emblem(pictor::Canvas &canvas, const Fonts &fonts, Vector size, float o) {
    const Vector c{size.x / 2.0f, size.y / 2.0f};
    // The shock ring starts at the slam and runs for 0.45 s, growing from 0.1 of the window's
    // height to all of it while it thins and fades.
    const float u = motion::ease_out((o - MatchIntro::slam_at) / 0.45f);
    if (u > 0.0f && u < 1.0f) {
        pictor::path::Path ring;
        ring.ellipse({c.x, c.y}, {(0.1f + 0.9f * u) * size.y, (0.1f + 0.9f * u) * size.y});
        canvas.stroke_path(ring, pictor::paint::Paint::color(theme::to_color(palette::faded(palette::gold, 0.9f * (1.0f - u)))),
                           pictor::paint::StrokeSettings(14.0f * (1.0f - u) + 2.0f));
    }
    // Starts 0.16 s before the slam beat so that the emblem reaches its full size just as the beat
    // falls.
    const float b = motion::back_out((o - (MatchIntro::slam_at - 0.16f)) / 0.16f);
    // Shrinks from 3.2 to 1. The overshoot of b takes it below that for a moment: b = 1.1 gives
    // 0.78.
    const float z = 3.2f - 2.2f * b;
    const float text_size = 0.34f * size.y;
    // The disc is drawn outside the scaled transform, so its radius is multiplied by z here to
    // keep pace with the letters.
    motion::fill_circle(canvas, c, 0.62f * text_size * z, palette::faded(palette::ink, 0.96f * b));
    canvas.save();
    canvas.translate(c.x, c.y);
    canvas.scale(z, z);
    outlined_text(canvas, fonts.extra_bold, "VS", text_size, palette::faded(palette::gold, 2.0f * b),
                  palette::faded(palette::ink, 2.0f * b));
    canvas.restore();
}

} // namespace

// Comparing with exact zero works because MatchIntro::overlay multiplies both shake parts by an
// amplitude that is exactly 0 outside its decays.
bool card_covers_window(const IntroOverlay &overlay) {
    // The card's first fill is opaque ink over the whole window, moved only by the shake.
    return overlay.card && overlay.shake.x == 0.0f && overlay.shake.y == 0.0f;
}

void draw_card(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const MatchIntro &intro,
               Portraits portraits, const IntroOverlay &overlay, float clock) {
    const float o = std::isfinite(clock) ? clock : 0.0f;
    // Without entrants one pane is still requested. The count of shown panels is then 0, so only
    // the backdrop and that pane's absence of contents remain.
    const std::size_t count = intro.entrants.empty() ? 1 : std::min(intro.entrants.size(), MatchIntro::max_entrants);
    // The panels slide in over the first 0.3 s, while portraits and plates pop from 0.06 s to 0.48
    // s.
    const Timing time{o, motion::expo_out(o / 0.3f), motion::back_out((o - 0.06f) / 0.42f),
                      1.15f * std::max(size.x, size.y)};
    const Vector centre{size.x / 2.0f, size.y / 2.0f};
    const std::vector<layout::Pane> panes = layout::panes(count, size, 0.0f);
    // Bounds the index for both lists, so neither extra entrants nor extra panes are read past the
    // other's end.
    const std::size_t shown = std::min(intro.entrants.size(), panes.size());

    canvas.save();
    // The shake is a fraction of the window, so it scales with the resolution. It moves everything
    // drawn until the final restore.
    canvas.translate(overlay.shake.x * size.x, overlay.shake.y * size.y);
    fill(canvas, std::array<Vector, 4>{Vector{0, 0}, {size.x, 0}, size, {0, size.y}}, palette::ink);
    std::vector<std::vector<Vector>> places;
    for (std::size_t i = 0; i < shown; ++i) {
        places.push_back(panes[i].polygon(centre, slant, size));
        if (places.back().size() < 3) {
            continue;
        }
        // The portrait list may be shorter than the entrants or hold null; both mean no figure.
        const vellum::Shapes *shapes = i < portraits.size() ? portraits[i] : nullptr;
        panel(canvas, fonts, size, i, count, intro.entrants[i], shapes, places.back(), time);
    }
    // The outlines fade in from 0.1 s to 0.35 s. They follow the panes at rest rather than the
    // sliding panels, and come after all panels so that no neighbour's fill covers them.
    const theme::Packed outline = palette::faded(palette::paper, 0.8f * motion::ease_out(4.0f * (o - 0.1f)));
    for (const std::vector<Vector> &place : places) {
        if (place.size() < 3) {
            continue;
        }
        pictor::path::Path path = screens::kit::polygon(place);
        pictor::paint::StrokeSettings stroke(4.0f);
        stroke.miter_limit = 4.0f;
        canvas.stroke_path(path, pictor::paint::Paint::color(theme::to_color(outline)), stroke);
    }
    // A lone entrant has no opponent and gets no emblem. The lead of 0.16 s must match the one
    // inside emblem, or the start of its pop is cut off.
    if (count > 1 && o >= MatchIntro::slam_at - 0.16f) {
        emblem(canvas, fonts, size, o);
    }
    canvas.restore();
}

} // namespace zoomfray::ui::intro::draw
