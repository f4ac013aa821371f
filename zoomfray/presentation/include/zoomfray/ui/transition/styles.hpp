#pragma once
// Full-screen transition styles as pure geometry: a progress becomes a list of coloured polygons.
#include <cstdint>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::transition {

// The input of a style: the view size, how far the bands have swept in and out (0 to 1), a seed.
struct Sweep {
    quadrel::vector::Vector size; // width, height in window pixels
    float cover = 0.0f;
    float uncover = 0.0f;
    std::uint32_t seed = 0;
};

namespace styles {

struct Piece {
    std::vector<quadrel::vector::Vector> points; // window pixels, in order
    theme::Packed color = 0;
    float alpha = 1.0f; // the fill's alpha is the colour's times clamp(alpha, 0, 1)
    float rim = 0.0f;   // above 0: the outline is stroked in paper at alpha min(0.35 rim, 1)
};

// The slash wipe: seven slanted bands that sweep in from the left and out to the right, each with an
// orange or gold leading edge and three light streaks flying ahead of it. Every visible band's edge and
// body, band by band, then all streaks.
std::vector<Piece> slash(const Sweep &sweep);

} // namespace styles

// Fills the pieces in list order; a piece with fewer than three points or no alpha is skipped.
void draw_pieces(pictor::Canvas &canvas, std::span<const styles::Piece> pieces);

} // namespace zoomfray::ui::transition
