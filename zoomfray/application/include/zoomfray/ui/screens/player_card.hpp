#pragma once
// The level run's fighter card in the in-play HUD.
#include <optional>

#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/screens/card.hpp>

namespace zoomfray::run {
class Run;
}
namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

// The card of the run's player: its hearts (full ones blinking white while the grace after a hit
// runs), the selected fighter's name, its dashes and the first speed gauge; none without a character.
std::optional<card::Card> player_card(const Frame &frame, const shell::Shell &shell, const run::Run &run);
// The lowest of the heads-up card rectangles, the first of them on a tie.
layout::Rect player_card_rect(const Frame &frame);

void draw_player_card(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell,
                      const run::Run &run);

} // namespace zoomfray::ui::screens
