/*
 * Computes the rectangles for the four HUD cards, the selection panels and the rating pips. Cards
 * and panels share a centred band at most 1200 wide, divided into four columns with gaps of 12.
 * Everything is derived from the view size passed in, with no stored state.
 */
#include <zoomfray/ui/layout/panels.hpp>

#include <algorithm>

namespace zoomfray::ui::layout {
namespace {

constexpr float gap = 12.0f;

struct Band {
    float bw, cw, x0;
};

Band band(quadrel::vector::Vector view) {
    const float bw = std::min(0.9f * view.x, 1200.0f);
    return {bw, (bw - 3.0f * gap) / 4.0f, (view.x - bw) / 2.0f};
}

} // namespace

std::array<Rect, 4> hud_cards(quadrel::vector::Vector view) {
    const Band b = band(view);
    const float hh = std::max(0.15f * view.y, 96.0f);
    const float bottom = 0.91f * view.y;
    std::array<Rect, 4> cards{};
    // Columns under 240 are too narrow for one row, so the cards become two rows of two with the
    // same bottom edge. A view 1000 wide has columns of 216 and takes this second form.
    if (b.cw >= 240.0f) {
        for (std::size_t k = 0; k < cards.size(); ++k) {
            cards[k] = Rect{b.x0 + static_cast<float>(k) * (b.cw + gap), bottom - hh, b.cw, hh};
        }
        return cards;
    }
    const float half = (b.bw - gap) / 2.0f;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const float x = k % 2 == 0 ? b.x0 : b.x0 + half + gap;
        const float y = k < 2 ? bottom - 2.0f * hh - gap : bottom - hh;
        cards[k] = Rect{x, y, half, hh};
    }
    return cards;
}

// Lays the cards out in the unscaled view, then multiplies back to window pixels, so the
// breakpoints apply to the scaled-down size.
std::array<Rect, 4> hud_cards_drawn(quadrel::vector::Vector window) {
    const float u = ui_scale(window);
    std::array<Rect, 4> cards = hud_cards(window / u);
    for (Rect &r : cards) {
        r = Rect{u * r.x, u * r.y, u * r.w, u * r.h};
    }
    return cards;
}

std::array<Rect, 4> slot_panels(quadrel::vector::Vector view) {
    const Band b = band(view);
    std::array<Rect, 4> panels{};
    for (std::size_t k = 0; k < panels.size(); ++k) {
        // Top at 0.76 and height of 0.15 end at 0.91 of the view, level with the HUD cards.
        panels[k] = Rect{b.x0 + static_cast<float>(k) * (b.cw + gap), 0.76f * view.y, b.cw, 0.15f * view.y};
    }
    return panels;
}

Rect solo_panel(quadrel::vector::Vector view) {
    const Band b = band(view);
    const float c = std::min(2.0f * b.cw + gap, 0.9f * view.x);
    return Rect{(view.x - c) / 2.0f, 0.76f * view.y, c, 0.15f * view.y};
}

// Pips fill the right 62% of one of six equal rows. In a rect 200 wide with 5 pips they start 76
// in, are spaced 24.8 apart and measure 22.8. A count of 0 is treated as 1.
Rect rating_pip(const Rect &rect, std::size_t row, std::size_t pip, std::size_t count) {
    const float pw = 0.62f * rect.w / static_cast<float>(std::max<std::size_t>(count, 1));
    const float rh = rect.h / 6.0f;
    return Rect{rect.x + 0.38f * rect.w + static_cast<float>(pip) * pw,
                rect.y + static_cast<float>(row) * rh + rh / 4.0f, pw - 2.0f, rh / 2.0f};
}

} // namespace zoomfray::ui::layout
