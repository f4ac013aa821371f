/*
 * Lays out a paged grid of cards, four to a row and up to three rows, from a view size, an item
 * count and a cursor. The marker and the hit test build on the same card rectangles, so their
 * positions agree. Nothing is stored: each call works the layout out again from its arguments.
 */
#include <zoomfray/ui/layout/stage.hpp>

#include <algorithm>

namespace zoomfray::ui::layout {
namespace {

constexpr std::size_t page_size = 12;
constexpr float column_gap = 18.0f;
constexpr float row_gap = 46.0f;
constexpr float label_height = 28.0f;

struct CardShape {
    float x0, top, cw, ch;
};

CardShape shape(quadrel::vector::Vector view, std::size_t n) {
    const float w = view.x;
    const float h = view.y;
    // The line of the arena's name under the title banner; the facts line shows when there is room.
    const float a = 0.12f * h + 52.56f;
    const float top =
        0.25f * h >= a + 36.0f ? std::max(0.25f * h, a + 45.0f) : std::max(0.25f * h, a + 28.0f);
    // Counted from n rather than from the current page, so a short last page keeps the card size.
    // Zero items still count as one row, which keeps the division below away from zero.
    const std::size_t rows = n == 0 ? 1 : std::min<std::size_t>((n + 3) / 4, 3);
    const auto r = static_cast<float>(rows);
    // The last label ends 78 above the bottom edge. At 1280 by 720 with 12 items, top is 183.96
    // and cw about 200.3, under the width limit of 268.1.
    float cw = ((h - 78.0f - top + 18.0f) - 46.0f * r) / r / 0.5625f;
    cw = std::max(std::min(cw, (std::min(0.88f * w, 1240.0f) - 54.0f) / 4.0f), 0.0f);
    return {(w - (4.0f * cw + 3.0f * column_gap)) / 2.0f, top, cw, 0.5625f * cw};
}

std::size_t page_start(std::size_t n, std::size_t cursor) {
    // A cursor past the end counts as the last item: with n = 30, cursor 99 becomes 29 and its
    // page starts at 24.
    const std::size_t last = n > 0 ? n - 1 : 0;
    return std::min(last, cursor) / page_size * page_size;
}

} // namespace

std::vector<std::pair<std::size_t, Rect>> stage_cards(quadrel::vector::Vector view, std::size_t n,
                                                      std::size_t cursor) {
    const CardShape s = shape(view, n);
    const std::size_t start = page_start(n, cursor);
    const std::size_t on_page = std::min(n > start ? n - start : 0, page_size);
    std::vector<std::pair<std::size_t, Rect>> cards;
    cards.reserve(on_page);
    for (std::size_t j = 0; j < on_page; ++j) {
        cards.emplace_back(start + j, Rect{s.x0 + static_cast<float>(j % 4) * (s.cw + column_gap),
                                           s.top + static_cast<float>(j / 4) * (s.ch + row_gap), s.cw, s.ch});
    }
    return cards;
}

quadrel::vector::Vector stage_marker(quadrel::vector::Vector view, std::size_t n, std::size_t cursor) {
    const auto cards = stage_cards(view, n, cursor);
    float m = cards.empty() ? shape(view, n).top : cards.front().second.y;
    for (const auto &[index, card] : cards) {
        m = std::max(m, card.y + card.h + label_height);
    }
    return {view.x / 2.0f, std::min(view.y - 74.0f, m + 22.0f)};
}

std::optional<std::size_t> stage_hit(quadrel::vector::Vector view, std::size_t n, std::size_t cursor,
                                     quadrel::vector::Vector point) {
    for (const auto &[index, card] : stage_cards(view, n, cursor)) {
        // The label strip belongs to its card; a point in the gaps hits nothing.
        if (Rect{card.x, card.y, card.w, card.h + label_height}.contains(point)) {
            return index;
        }
    }
    return std::nullopt;
}

float stage_label_size(const Rect &card) {
    return std::clamp(0.13f * card.w, 11.0f, 18.0f);
}

} // namespace zoomfray::ui::layout
