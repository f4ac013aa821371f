#pragma once
// The outro over the frame: the vignette, "GAME!" and "{} WINS" (or "DRAW!"), the flash.
#include <quadrel/vector.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/outro.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::intro::outro {

void draw_outro(pictor::Canvas &canvas, const Fonts &fonts, quadrel::vector::Vector size, const Outro &outro,
                const OutroOverlay &overlay);

} // namespace zoomfray::ui::intro::outro
