/*
 * Paints a dusk city from back to front: sky, stars, light streaks, sun, clouds, then the skyline
 * layers with haze over the first two. The order matters because each step paints over the earlier
 * ones. Apart from the kept sky, everything is worked out again from the time, the window size and
 * a hash of each item's index, so a moment can be drawn without the frames before it. Quality
 * changes only how many items and windows appear.
 */
#include <zoomfray/fx/backdrop.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glyphweave/noise.hpp>
#include <pictor/canvas.hpp>
#include <zoomfray/fx/backdrop/skyline.hpp>
#include <zoomfray/fx/kept_screen.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::backdrop {

namespace {

using glyphweave::noise::mix32;
using glyphweave::noise::Stream;
using pictor::color::Color;
using pictor::paint::GradientStop;
using pictor::paint::Paint;
using pictor::path::Path;

constexpr Color gold{1.0f, 208.0f / 255.0f, 64.0f / 255.0f, 1.0f};
constexpr Color orange{1.0f, 138.0f / 255.0f, 30.0f / 255.0f, 1.0f};
constexpr Color star_white{242.0f / 255.0f, 240.0f / 255.0f, 1.0f, 1.0f};
constexpr Color rose{200.0f / 255.0f, 80.0f / 255.0f, 106.0f / 255.0f, 1.0f};

struct Counts {
    std::uint32_t stars, streaks, clouds;
};
constexpr std::array<Counts, 3> counts_by_quality{{{32, 1, 2}, {58, 3, 5}, {90, 4, 7}}};

// More buildings than any window shape needs; bounds the work for absurd sizes.
constexpr std::int64_t most_buildings = 4096;

// The row is picked by the enum's numeric value, so the table must follow that order. Values past
// 2 use the last row instead of reading beyond the array.
const Counts &counts_of(Quality quality) {
    return counts_by_quality[std::min<std::size_t>(static_cast<std::size_t>(quality), 2)];
}

// Replaces the alpha instead of scaling it; the colour is taken by value, so the constants stay as
// they are.
Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

void add_rect(Path &path, float x, float y, float w, float h) {
    path.rounded_rect({x, y}, {w, h}, 0.0f);
}

void add_circle(Path &path, Vector c, float r) {
    path.ellipse({c.x, c.y}, {r, r});
}

void sky(pictor::Canvas &canvas, float w, float h) {
    const GradientStop stops[] = {{0.0f, Color::rgb(26.0f / 255.0f, 16.0f / 255.0f, 58.0f / 255.0f)},
                                  {0.45f, Color::rgb(0.409020f, 0.175686f, 0.312157f)},
                                  {0.7f, rose},
                                  {1.0f, Color::rgb(0.805882f, 0.382353f, 0.474118f)}};
    Path path;
    add_rect(path, 0.0f, 0.0f, w, h);
    canvas.fill_path(path, Paint::linear_gradient_stops({0.0f, 0.0f}, {0.0f, h}, stops));
}

// The sky is the same every frame at one size and covers every pixel opaquely: it is kept.
void kept_sky(pictor::Canvas &canvas, float w, float h) {
    kept_screen::draw(canvas, w, h, {kept_screen::menu_sky, {}}, [&](pictor::Canvas &c) { sky(c, w, h); });
}

// Stars are sorted into two paths, so any count costs two fills. The price is that twinkling is a
// switch: a star jumps between alpha 0.35 and 0.8 as its brightness crosses 0.55.
void stars(pictor::Canvas &canvas, float w, float h, float t, std::uint32_t count) {
    Path dim;
    Path bright;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Seeding by index keeps each star in place from frame to frame. The draws below must keep
        // their order, or the whole sky rearranges.
        Stream u(mix32((i * 0x85ebca6bu) ^ 0xbcc3f86fu));
        const float x = u.next() * w;
        // The power crowds stars towards the top: a draw of 0.5 gives p of about 0.33, so y is
        // about 0.165 of the height. As y uses half of p, stars stay in the upper half, and the
        // factor 1 − p below makes lower ones dimmer.
        const float p = std::pow(u.next(), 1.6f);
        const float y = 0.5f * p * h;
        const float rate = u.range(0.6f, 1.8f);
        const float k = 0.7f + 0.3f * std::sin(t * rate + 6.0f * u.next());
        // Sizes are set for a window 720 high and scale with the real height.
        const float radius = (u.next() + 0.6f) * h / 720.0f;
        const float b = (0.4f + 0.6f * u.next()) * k * (1.0f - p);
        add_circle(b > 0.55f ? bright : dim, {x, y}, radius);
    }
    shape::fill(canvas, dim, with_alpha(star_white, 0.35f));
    shape::fill(canvas, bright, with_alpha(star_white, 0.8f));
}

