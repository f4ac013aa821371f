/*
 * Draws the fight's part of the HUD: the combo counter at the upper right and the boss health bar
 * at the top centre. The two are independent, and each is left out when the CombatHud passed in
 * has nothing for it. Text, size and health share come from small functions without a canvas.
 */
#include <zoomfray/ui/screens/combat_hud.hpp>

#include <algorithm>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/ui/kit.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using Align = pictor::paint::Align;
using quadrel::vector::Vector;
constexpr theme::Packed muted = theme::pack(96, 92, 128);
constexpr theme::Packed heart_red = theme::pack(240, 64, 92);

void fill_rounded(pictor::Canvas &canvas, float x, float y, float w, float h, float r, theme::Packed color) {
    pictor::path::Path path;
    path.rounded_rect(Vector{x, y}, Vector{w, h}, r);
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

} // namespace

// A single hit is not a combo, so 0 and 1 give no text and the caller then skips the timer bar
// too.
std::optional<std::string> combo_text(std::uint32_t combo) {
    if (combo < 2) {
        return std::nullopt;
    }
    return fmt::format("{} HIT COMBO", combo);
}

// Grows with the square of level, from 28 at 0 through 29.75 at 0.5 to 35 at 1.
float combo_size(float level) {
    return (0.25f * level * level + 1.0f) * 28.0f;
}

// The casts come before the division, as whole numbers would give 0 for any partial health. A
// maximum of 0 counts as empty.
float boss_fraction(std::uint8_t hp, std::uint8_t max_hp) {
    return max_hp == 0 ? 0.0f : static_cast<float>(hp) / static_cast<float>(max_hp);
}

void draw_combat_hud(pictor::Canvas &canvas, const Frame &frame, const combat::CombatHud &hud) {
    const float w = frame.width;
    if (const auto text = combo_text(hud.combo)) {
        const float f = hud.combo_fraction;
        frame.text(canvas, {w - 130.0f, 128.0f}, *text,
                   {combo_size(f), ink::gold, Align::Center, Face::ExtraBold});
        if (f > 0.0f) {
            // The left edge stays put while the bar shortens, and a full bar is centred under the
            // text.
            fill_rounded(canvas, w - 200.0f, 146.0f, 140.0f * f, 4.0f, 2.0f, ink::orange);
        }
    }
    if (hud.boss) {
        const float u = std::min(0.5f * w, 520.0f);
        const float v = (w - u) / 2.0f;
        kit::slanted_panel(canvas, frame, {v - 12.0f, 16.0f, u + 24.0f, 40.0f}, kit::Accent::plain());
        fill_rounded(canvas, v, 40.0f, u, 8.0f, 4.0f, muted);
        const float share = boss_fraction(hud.boss->first, hud.boss->second);
        // An empty share draws no fill at all, rather than a zero-width sliver.
        if (share > 0.0f) {
            fill_rounded(canvas, v, 40.0f, u * share, 8.0f, 4.0f, heart_red);
        }
        frame.text(canvas, {0.5f * w, 28.0f}, "BOSS", {18.0f, ink::paper, Align::Center, Face::ExtraBold});
    }
}

} // namespace zoomfray::ui::screens
