#pragma once
// The outro over the frame: the vignette, "GAME!" and "{} WINS" (or "DRAW!"), the flash.
#include <limits>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/outro.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::intro::outro {

// The winner's line sits at 0.8 of the height, or higher so that it ends above `above` (window pixels:
// the top of the heads-up cards under it).
void draw_outro(pictor::Canvas &canvas, const Fonts &fonts, quadrel::vector::Vector size, const Outro &outro,
                const OutroOverlay &overlay, float above = std::numeric_limits<float>::infinity());

} // namespace zoomfray::ui::intro::outro