void light_streaks(pictor::Canvas &canvas, Vector size, float t, std::uint32_t count) {
    const Color head = shape::lighten(gold, 0.6f);
    shape::additive(canvas, [&](pictor::Canvas &c) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const Streak s = streak(i, t, size);
            // Skips streaks in the resting part of their cycle, and NaN as well, because the test
            // is negated.
            if (!(s.alpha > 0.01f)) {
                continue;
            }
            Path kite;
            append_tapered(kite, {s.x, s.y}, {s.x + s.length, s.y}, s.width);
            // The streak travels left, so its bright head lies near the left end, at 0.15 of the
            // length, and the tail fades to the right.
            const GradientStop stops[] = {{0.0f, with_alpha(head, 0.0f)},
                                          {0.15f, with_alpha(head, gold.a * std::min(1.0f, s.alpha))},
                                          {1.0f, with_alpha(gold, 0.0f)}};
            c.fill_path(kite, Paint::linear_gradient_stops({s.x, s.y}, {s.x + s.length, s.y}, stops));
        }
    });
}

void sun(pictor::Canvas &canvas, float w, float h, float t) {
    const Vector c{0.8f * w, 0.47f * h};
    const float r = 0.17f * h;
    const float pulse = 1.0f + 0.04f * std::sin(0.4f * t);
    // The glows go down before the disc, which then covers their centres. Only the wide one
    // pulses, by 4 percent either way.
    shape::additive(canvas, [&](pictor::Canvas &canvas) {
        shape::glow(canvas, c, 3.2f * r * pulse, shape::alpha(orange, 0.22f));
        shape::glow(canvas, c, 1.7f * r, shape::alpha(gold, 0.28f));
    });
    Path disc;
    add_circle(disc, c, r);
    canvas.fill_path(
        disc, Paint::linear_gradient({c.x, c.y - r}, {c.x, c.y + r}, shape::lighten(gold, 0.35f), orange));
    Path bands;
    // Both numbers are fractions of the radius: how far below the centre a band starts, and how
    // tall it is.
    constexpr std::array<std::array<float, 2>, 4> depth_and_height{
        {{0.22f, 0.03f}, {0.35f, 0.055f}, {0.48f, 0.08f}, {0.61f, 0.105f}}};
    for (const auto &[depth, height] : depth_and_height) {
        const float d = depth * r;
        // Half the disc's width at the band's top edge, by Pythagoras: at depth 0.48 it is about
        // 0.877 of the radius. The max keeps rounding from putting a negative under the root.
        const float chord = std::sqrt(std::max(r * r - d * d, 0.0f));
        add_rect(bands, c.x - chord, c.y + d, 2.0f * chord, height * r);
    }
    shape::fill(canvas, bands, with_alpha(rose, 0.85f));
}

void clouds(pictor::Canvas &canvas, float w, float h, float t, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        Stream u(mix32((i * 0x85ebca6bu) ^ 0x610d4d44u));
        const float cw = u.range(0.18f, 0.38f) * w;
        const float speed = u.range(0.004f, 0.012f) * w;
        // One trip is the window plus the cloud's own width, so a cloud is fully outside when it
        // wraps from the left edge to the right.
        const float span = cw + w;
        float m = std::fmod(u.next() * span + speed * t, span);
        // A negative time makes fmod negative; adding the span brings it back into the trip.
        if (m < 0.0f) {
            m += std::fabs(span);
        }
        const float x = w + 0.5f * cw - m;
        const float y = (0.34f + 0.22f * u.next()) * h;
        const float ry = u.range(0.008f, 0.02f) * h;
        Path cloud;
        cloud.ellipse({x, y}, {0.5f * cw, ry});
        // This upper puff reaches at most 0.4 of the cloud width to either side, inside the 0.5 of
        // the main ellipse, so the wrap hides it too.
        cloud.ellipse({x + 0.12f * cw, y - 0.8f * ry}, {0.28f * cw, 0.9f * ry});
        shape::fill(canvas, cloud,
                    Color::rgba(0.463137f, 0.211765f, 0.390196f, std::min(0.25f + 0.25f * u.next(), 1.0f)));
    }
}

