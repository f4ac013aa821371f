#pragma once
// The colours of the versus intro, its card and the outro.
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro::palette {

inline constexpr theme::Packed ink = theme::pack(20, 18, 36);      // outlines, badge rims, dark discs
inline constexpr theme::Packed paper = theme::pack(242, 240, 255); // plates, READY, frame tint target
inline constexpr theme::Packed gold = theme::pack(255, 208, 64);   // FIGHT!, rings
inline constexpr theme::Packed amber = theme::pack(255, 138, 30);  // READY underline, fallback colour
inline constexpr theme::Packed cream = theme::pack(245, 234, 217); // the flash

// The colour with its alpha byte multiplied by clamp(f, 0, 1) and truncated; a NaN f counts as 0.
inline theme::Packed faded(theme::Packed color, float f) {
    const float k = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
    return theme::with_alpha_byte(color, std::uint8_t(float(theme::alpha(color)) * k));
}
// Each channel, alpha included, moved the fraction f toward opaque paper, rounded.
inline theme::Packed lighten(theme::Packed color, float f) {
    return transition::motion::mix(color, paper, f);
}
// Each channel moved the fraction f toward opaque ink, rounded.
inline theme::Packed darken(theme::Packed color, float f) {
    return transition::motion::mix(color, ink, f);
}

} // namespace zoomfray::ui::intro::palette
