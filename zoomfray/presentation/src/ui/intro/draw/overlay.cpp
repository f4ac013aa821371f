// The intro's overlay: the card, the slash, "READY" with its underline, "FIGHT!" with its burst, the flash.
#include <zoomfray/ui/intro/draw.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <pictor/canvas.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/transition/motion.hpp>
#include <zoomfray/ui/transition/transition.hpp>

namespace zoomfray::ui::intro::draw {

namespace {

namespace motion = transition::motion;
using motion::hash_unit;

void ring(pictor::Canvas &canvas, Vector centre, float radius, theme::Packed color, float width) {
    pictor::path::Path path;
    path.ellipse({centre.x, centre.y}, {radius, radius});
    canvas.stroke_path(path, pictor::paint::Paint::color(theme::to_color(color)),
                       pictor::paint::StrokeSettings(width));
}

void ready(pictor::Canvas &canvas, const Fonts &fonts, Vector size, float t) {
    const Vector c{0.5f * size.x, 0.46f * size.y};
    // The word shrinks from 2.6 times its size to its own within 0.1 s, and is opaque once two
    // thirds of the way there.
    const float e = motion::ease_out(t / 0.1f);
    const float a = std::clamp(1.5f * e, 0.0f, 1.0f);
    canvas.save();
    canvas.translate(c.x, c.y);
    canvas.scale(2.6f - 1.6f * e, 2.6f - 1.6f * e);
    outlined_text(canvas, fonts.extra_bold, "READY", 0.18f * size.y, palette::faded(palette::paper, a),
                  palette::faded(palette::ink, a));
    canvas.restore();
    // Grows outward from the middle to half the window's width in 0.25 s: 480 to each side at
    // 1920. Being past the restore, it is not scaled with the word.
    const float half = 0.25f * size.x * motion::expo_out(4.0f * t);
    const float y = 0.58f * size.y;
    motion::fill_polygon(canvas,
                         std::array<Vector, 4>{Vector{c.x - half + 6, y - 4}, {c.x + half + 6, y - 4},
                                               {c.x + half - 6, y + 4}, {c.x - half - 6, y + 4}},
                         theme::with_alpha_byte(palette::amber, 229));
}

// 28 thin triangles shooting out of the centre, paper and gold by turns.
void rays(pictor::Canvas &canvas, Vector size, Vector c, float t, float k) {
    const float a = motion::ease_out(t / 0.3f);
    // Since k stays 0 for the first 0.1 s, the rays hold at 0.8 before they fade out.
    const float fade = std::min(0.8f * (1.0f - k), 1.0f);
    const float d = std::hypot(size.x, size.y);
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    for (std::uint32_t i = 0; i < 28; ++i) {
        const std::uint32_t s = i * 0x9E3779B9u;
        const float u1 = hash_unit(s - 0x568D7713u);
        const float u2 = hash_unit(s + 0x2F5E5358u);
        const float u3 = hash_unit(s - 0x4AB5E23Du);
        const float u4 = hash_unit(s + 0x3B35E82Eu);
        // Each ray has a 28th of the circle to itself and is shifted by at most 0.8 of that slot,
        // so the spacing looks uneven but leaves no large gap.
        const float angle = (float(i) + 0.8f * u1) / 28.0f * tau;
        const float half = 0.03f * u2 + 0.015f;
        // The inner end drifts outward too, only more slowly. At a = 0 both ends share one radius,
        // so a ray starts with almost no length.
        const float inner = (0.18f + 0.2f * u3) * size.y + 0.1f * d * a;
        const float outer = inner + (0.25f + 0.4f * u4) * d * a;
        const auto at = [&](float radius, float direction) {
            return Vector{c.x + radius * std::cos(direction), c.y + radius * std::sin(direction)};
        };
        // The single vertex is the inner one, so the triangles point at the centre and widen
        // outward.
        motion::fill_polygon(canvas,
                             std::array<Vector, 3>{at(outer, angle - half), at(inner, angle), at(outer, angle + half)},
                             palette::faded(i % 2 == 0 ? palette::paper : palette::gold, fade));
    }
}

void fight(pictor::Canvas &canvas, const Fonts &fonts, Vector size, float t) {
    const Vector c{0.5f * size.x, 0.46f * size.y};
    // The ring lasts 0.5 s, growing from 0.12 to 1.22 window heights in radius while its line
    // thins from 20 to 2.
    const float b = motion::ease_out(2.0f * t);
    if (b < 1.0f) {
        ring(canvas, c, (1.1f * b + 0.12f) * size.y, palette::faded(palette::gold, 0.85f * (1.0f - b)),
             18.0f * (1.0f - b) + 2.0f);
    }
    // Runs from 0 at 0.1 s to 1 at 0.4 s, after which the rays are no longer drawn.
    const float k = std::clamp((t - 0.1f) / 0.3f, 0.0f, 1.0f);
    if (k < 1.0f) {
        rays(canvas, size, c, t, k);
    }
    // Slams in from 3.4 times its size with a short wobble, fades out from 0.55 s to 0.85 s.
    const float s = 3.4f - 2.4f * motion::back_out(t / 0.14f) +
                    (1.0f - std::clamp(t / 0.4f, 0.0f, 1.0f)) * std::max(std::sin(18.0f * t), 0.0f) * 0.05f;
    const float late = std::clamp((t - 0.55f) / 0.3f, 0.0f, 1.0f);
    // The cube holds the word back from fading early: halfway through the fade it is still at
    // 0.875.
    const float a = 1.0f - late * late * late;
    canvas.save();
    canvas.translate(c.x, c.y);
    canvas.scale(s, s);
    outlined_text(canvas, fonts.extra_bold, "FIGHT!", 0.26f * size.y, palette::faded(palette::gold, a),
                  palette::faded(palette::ink, a));
    canvas.restore();
}

} // namespace

// Layers the intro from back to front. The slash must come after the card to cut across it, the
// phase's lettering lies above both, and the flash goes last so that it whitens everything under
// it. The card takes the intro clock, but the lettering takes the time since its own phase began.
void draw_overlay(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const MatchIntro &intro,
                  Portraits portraits, const IntroOverlay &overlay, float clock) {
    if (overlay.card) {
        draw_card(canvas, fonts, size, intro, portraits, overlay, clock);
    }
    if (overlay.slash) {
        const auto pieces = transition::pieces(size, std::clamp(overlay.slash_progress, 0.0f, 1.0f));
        transition::draw_pieces(canvas, pieces);
    }
    switch (overlay.phase) {
    case Phase::Intro:
        break;
    case Phase::Ready:
        ready(canvas, fonts, size, overlay.phase_time);
        break;
    case Phase::Fight:
        fight(canvas, fonts, size, overlay.phase_time);
        break;
    }
    draw_flash(canvas, size, overlay.flash);
}

} // namespace zoomfray::ui::intro::draw
