#pragma once
// The arena cards of the stage select: pages of up to three rows of four 16:9 cards.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/layout/rect.hpp>

namespace zoomfray::ui::layout {

// The cards of the cursor's page, each with its arena index.
std::vector<std::pair<std::size_t, Rect>> stage_cards(quadrel::vector::Vector view, std::size_t n,
                                                      std::size_t cursor);
// The centre of the page indicator.
quadrel::vector::Vector stage_marker(quadrel::vector::Vector view, std::size_t n, std::size_t cursor);
// The arena whose card, or the 28-pixel label under it, holds the point.
std::optional<std::size_t> stage_hit(quadrel::vector::Vector view, std::size_t n, std::size_t cursor,
                                     quadrel::vector::Vector point);
// The font size of a card's label: 0.13 of its width within 11 to 18.
float stage_label_size(const Rect &card);

} // namespace zoomfray::ui::layout
