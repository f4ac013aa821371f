#pragma once
// The versus results screen (title, match time, a ranked table of the fighters) and the arcade results
// screen (outcome, the six-rung ladder, the run's time line).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The shell's header first: its headers name zoomfray::versus as `versus` inside zoomfray::shell.
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens::select {

// "Draw!" or "P{} wins!" with the winning team + 1, and the colour of its streaks.
std::string results_title(const zoomfray::versus::battle::Stage::Finished &finished);
theme::Packed results_color(const zoomfray::versus::battle::Stage::Finished &finished);
// "1st", "2nd", "3rd", then "4th".
std::string_view place_text(std::size_t place);

// One row of the results table: its place in the ranking and the fighter it names.
struct RankedRow {
    std::size_t place = 0;
    std::size_t fighter = 0;

    friend constexpr bool operator==(RankedRow, RankedRow) = default;
};
// The ranking's entries that name a fighter of the match, each keeping its place.
std::vector<RankedRow> ranked_rows(const zoomfray::versus::battle::Match &match,
                                   const zoomfray::versus::battle::Stage::Finished &finished);
// How far right row k still stands at the entrance amount g (0 to 1).
float row_offset(float g, std::size_t k);

void draw_versus_results(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

// The rungs' labels.
inline constexpr std::array<std::string_view, shell::arcade::rung_count> rung_labels{
    "Duel \xC2\xB7 Easy", "Duel \xC2\xB7 Normal", "Free for All", "Duel \xC2\xB7 Hard", "Wave", "Wave"};

// "Victory!", "Defeated" or "Arcade Clear!".
std::string_view arcade_title(shell::RungResult outcome);
// The line under the ladder: the total (and the best) after a clear, else the fight, time and continues.
std::string arcade_time_line(const shell::ArcadeRun &run, std::optional<float> best);
// The side of rung a: 34 px pulsing for the current rung, else 30.
float rung_size(const shell::ArcadeRun &run, std::size_t a, float time);
// Rung a's label is shown: under the current rung, and under the sixth after a clear.
bool rung_labelled(const shell::ArcadeRun &run, std::size_t a);

void draw_arcade_results(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell);

} // namespace zoomfray::ui::screens::select
