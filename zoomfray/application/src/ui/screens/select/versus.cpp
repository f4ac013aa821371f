/*
 * Draws the HUD of a versus match: a card per fighter, the time left and a prompt once the match
 * is finished. draw_versus reads the session out of the shell on each call and stores nothing
 * itself. versus_card turns one fighter's match state into a card model for card::draw, and
 * clock_left works out the time. Nothing appears without a session or while its intro clock is
 * short of the end.
 */
#include <zoomfray/ui/screens/select/versus.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/layout/panels.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens::select {

namespace {

namespace battle = zoomfray::versus::battle;

constexpr float epsilon = 1.1920929e-7f;

// NaN fails the comparison and comes out as 0, so it can't reach a card's fill.
float clamp_unit(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

card::SuperMeter super_of(const battle::Fighter &f) {
    // While transformed, the fill is the share of time left and the charge is ignored: 3 left of a
    // length of 12 gives 0.25. The epsilon floor keeps a length of 0 from dividing by zero.
    if (f.meter.transformed) {
        return {clamp_unit(f.meter.left / std::max(f.meter.length, epsilon)), card::SuperState::Active};
    }
    const auto state = f.meter.charge >= zoomfray::versus::meter::full_charge ? card::SuperState::Ready
                                                                              : card::SuperState::Charging;
    return {clamp_unit(f.meter.charge / zoomfray::versus::meter::full_charge), state};
}

bool timed(const battle::Match &match) {
    return std::holds_alternative<battle::Mode::Time>(match.rules.mode.value);
}

bool intro_running(const shell::versus::VersusSession &session) {
    return session.intro && session.intro->clock < ui::intro::MatchIntro::end_at;
}

} // namespace

// The first match wins. An unknown id gives an empty view, unlike Shell::fighter_name, which falls
// back to the id.
std::string_view fighter_name(const shell::Shell &shell, std::string_view id) {
    for (const shell::Fighter &fighter : shell.fighters) {
        if (fighter.entrant_id() == id) {
            return fighter.name;
        }
    }
    return {};
}

card::Card versus_card(const shell::Shell &shell, const battle::Match &match,
                       const shell::versus::Flashes &flashes, std::size_t i) {
    // Unchecked: i must be below the fighter count, which the loop in draw_versus guarantees.
    const battle::Fighter &f = match.fighters[i];
    card::Vitals vitals = card::Vitals::out();
    if (!std::holds_alternative<battle::Standing::Out>(f.standing.value)) {
        vitals = card::Vitals::damage(f.damage,
                                      std::holds_alternative<battle::Standing::Waiting>(f.standing.value));
    }
    // The shell holds four gauges, so a fifth fighter shows a speed of 0.
    const float speed = i < shell.gauges.size() ? shell.gauges[i] : 0.0f;
    card::Card c = card::Card::of_character(i, fighter_name(shell, f.id), f.character, speed, vitals);
    // Two unsigned counts: their difference is signed and wider.
    c.tally = timed(match)
                  ? card::Tally::of_score(std::int64_t(f.stats.knockouts) - std::int64_t(f.stats.falls))
                  : card::Tally::of_stocks(f.stocks);
    c.super_meter = super_of(f);
    const float level = battle::charge_level(f);
    const float flash = i < flashes.size() ? flashes[i] : 0.0f;
    // A flash keeps the charge display up even after the level has returned to 0.
    if (level > 0.0f || flash > 0.0f) {
        c.charge = card::Charge{level, flash, f.hold >= f.special.charge_time};
    }
    return c;
}

std::optional<float> clock_left(const battle::Match &match) {
    std::optional<float> limit;
    // Time mode brings its own length; the rules' optional limit counts only in the other modes.
    if (const auto *time = std::get_if<battle::Mode::Time>(&match.rules.mode.value)) {
        limit = time->seconds;
    } else {
        limit = match.rules.time_limit;
    }
    if (!limit) {
        return std::nullopt;
    }
    // Past the limit the clock stays at zero: a limit of 120 with 121.5 elapsed gives 0, not -1.5.
    return std::max(*limit - match.elapsed, 0.0f);
}

void draw_versus(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    if (!shell.versus || intro_running(*shell.versus)) {
        return;
    }
    const shell::versus::VersusSession &session = *shell.versus;
    const battle::Match &match = session.match;
    const auto rects = layout::hud_cards({frame.width, frame.height});
    for (std::size_t i = 0; i < std::min(match.fighters.size(), rects.size()); ++i) {
        card::draw(canvas, frame, rects[i], versus_card(shell, match, session.flashes, i));
    }
    if (const auto left = clock_left(match)) {
        frame.text(canvas, {0.5f * frame.width, 0.07f * frame.height}, format_time(*left),
                   TextStyle{28.0f, ink::paper, pictor::paint::Align::Center, Face::ExtraBold});
    }
    const bool finished = std::holds_alternative<battle::Stage::Finished>(match.stage.value);
    // The intro must be gone from the session, not merely past its end, so this test is stricter
    // than intro_running.
    if (finished && !session.intro && shell.prompts) {
        hint(canvas, frame, "Enter / A: results");
    }
}

} // namespace zoomfray::ui::screens::select
