/*
 * Shows the first character of a run as a card: the run supplies the hits and the grace time, the
 * shell supplies the name and the gauge, and the card goes in the lowest of the HUD's places.
 */
#include <zoomfray/ui/screens/player_card.hpp>

#include <cmath>

#include <zoomfray/run/run.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/layout/panels.hpp>

namespace zoomfray::ui::screens {

// Empty when the run has no characters, which draw_player_card takes as nothing to draw. A fighter
// index past the list gives a blank name.
std::optional<card::Card> player_card(const Frame &frame, const shell::Shell &shell, const run::Run &run) {
    if (run.characters.empty()) {
        return std::nullopt;
    }
    // While grace lasts, the sine is negative for about 0.26 s out of every 0.52 s.
    const bool blink = run.combat.grace > 0.0f && std::sin(12.0f * frame.time) < 0.0f;
    const card::Vitals hearts = card::Vitals::hearts(run.combat.hits, run.combat.max_hits, blink);
    const std::string_view name =
        shell.fighter < shell.fighters.size() ? std::string_view(shell.fighters[shell.fighter].name) : "";
    return card::Card::of_character(0, name, run.characters.front(), shell.gauges[0], hearts);
}

layout::Rect player_card_rect(const Frame &frame) {
    const auto cards = layout::hud_cards({frame.width, frame.height});
    layout::Rect lowest = cards[0];
    for (const layout::Rect &r : cards) {
        // Y grows downwards, so the largest y is the lowest card; on a tie the earlier one stays.
        if (r.y > lowest.y) {
            lowest = r;
        }
    }
    return lowest;
}

void draw_player_card(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell,
                      const run::Run &run) {
    if (const auto card = player_card(frame, shell, run)) {
        card::draw(canvas, frame, player_card_rect(frame), *card);
    }
}

} // namespace zoomfray::ui::screens
