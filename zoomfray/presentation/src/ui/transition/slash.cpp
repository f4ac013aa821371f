// The slash wipe and the drawing of transition pieces.
#include <zoomfray/ui/transition/styles.hpp>
#include <zoomfray/ui/transition/transition.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::transition {

namespace {

using quadrel::vector::Vector;
using motion::hash_unit;
using theme::pack;

constexpr int band_count = 7;
constexpr int streaks_per_band = 3;
constexpr theme::Packed paper = pack(242, 240, 255);

float unit(float t) {
    return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
}

// Keeps a side finite and at least 1, so the band geometry below never works with an empty or NaN
// size.
float side(float v) {
    return std::isfinite(v) ? std::max(v, 1.0f) : 1.0f;
}

} // namespace

namespace styles {

std::vector<Piece> slash(const Sweep &sweep) {
    const float W = sweep.size.x;
    const float H = sweep.size.y;
    const float h = H / float(band_count);
    const float l = 0.35f * H; // how far the bottom corners lie left of the top ones
    // The travel has l to spare on both sides, so at full cover the slanted right edge still
    // clears the window: its top corner is at W + l and its bottom corner at W.
    const float u = W + 2.0f * l;
    const float t = 0.035f * W;
    const float m = 0.01f * W;
    const bool bottom_first = (sweep.seed & 2u) != 0;

    std::vector<Piece> bands;
    std::vector<Piece> streaks;
    for (int j = 0; j < band_count; ++j) {
        const int order = bottom_first ? band_count - 1 - j : j;
        // The last of the seven bands starts at 0.35 and needs 0.65, so it finishes exactly when
        // the sweep reaches 1. A changed band_count needs the 6 changed too.
        const float delay = float(order) * 0.35f / 6.0f;
        const float in = unit((sweep.cover - delay) / 0.65f);
        const float rest_in = 1.0f - in;
        const float E = 1.0f - rest_in * rest_in * rest_in;
        const float out = unit((sweep.uncover - delay) / 0.65f);
        const float F = out * out * out;
        const float G = u * E - l;
        const float I = u * F - l;
        // One unit is added above and below, so neighbouring bands overlap and leave no seam.
        const float J = float(j) * h - 1.0f;
        const float K = J + h + 2.0f;
        // Skips bands not yet entered or already gone; the negated form also drops NaN.
        if (!(G - I >= 1.0f)) {
            continue;
        }
        const bool even = j % 2 == 0;
        // The bright piece reaches t further on both sides and must come before the dark one,
        // which covers all but its edges.
        bands.push_back({{{I - t, J}, {G + t, J}, {G + t - l, K}, {I - t - l, K}},
                         even ? pack(255, 138, 30) : pack(255, 208, 64),
                         1.0f,
                         0.0f});
        bands.push_back({{{I, J}, {G, J}, {G - l, K}, {I - l, K}},
                         even ? pack(20, 18, 36) : pack(46, 38, 74),
                         1.0f,
                         0.0f});

        // Unsigned arithmetic wraps by definition. The key leaves out the progress, so a streak
        // keeps its length and height while it moves with G.
        const std::uint32_t key = std::uint32_t(j) * 0xa97288edu - sweep.seed * 0x7a143595u;
        // Streaks are strongest, at 0.55, when a band is halfway in or out and vanish at rest.
        const float alpha = 0.55f * std::max(4.0f * E * (1.0f - E), 4.0f * F * (1.0f - F));
        for (std::uint32_t s = 0; s < streaks_per_band; ++s) {
            const std::uint32_t a = 0x78dde6e4u + key + s * 0x85ebca6bu;
            const std::uint32_t b = 0x9e3779b9u + key + s * 0x85ebca6bu;
            const float length = (0.15f + 0.35f * hash_unit(b)) * W;
            const float ys = J + h / 2.0f + (hash_unit(a - 0x3c6ef372u) - 0.5f) * 0.7f * h;
            const float ht = 0.75f + hash_unit(a);
            const float behind = m + 0.05f * W * hash_unit(b + 0x3c6ef372u);
            // Shifts the streak left by as much as the slanted edge has moved at its height.
            const float sx = l * (ys - J) / (K - J);
            const float xr = G - behind - sx;
            streaks.push_back({{{xr - length, ys - ht}, {xr, ys - ht}, {xr, ys + ht}, {xr - length, ys + ht}},
                               paper,
                               alpha,
                               0.0f});
        }
    }
    // Streaks go last so that no later band covers them.
    bands.insert(bands.end(), std::make_move_iterator(streaks.begin()),
                 std::make_move_iterator(streaks.end()));
    return bands;
}

} // namespace styles

std::vector<styles::Piece> pieces(Vector size, float p) {
    // Cover ends at p = 0.45 and uncover starts at 0.55, so in between the window stays fully
    // covered. At p = 0.225 cover is 0.5. Seed 11 has bit 2 set, so the bottom band leads.
    const float cover = unit(p / 0.45f);
    const float uncover = unit((p - 0.55f) / 0.45f);
    return styles::slash({{side(size.x), side(size.y)}, cover, uncover, 11u});
}

void draw_pieces(pictor::Canvas &canvas, std::span<const styles::Piece> pieces) {
    for (const styles::Piece &piece : pieces) {
        if (piece.points.size() < 3 || !(piece.alpha > 0.0f)) {
            continue;
        }
        pictor::color::Color color = theme::to_color(piece.color);
        // Multiplies the colour's own alpha; the rim below does not take piece.alpha into account.
        color.a *= unit(piece.alpha);
        screens::kit::fill_polygon(canvas, piece.points, color);
        if (piece.rim > 0.0f) {
            pictor::path::Path outline = screens::kit::polygon(piece.points);
            pictor::color::Color rim = theme::to_color(paper);
            rim.a = std::min(0.35f * piece.rim, 1.0f);
            canvas.stroke_path(outline, pictor::paint::Paint::color(rim),
                               pictor::paint::StrokeSettings(1.5f));
        }
    }
}

} // namespace zoomfray::ui::transition
