#pragma once
// The campaign fight's heads-up elements: the combo counter with its draining bar at the top right and,
// while a boss stands, its health bar across the top centre.
#include <cstdint>
#include <optional>
#include <string>

#include <zoomfray/combat/combat.hpp>
#include <zoomfray/ui/frame.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens {

// "{} HIT COMBO" for a combo of two hits or more; none below.
std::optional<std::string> combo_text(std::uint32_t combo);
// The counter's size at combo level f: (0.25 f² + 1) 28.
float combo_size(float level);
// The share of the boss bar filled: hit points over the maximum, 0 for a maximum of 0.
float boss_fraction(std::uint8_t hp, std::uint8_t max_hp);

void draw_combat_hud(pictor::Canvas &canvas, const Frame &frame, const combat::CombatHud &hud);

} // namespace zoomfray::ui::screens
