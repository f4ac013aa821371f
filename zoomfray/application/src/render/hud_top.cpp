// Where the heads-up cards of a frame begin, for what is drawn over the frame and keeps clear of them.
#include <algorithm>

#include <zoomfray/render/draw.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/layout/panels.hpp>

namespace zoomfray::render {

std::optional<float> hud_cards_top(const shell::Shell &shell, Vector size, bool after_intro) {
    if (!shell.overlay) {
        return std::nullopt;
    }
    const auto cards = ui::layout::hud_cards_drawn(size);
    if (shell.screen == shell::Screen::LevelPlay && shell.run && !shell.run->characters.empty()) {
        // The level run's card is the lowest one.
        float top = cards[0].y;
        for (const ui::layout::Rect &r : cards) {
            top = std::max(top, r.y);
        }
        return top;
    }
    if (shell.screen == shell::Screen::VersusPlay && shell.versus) {
        const shell::versus::VersusSession &session = *shell.versus;
        const std::size_t n = std::min(session.match.fighters.size(), cards.size());
        const bool intro = session.intro && session.intro->clock < ui::intro::MatchIntro::end_at;
        if (n == 0 || (intro && !after_intro)) {
            return std::nullopt;
        }
        float top = cards[0].y;
        for (std::size_t k = 0; k < n; ++k) {
            top = std::min(top, cards[k].y);
        }
        return top;
    }
    return std::nullopt;
}

} // namespace zoomfray::render
