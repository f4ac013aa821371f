/*
 * Paints the outro overlay over the finished frame: darkened edges, then the result banner with
 * the winner's line, then the flash. The amounts and times come from OutroOverlay, while the
 * winner and colour come from Outro.
 */
#include <zoomfray/ui/intro/outro_draw.hpp>

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/palette.hpp>
#include <zoomfray/ui/kit.hpp>

namespace zoomfray::ui::intro::outro {

namespace {

using quadrel::vector::Vector;

// The window darkening toward its edges, from clear at 0.35 H to ink at 0.95 H.
void vignette(pictor::Canvas &canvas, Vector size, float amount) {
    const std::array<Vector, 4> window{Vector{0, 0}, Vector{0, size.y}, size, Vector{size.x, 0}};
    pictor::path::Path path = screens::kit::polygon(window);
    // Both stops use the same ink and differ only in alpha, so the middle stays untinted; the cap
    // keeps alpha at 1 or less for large amounts.
    const std::array<pictor::paint::GradientStop, 2> stops{
        {{0.0f, theme::with_alpha(palette::ink, 0.0f)},
         {1.0f, theme::with_alpha(palette::ink, std::min(0.7f * amount, 1.0f))}}};
    const auto paint = pictor::paint::Paint::radial_gradient_stops({size.x / 2.0f, size.y / 2.0f}, 0.35f * size.y,
                                                                   0.95f * size.y, stops);
    canvas.fill_path(path, paint);
}

} // namespace

// `above` is the y that the winner's line must stay over. The flash comes last so that it also
// covers the banners.
void draw_outro(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const Outro &outro,
                const OutroOverlay &overlay, float above) {
    if (overlay.vignette > 0.0f) {
        vignette(canvas, size, overlay.vignette);
    }
    if (overlay.banner) {
        draw::draw_text_banner(canvas, fonts.extra_bold, {size.x / 2.0f, 0.2f * size.y}, 0.24f * size.y,
                               outro.winner ? "GAME!" : "DRAW!", overlay.banner_time, palette::gold);
        // The winner is optional and is dereferenced below, so a draw shows the title alone.
        if (outro.winner) {
            // Its glyphs reach about 0.4 of its size below its middle; 8 px (at 720) more are kept clear.
            const float text = 0.11f * size.y;
            // At a height of 720 the text is 79.2 high and y is at most 576; with above = 600 it
            // becomes 600 - 39.6 - 8 = 552.4.
            const float y = std::min(0.8f * size.y, above - 0.5f * text - 8.0f * size.y / 720.0f);
            // This banner's clock runs 0.3 behind the title's, which staggers the two.
            draw::draw_text_banner(canvas, fonts.extra_bold, {size.x / 2.0f, y}, text,
                                   fmt::format("{} WINS", *outro.winner), overlay.banner_time - 0.3f,
                                   outro.color);
        }
    }
    draw::draw_flash(canvas, size, overlay.flash);
}

} // namespace zoomfray::ui::intro::outro
