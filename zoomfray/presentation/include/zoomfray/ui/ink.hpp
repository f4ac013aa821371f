#pragma once
// The colours and the lean the kit's and the screens' shapes share.
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::ui::screens::ink {

// Every drop shadow of panels and texts.
inline constexpr theme::Packed shadow = theme::pack(8, 6, 18, 208);
inline constexpr theme::Packed orange = theme::pack(255, 138, 30);
inline constexpr theme::Packed gold = theme::pack(255, 208, 64);
inline constexpr theme::Packed paper = theme::pack(242, 240, 255);
// The horizontal skew of leaning text, radians.
inline constexpr float lean = -0.22f;

} // namespace zoomfray::ui::screens::ink
