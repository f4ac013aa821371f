#pragma once
// The heads-up player cards and the lobby's slot panels along the bottom of the view.
#include <array>
#include <cstddef>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace zoomfray::ui::layout {

// Four cards in a row ending at 0.91 of the height, or two rows of two when a card would be under 240 wide.
std::array<Rect, 4> hud_cards(quadrel::vector::Vector view);
// The heads-up cards as the overlay draws them in a window of this size: laid out in the interface's
// view and scaled up with it (Rect in window pixels).
std::array<Rect, 4> hud_cards_drawn(quadrel::vector::Vector window);
// The four player slots of the lobby.
std::array<Rect, 4> slot_panels(quadrel::vector::Vector view);
// The lobby's single slot: two slots wide, centred.
Rect solo_panel(quadrel::vector::Vector view);
// Pip j of row r out of c pips: rows in the right 62 % of the rectangle, six to its height.
Rect rating_pip(const Rect &rect, std::size_t row, std::size_t pip, std::size_t count);

} // namespace zoomfray::ui::layout