// Collects the layer's buildings into one path and its lit windows into another, then fills bodies
// before lights, so no building of the same layer can cover a window.
void skyline_layer(pictor::Canvas &canvas, const skyline::Layer &layer, float w, float h, float t,
                   std::uint32_t cap) {
    Path bodies;
    Path lights;
    const skyline::Range range = skyline::visible(layer, w, h, t);
    // The end is exclusive, and the cap counts from the first visible building: a range of 10 to
    // 10000 stops at 4106.
    const std::int64_t end =
        range.end - range.first > most_buildings ? range.first + most_buildings : range.end;
    for (std::int64_t j = range.first; j < end; ++j) {
        const skyline::Building b = skyline::building(layer, j, t, h);
        // The height is a full window height, so a body whose top is in view always reaches the
        // bottom edge.
        add_rect(bodies, b.left, b.body_top(), b.width, h);
        if (b.setback) {
            // The narrower upper part starts at the real top and is inset equally on both sides,
            // which is why the width loses the inset twice.
            add_rect(bodies, b.left + b.setback->inset, b.top, b.width - 2.0f * b.setback->inset, h);
        }
        if (b.antenna) {
            // Half of the 0.003 width is taken off to centre the mast, which stands with its foot
            // on the building's top.
            add_rect(bodies, b.left + b.width / 2.0f - 0.0015f * h, b.top - *b.antenna, 0.003f * h,
                     *b.antenna);
        }
        const skyline::Windows grid = skyline::windows(layer, b, t, h, cap);
        for (std::uint32_t k = 0; k < grid.count; ++k) {
            if (skyline::lit(layer, j, k, t)) {
                add_rect(lights, grid.x(k), grid.y(k), grid.size, 1.3f * grid.size);
            }
        }
    }
    const auto &rgba = layer.color;
    shape::fill(canvas, bodies,
                Color::rgba(float(rgba[0]) / 255.0f, float(rgba[1]) / 255.0f, float(rgba[2]) / 255.0f,
                            float(rgba[3]) / 255.0f));
    shape::fill(canvas, lights, with_alpha(gold, std::clamp(layer.window_alpha, 0.0f, 1.0f)));
}

void haze(pictor::Canvas &canvas, float w, float h) {
    Path path;
    add_rect(path, 0.0f, 0.58f * h, w, h - 0.58f * h);
    canvas.fill_path(path, Paint::linear_gradient({0.0f, 0.58f * h}, {0.0f, h}, with_alpha(rose, 0.0f),
                                                  with_alpha(rose, 0.22f)));
}

} // namespace

// Gives the streak's shape at one moment. A cycle lasts 5 to 9 s for draws from 0 to 1, and the
// streak crosses during the first 35 percent of it: 1.75 s of a 5 s cycle. The rest is a pause
// with alpha 0.
Streak streak(std::uint32_t index, float time, Vector size) {
    Stream u(mix32((index * 0x85ebca6bu) ^ 0x70ff4ddcu));
    const float u1 = u.next();
    const float u2 = u.next();
    const float u3 = u.next();
    const float period = 5.0f + 4.0f * u2;
    const float phase = u3 + time / period;
    float g = phase - std::floor(phase);
    if (!(g < 1.0f)) { // a tiny negative phase rounds up to 1
        g = 0.0f;
    }
    // Progress of the crossing, from 0 to 1, then held at 1 through the pause.
    const float l = std::min(g / 0.35f, 1.0f);
    Streak s;
    // The sine is 0 at both ends of the crossing, so the streak fades in and out without a pop; it
    // peaks halfway, at g = 0.175.
    s.alpha = g < 0.35f ? std::sin(std::numbers::pi_v<float> * l) * (0.35f + 0.45f * u1) : 0.0f;
    s.width = (1.0f + 2.0f * u1) * size.y / 720.0f;
    s.length = (0.25f + 0.25f * u1) * size.x;
    // Starts just past the right edge and ends one length past the left, hidden at both ends.
    s.x = size.x - (s.length + size.x) * l;
    // The same draw sets length, width, brightness and height, so the longer, brighter streaks
    // also fly higher, towards 0.44 of the window.
    s.y = (0.44f + (0.6f - 0.44f) * (1.0f - u1)) * size.y;
    return s;
}

// Makes a kite that is widest a quarter of the way along: from x 0 to 100 with width 4, the side
// points sit at x 25, 2 above and 2 below. The width is applied vertically, which suits level
// lines.
void append_tapered(Path &path, Vector from, Vector to, float width) {
    const Vector q{0.75f * from.x + 0.25f * to.x, 0.75f * from.y + 0.25f * to.y};
    path.move_to({from.x, from.y});
    path.line_to({q.x, q.y - width / 2.0f});
    path.line_to({to.x, to.y});
    path.line_to({q.x, q.y + width / 2.0f});
    path.close();
}

void draw(pictor::Canvas &canvas, Vector size, float time, Quality quality) {
    const float w = size.x;
    const float h = size.y;
    // Written as a negation so that NaN sizes are rejected too, before they reach any path or
    // division.
    if (!(w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h))) {
        return; // nothing would be visible
    }
    const Counts &counts = counts_of(quality);
    kept_sky(canvas, w, h);
    stars(canvas, w, h, time, counts.stars);
    light_streaks(canvas, size, time, counts.streaks);
    sun(canvas, w, h, time);
    clouds(canvas, w, h, time, counts.clouds);
    const std::uint32_t cap = skyline::window_cap(quality);
    for (std::size_t i = 0; i < skyline::layers.size(); ++i) {
        skyline_layer(canvas, skyline::layers[i], w, h, time, cap);
        // Haze falls on everything painted so far, so the first layer is veiled twice, the second
        // once, and later ones stay clear, which gives the skyline its depth.
        if (i < 2) {
            haze(canvas, w, h);
        }
    }
}

} // namespace zoomfray::fx::backdrop
