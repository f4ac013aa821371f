// The level results: the medal growing in, the time counting up, the best time or the new-best
// badge, the run's facts and the list.
#include <zoomfray/ui/screens/menus.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pictor/canvas.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/rows.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Align;
using theme::pack;

constexpr theme::Packed dim = pack(156, 152, 192);

} // namespace

// Counts up quickly and then eases out by a cube, reaching the full time at a screen_time of
// 0.625. Halfway there, at 0.3125, q is 0.5 and 87.5 percent of the time is shown.
float shown_time(float time, float screen_time) {
    const float q = 1.0f - std::min(1.6f * screen_time, 1.0f);
    return (1.0f - q * q * q) * time;
}

// Uses the same three colours as medal_badge, so the panel's accent matches the disc on it.
kit::Accent medal_accent(std::optional<shell::Medal> medal) {
    if (!medal) {
        return kit::Accent::plain();
    }
    switch (*medal) {
    case shell::Medal::Gold:
        return kit::Accent::custom(pack(255, 200, 50));
    case shell::Medal::Silver:
        return kit::Accent::custom(pack(200, 210, 224));
    case shell::Medal::Bronze:
        return kit::Accent::custom(pack(208, 128, 72));
    }
    return kit::Accent::plain();
}

std::string_view medal_name(std::optional<shell::Medal> medal) {
    if (!medal) {
        return "No medal";
    }
    switch (*medal) {
    case shell::Medal::Gold:
        return "Gold";
    case shell::Medal::Silver:
        return "Silver";
    case shell::Medal::Bronze:
        return "Bronze";
    }
    return "No medal";
}

// Facts with nothing to tell are left out, and a run without any gives an empty string, which the
// caller uses to skip the line. A combo counts from 2 hits, as in the combat HUD.
std::string run_facts(const shell::LevelResult &result) {
    std::vector<std::string> facts;
    if (result.time_bonus > 0.0f) {
        // The escaped bytes are a real minus sign in UTF-8, since the bonus is shown as time taken
        // off.
        facts.push_back(fmt::format("Combat bonus \xE2\x88\x92{:.2f} s", result.time_bonus));
    }
    if (result.defeated != 0) {
        facts.push_back(fmt::format("Defeated {}", result.defeated));
    }
    if (result.best_combo > 1) {
        facts.push_back(fmt::format("Best combo {}", result.best_combo));
    }
    if (result.falls != 0) {
        facts.push_back(fmt::format("Falls {}", result.falls));
    }
    return fmt::format("{}", fmt::join(facts, "  \xC2\xB7  "));
}

void draw_level_finished(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float cx = frame.width / 2.0f;
    const float y = 0.31f * frame.height;
    kit::title_banner(canvas, frame, "Finished!", 0.12f * frame.height);
    // Without a result only the banner is drawn; the menu list is skipped along with the panel.
    if (!shell.result) {
        return;
    }
    const shell::LevelResult &result = *shell.result;
    kit::slanted_panel(canvas, frame, {cx - 300.0f, y - 64.0f, 600.0f, 150.0f}, medal_accent(result.medal));

    // Starts at 0.4 and reaches 1 after a third of a unit of screen_time, so the medal's radius
    // grows from 13.6 to 34.
    const float grown = std::min(3.0f * frame.screen_time, 1.0f) * 0.6f + 0.4f;
    medal_badge(canvas, {cx - 190.0f, y - 4.0f}, grown * 34.0f, medal_byte(result.medal));
    frame.text(canvas, {cx - 190.0f, y + 50.0f}, medal_name(result.medal),
               TextStyle{18.0f, dim, Align::Center, Face::Light});

    frame.display(canvas, {cx + 50.0f, y - 14.0f}, format_time(shown_time(result.time, frame.screen_time)),
                  TextStyle{50.6f, ink::paper, Align::Center, Face::ExtraBold});

    if (result.new_best) {
        // The pulse swings between 0.7 and 1.0. It sets the canvas's global alpha, so it is
        // enclosed in save and restore to keep the facts and the list below at full strength.
        canvas.save();
        canvas.set_global_alpha(0.7f + 0.3f * (0.5f + 0.5f * std::sin(5.0f * frame.time)));
        kit::badge(canvas, frame, {cx + 20.0f, y + 30.0f}, "NEW BEST TIME!", ink::gold);
        canvas.restore();
    } else {
        frame.text(canvas, {cx + 50.0f, y + 30.0f}, fmt::format("Best {}", format_time(result.best)),
                   TextStyle{21.0f, dim, Align::Center, Face::Light});
    }

    if (const std::string facts = run_facts(result); !facts.empty()) {
        // Kept clear of the medal's name on the left: a long line shrinks.
        frame.text(canvas, {cx + 50.0f, y + 62.0f}, facts,
                   frame.fit(canvas, facts, TextStyle{16.2f, dim, Align::Center, Face::Light}, 380.0f));
    }
    draw_menu_list(canvas, frame, shell, shell::Screen::LevelFinished);
}

} // namespace zoomfray::ui::screens
