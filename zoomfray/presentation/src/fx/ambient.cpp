/*
 * Draws two layers in window pixels: faint streaks with gold motes that shift against the focus
 * point, and a dusky border with fast streaks that strengthens with speed. Each streak is computed
 * afresh from its index, the window size and the time, with the index hashed into a random stream,
 * so equal inputs give equal streaks and nothing has to be stored between frames.
 */
#include <zoomfray/fx/ambient.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <glyphweave/noise.hpp>
#include <tallyn/saturate.hpp>
#include <zoomfray/fx/shape.hpp>

namespace zoomfray::fx::ambient {

namespace {

using glyphweave::noise::mix32;
using pictor::color::Color;

constexpr Color STAR_WHITE{242.0f / 255.0f, 240.0f / 255.0f, 1.0f, 1.0f};
constexpr Color MOTE_GOLD{1.0f, 0.889412f, 0.550588f, 0.6f};
// Depth scales length, focus shift and width together, so deeper values look nearer: the widths
// come to 1.56, 2.26 and 3.24 pixels.
constexpr std::array<float, 3> DEPTHS{0.04f, 0.09f, 0.16f};

template <class T> T by_quality(Quality quality, T low, T medium, T high) {
    switch (quality) {
    case Quality::Low:
        return low;
    case Quality::Medium:
        return medium;
    case Quality::High:
        return high;
    }
    // Reached only by a value cast from outside the enum, which then counts as high.
    return high;
}

// The window-pixel frame both layers draw in.
template <class Drawing> void in_window(pictor::Canvas &canvas, Drawing &&drawing) {
    canvas.save();
    // Drops whatever transform the caller had set, so coordinates are plain pixels; the restore
    // brings it back.
    canvas.reset_transform();
    drawing();
    canvas.restore();
}

} // namespace

// fmod keeps the sign of a, so negative remainders are lifted: wrap(-3, 10) gives 7. A zero m
// gives NaN.
float wrap(float a, float m) {
    const float r = std::fmod(a, m);
    return r < 0.0f ? r + std::fabs(m) : r;
}

std::uint32_t parallax_count(Quality quality) {
    return by_quality<std::uint32_t>(quality, 8, 16, 24);
}

// The order of the four draws is part of the look: adding one in between would move all streaks.
Streak parallax_streak(std::uint32_t i, Vector size, Vector focus, float time) {
    const float d = DEPTHS[i % 3];
    glyphweave::noise::Stream s(mix32((i * 0x85EBCA6Bu) ^ 0x24DBBF19u));
    const float u1 = s.next();
    const float u2 = s.next();
    const float u3 = s.next();
    const float u4 = s.next();
    const float w = size.x;
    const float h = size.y;
    const float L = 6.0f * d * (0.05f + 0.11f * u1) * w;
    // The lane is the window plus one length on each side, so a streak jumps back only while out
    // of sight. With w 1000 and L 100, x runs from -100 to 1100.
    const float S = 2.0f * L + w;
    const float drift = (0.02f + 0.04f * u2) * w * time;
    return {wrap(u3 * S - 8.0f * d * focus.x - drift, S) - L,
            wrap(1.2f * h * u4 - 8.0f * d * focus.y, 1.2f * h) - 0.1f * h, L, 14.0f * d + 1.0f};
}

// The wrap spans 0.4 of the window and is offset by 0.3, so the centre stays in the middle part.
// At width 1000, focus 100 gives 370 + 300 = 670.
Vector mote_centre(Vector size, Vector focus) {
    return {wrap(-0.3f * focus.x, 0.4f * size.x) + 0.3f * size.x,
            wrap(-0.3f * focus.y, 0.4f * size.y) + 0.3f * size.y};
}

// Rises from 0 at speed 48 to 1 at 448, so 248 gives 0.5. NaN fails the comparison and gives 0.
float vignette_factor(float speed) {
    const float s = (speed - 48.0f) / 400.0f;
    return s > 0.0f ? std::min(s, 1.0f) : 0.0f;
}

std::uint32_t vignette_count(float speed, Quality quality) {
    const float s = vignette_factor(speed);
    // The threshold corresponds to speed 108. Above it, medium quality at speed 248 gives 21 ×
    // 0.5, rounded to 11.
    if (!(s > 0.15f)) {
        return 0;
    }
    return tallyn::saturating_cast<std::uint32_t>(std::round(by_quality(quality, 11.0f, 21.0f, 32.0f) * s));
}

Streak vignette_streak(std::uint32_t i, Vector size, float s, float time) {
    glyphweave::noise::Stream stream(mix32((i * 0x85EBCA6Bu) ^ 0xB3F5427Eu));
    const float u1 = stream.next();
    const float u2 = stream.next();
    const float u3 = stream.next();
    const float u4 = stream.next();
    const float w = size.x;
    const float h = size.y;
    const float l = 0.18f * h;
    const float v = (0.2f + 0.8f * u2) * l;
    const float L = (0.08f + 0.17f * u3) * w * (0.4f + s);
    const float S = 2.0f * L + w;
    // Even streaks hug the top edge and odd ones the bottom, moving left. Those nearest the edge
    // are thickest: at s = 1 the width goes from 4.25 down to 2.25.
    return {L + w - wrap(u1 * S + (1.2f + 1.2f * u4) * w * time, S), i % 2 == 0 ? v : h - v, L,
            (1.0f - v / l + 0.5f) * s * 2.5f + 1.0f};
}

void draw_parallax(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, Vector size, Vector focus,
                   float time, Quality quality) {
    in_window(canvas, [&] {
        pictor::path::Path streaks;
        for (std::uint32_t i = 0; i < parallax_count(quality); ++i) {
            const Streak s = parallax_streak(i, size, focus, time);
            shape::append_streak(streaks, {s.x, s.y}, {s.x + s.length, s.y}, s.width);
        }
        shape::additive(canvas, [&](pictor::Canvas &canvas) {
            shape::fill(canvas, streaks, shape::alpha(STAR_WHITE, 0.1f));
        });
        // The batch belongs to the caller and may still hold earlier shapes, which the flush would
        // draw too.
        batch.clear();
        batch.motes({mote_centre(size, focus), 0.7f * size.x, time, 0xA4B3u},
                    by_quality<std::uint32_t>(quality, 14, 26, 40));
        batch.flush(canvas, MOTE_GOLD);
    });
}

void draw_vignette(pictor::Canvas &canvas, Vector size, float speed, float time, Quality quality) {
    const std::uint32_t n = vignette_count(speed, quality);
    // A zero count also skips the dark border, so the whole effect starts at the streak threshold.
    if (n == 0) {
        return;
    }
    const float s = vignette_factor(speed);
    const float w = size.x;
    const float h = size.y;
    in_window(canvas, [&] {
        pictor::path::Path frame;
        frame.move_to(Vector{0.0f, 0.0f});
        frame.line_to(Vector{w, 0.0f});
        frame.line_to(Vector{w, h});
        frame.line_to(Vector{0.0f, h});
        frame.close();
        const Color dusk{20.0f / 255.0f, 18.0f / 255.0f, 36.0f / 255.0f, 1.0f};
        canvas.fill_path(frame, pictor::paint::Paint::radial_gradient(
                                    {0.5f * w, 0.5f * h}, 0.35f * h, 0.75f * std::max(w, h),
                                    shape::alpha(dusk, 0.0f), shape::alpha(dusk, std::min(0.45f * s, 1.0f))));
        pictor::path::Path streaks;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Streak st = vignette_streak(i, size, s, time);
            shape::append_streak(streaks, {st.x, st.y}, {st.x + st.length, st.y}, st.width);
        }
        shape::additive(canvas, [&](pictor::Canvas &canvas) {
            shape::fill(canvas, streaks, shape::alpha(STAR_WHITE, std::min(0.22f * s, 1.0f)));
        });
    });
}

} // namespace zoomfray::fx::ambient
