#pragma once
// The motion vocabulary of the versus intro and outro: easing curves, timed segments, a colour blend
// and two solid fills. A NaN argument counts as 0 in every easing, in segment and in mix.
#include <cstdint>
#include <span>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::transition::motion {

// clamp(t, 0, 1)³.
float ease_in(float t);
// 1 − (1 − clamp(t, 0, 1))³.
float ease_out(float t);
// 4a³ below a = 0.5, else 1 − (2 − 2a)³ / 2, with a = clamp(t, 0, 1).
float ease_in_out(float t);
// 1 + 2.70158 (a − 1)³ + 1.70158 (a − 1)², a = clamp(t, 0, 1): overshoots to about 1.1 and settles at 1.
float back_out(float t);
// 1 − 2^(−10 a), a = clamp(t, 0, 1), and exactly 1 from a = 1 on.
float expo_out(float t);
// How far t has run from start to end, 0 to 1; when start ≥ end a step: 1 from t ≥ end on, else 0.
float segment(float t, float start, float end);
// Per channel a + clamp(t, 0, 1)(b − a), rounded to the nearest integer.
theme::Packed mix(theme::Packed a, theme::Packed b, float t);

// The seeded hash of the wipes and the intro: the low 16 bits of a 32-bit mix of x, as a fraction of
// 65535 (0 to 1).
float hash_unit(std::uint32_t x);

// Nothing when the radius is not positive.
void fill_circle(pictor::Canvas &canvas, quadrel::vector::Vector centre, float radius, theme::Packed color);
// Nothing for no points.
void fill_polygon(pictor::Canvas &canvas, std::span<const quadrel::vector::Vector> points,
                  theme::Packed color);

} // namespace zoomfray::ui::transition::motion
