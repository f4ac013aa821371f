/*
 * Draws the results of a versus match, as a ranked table, and of an arcade fight, as a ladder of
 * rungs. Both read the state kept in the shell and draw nothing until it holds a result. The time
 * since the screen opened drives the entrance, while the frame's running time drives the pulse of
 * the current rung. The table and the ladder are laid out at a fixed width and shrunk as a whole
 * in a narrow view; the titles and hints stay outside that scaling.
 */
#include <zoomfray/ui/screens/select/results.hpp>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/select/versus.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens::select {

namespace {

namespace battle = zoomfray::versus::battle;
using pictor::paint::Align;
using quadrel::vector::Vector;
using theme::pack;

constexpr theme::Packed dim = pack(156, 152, 192);
constexpr theme::Packed muted = pack(96, 92, 128);
constexpr theme::Packed pale = pack(255, 232, 200);
constexpr theme::Packed dark_text = pack(20, 18, 36);

// Draws what `body` draws, shrunk about `about` when it is `width` wide and the view is narrower (with
// 12 px to spare on each side); drawn as it is otherwise.
template <class Body>
void narrowed(pictor::Canvas &canvas, const Frame &frame, float width, quadrel::vector::Vector about,
              const Body &body) {
    // A 760 wide table in a view 500 wide gets 476 / 760, about 0.63.
    const float k = (frame.width - 24.0f) / width;
    // Written as a negation so that a scale that is not a number also takes the plain path.
    if (!(k < 1.0f)) {
        body();
        return;
    }
    canvas.save();
    // Moving to the point, scaling and moving back leaves `about` where it was, and the rest
    // closes in on it.
    canvas.translate(about.x, about.y);
    // A view under 24 px wide would give a negative scale and mirror the drawing; it is held at
    // zero.
    canvas.scale(std::max(k, 0.0f), std::max(k, 0.0f));
    canvas.translate(-about.x, -about.y);
    body();
    canvas.restore();
}

// Goes from 0 to 1 in the first quarter of a second on the screen and stays at 1. The last test
// turns negative times, and values that are not numbers, into 0.
float entrance(const Frame &frame) {
    const float g = std::min(4.0f * frame.screen_time, 1.0f);
    return g > 0.0f ? g : 0.0f;
}

// Grows from 70.4 to 88 as the entrance runs, so the title starts near its full size.
float title_size(float g) {
    return (0.2f * g + 0.8f) * 88.0f;
}

void draw_rung(pictor::Canvas &canvas, const Frame &frame, const shell::ArcadeRun &run, std::size_t a,
               float ly) {
    // The centres are 112 px apart starting 280 left of the middle, which puts rung 5 at 280 right
    // of it. The progress bar in draw_arcade_results spans the same 560 px; the two have to change
    // together.
    const float cx = 0.5f * frame.width - 280.0f + 112.0f * float(a);
    const float g = rung_size(run, a, frame.time);
    const float s = kit::slant(g, g);
    kit::fill_polygon(canvas, kit::quad({cx - g / 2 + 6.0f, ly - g / 2 + 5.0f, g, g}, s),
                      theme::to_color(ink::shadow));
    // Rungs below the current one are gold, the current one is orange and those still ahead are
    // muted. Once `run.rung` is past the last rung, all of them are gold.
    const theme::Packed color = a < run.rung ? ink::gold : a == run.rung ? ink::orange : muted;
    kit::fill_polygon(canvas, kit::quad({cx - g / 2, ly - g / 2, g, g}, s), theme::to_color(color));
    if (a == run.rung) {
        kit::slanted_outline(canvas, {cx - g / 2 - 4.0f, ly - g / 2 - 4.0f, g + 8.0f, g + 8.0f}, ink::gold,
                             2.0f);
    }
    frame.display(canvas, {cx, ly + 1.0f}, fmt::format("{}", a + 1),
                  TextStyle{18.0f, dark_text, Align::Center, Face::ExtraBold});
    if (rung_labelled(run, a)) {
        frame.text(canvas, {cx, ly + 36.0f}, rung_labels[a],
                   TextStyle{14.4f, ink::paper, Align::Center, Face::Light});
    }
}

} // namespace

// Winners count from 0: winner 2 reads "P3 wins!". On a draw the winner is not looked at.
std::string results_title(const battle::Stage::Finished &finished) {
    return finished.draw ? std::string("Draw!") : fmt::format("P{} wins!", unsigned(finished.winner) + 1);
}

theme::Packed results_color(const battle::Stage::Finished &finished) {
    return finished.draw ? ink::gold : theme::player_color(finished.winner);
}

// Places count from 0, and from the fourth on they read "4th".
std::string_view place_text(std::size_t place) {
    static constexpr std::array<std::string_view, 4> places{"1st", "2nd", "3rd", "4th"};
    return places[std::min<std::size_t>(place, 3)];
}

// Skips ranking entries that name no fighter of the match, but a row keeps its place from the
// ranking: {1, 7, 0} in a match of two gives places 0 and 2. The indices returned can be used on
// the fighters directly.
std::vector<RankedRow> ranked_rows(const battle::Match &match, const battle::Stage::Finished &finished) {
    std::vector<RankedRow> rows;
    for (std::size_t k = 0; k < finished.ranking.size(); ++k) {
        if (finished.ranking[k] < match.fighters.size()) {
            rows.push_back({k, finished.ranking[k]});
        }
    }
    return rows;
}

// How far right of its final position a row still is, from 60 px down to 0. Each row starts later
// than the one above: at g 0.5 row 0 has arrived while row 2 is 30 px out. Row 3 arrives at 0.875.
float row_offset(float g, std::size_t k) {
    return (1.0f - std::clamp(2.0f * g - 0.25f * float(k), 0.0f, 1.0f)) * 60.0f;
}

void draw_versus_results(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    if (!shell.versus) {
        return;
    }
    const battle::Match &match = shell.versus->match;
    // Null while the match is in another stage, when there is no ranking or winner to show.
    const auto *finished = std::get_if<battle::Stage::Finished>(&match.stage.value);
    if (finished == nullptr) {
        return;
    }
    const float w = frame.width;
    const float h = frame.height;
    const float g = entrance(frame);
    kit::streaks(canvas, frame, {0.0f, 0.11f * h - 50.0f, w, 100.0f}, 16, results_color(*finished));
    frame.display(canvas, {0.5f * w, 0.11f * h}, results_title(*finished),
                  TextStyle{title_size(g), ink::gold, Align::Center, Face::ExtraBold});
    frame.text(canvas, {0.5f * w, 0.11f * h + 58.0f},
               fmt::format("Match time {}", format_time(finished->time)),
               TextStyle{18.0f, dim, Align::Center, Face::Light});

    struct Column {
        const char *header;
        float x;
    };
    // Offsets from the middle of the view. The first column is the fighter's name, drawn by itself
    // in the row; the other five must keep the order of `cells` below.
    static constexpr std::array<Column, 6> columns{{{"Fighter", -250.0f},
                                                    {"KOs", 10.0f},
                                                    {"Falls", 80.0f},
                                                    {"Hits", 150.0f},
                                                    {"Dealt", 220.0f},
                                                    {"Taken", 295.0f}}};
    // The table is 760 wide: a narrower view shows it shrunk.
    narrowed(canvas, frame, 760.0f, {0.5f * w, 0.25f * h - 14.0f}, [&] {
        const TextStyle header{15.3f, dim, Align::Left, Face::Light};
        for (const Column &column : columns) {
            frame.text(canvas, {0.5f * w + column.x, 0.25f * h - 14.0f}, column.header, header);
        }

        for (const RankedRow &row : ranked_rows(match, *finished)) {
            const battle::Fighter &f = match.fighters[row.fighter];
            const std::size_t k = row.place;
            // The height comes from the place and not from the count of rows drawn, so a skipped
            // ranking entry leaves a gap.
            const float y = 0.25f * h + 22.0f + 44.0f * float(k);
            const float v = row_offset(g, k);
            const theme::Packed color = theme::player_color(std::uint32_t(row.fighter % 4));
            kit::slanted_panel(canvas, frame, {0.5f * w - 380.0f + v, y - 18.48f, 760.0f, 36.96f},
                               k == 0 ? kit::Accent::selected() : kit::Accent::custom(color));
            frame.display(canvas, {0.5f * w - 340.0f + v, y}, place_text(k),
                          TextStyle{22.4f, k == 0 ? ink::gold : ink::paper, Align::Left, Face::ExtraBold});
            frame.text(canvas, {0.5f * w - 250.0f + v, y},
                       fmt::format("P{} \xC2\xB7 {}", row.fighter + 1, fighter_name(shell, f.id)),
                       TextStyle{21.0f, color, Align::Left, Face::ExtraBold});
            const std::array<std::string, 5> cells{
                fmt::format("{}", f.stats.knockouts), fmt::format("{}", f.stats.falls),
                fmt::format("{}", f.stats.hits), fmt::format("{:.0f}%", f.stats.damage_dealt),
                fmt::format("{:.0f}%", f.stats.damage_taken)};
            const TextStyle cell{18.0f, ink::paper, Align::Left, Face::Light};
            for (std::size_t c = 0; c < cells.size(); ++c) {
                // `c + 1` passes over the name column, so the first cell, the knockouts, falls
                // under "KOs".
                frame.text(canvas, {0.5f * w + columns[c + 1].x + v, y}, cells[c], cell);
            }
        }
    });
    hint(canvas, frame, "Rematch keeps the same fighters  \xC2\xB7  Esc / B: change fighters");
}

std::string_view arcade_title(shell::RungResult outcome) {
    switch (outcome) {
    case shell::RungResult::Won:
        return "Victory!";
    case shell::RungResult::Lost:
        return "Defeated";
    case shell::RungResult::Complete:
        return "Arcade Clear!";
    }
    // Reached only by a value outside the enum; the switch above returns for each named outcome.
    return "Defeated";
}

// A finished ladder shows the total time, with the best one if there is any; other outcomes show
// the fight and the continues. An empty `run.last` compares unequal to Complete and so takes the
// second form.
std::string arcade_time_line(const shell::ArcadeRun &run, std::optional<float> best) {
    if (run.last == shell::RungResult::Complete) {
        const std::string tail =
            best ? fmt::format("  \xC2\xB7  Best {}", format_time(*best)) : std::string();
        return fmt::format("Total {}{}", format_time(run.total_time), tail);
    }
    // Rungs count from 0, so rung 2 reads as fight 3. The limit keeps the number from passing the
    // total.
    return fmt::format("Fight {} of {}  \xC2\xB7  Time {}  \xC2\xB7  Continues used {}",
                       std::min<std::size_t>(run.rung + 1, shell::arcade::rung_count),
                       shell::arcade::rung_count, format_time(run.total_time), run.losses);
}

float rung_size(const shell::ArcadeRun &run, std::size_t a, float time) {
    if (a != run.rung) {
        return 30.0f;
    }
    // Pulses between 30.6 and 34, so the current rung stays larger than the others at 30.
    return (0.9f + 0.1f * (0.5f + 0.5f * std::sin(5.0f * time))) * 34.0f;
}

bool rung_labelled(const shell::ArcadeRun &run, std::size_t a) {
    // The second half labels the last rung of a completed ladder even when `run.rung` has moved
    // past it and matches none.
    return a == run.rung || (a + 1 == shell::arcade::rung_count && run.last == shell::RungResult::Complete);
}

void draw_arcade_results(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    // The second test is what allows `run.last` to be dereferenced below.
    if (!shell.arcade || !shell.arcade->last) {
        return;
    }
    const shell::ArcadeRun &run = *shell.arcade;
    const float w = frame.width;
    const float h = frame.height;
    const float g = entrance(frame);
    const bool lost = *run.last == shell::RungResult::Lost;
    if (!lost) {
        kit::streaks(canvas, frame, {0.0f, 0.14f * h - 50.0f, w, 100.0f}, 16, pale);
    }
    frame.display(canvas, {0.5f * w, 0.14f * h}, arcade_title(*run.last),
                  TextStyle{title_size(g), lost ? muted : ink::gold, Align::Center, Face::ExtraBold});

    // The ladder is 640 wide: a narrower view shows it shrunk.
    narrowed(canvas, frame, 640.0f, {0.5f * w, 0.3f * h}, [&] {
        kit::slanted_panel(canvas, frame, {0.5f * w - 320.0f, 0.3f * h, 640.0f, 150.0f}, kit::Accent::plain());
        const float ly = 0.3f * h + 50.0f;
        // Rung 2 fills two fifths of the 560 px, 224, which is exactly where the centre of rung 2
        // lies. The entrance factor makes the bar grow to that length.
        const float progress = float(std::min<std::size_t>(run.rung, 5)) / 5.0f * g;
        kit::stat_bar(canvas, {0.5f * w - 280.0f, ly - 3.0f, 560.0f, 6.0f}, progress, ink::orange);
        // The rungs come after the bar and cover it where it runs through them.
        for (std::size_t a = 0; a < shell::arcade::rung_count; ++a) {
            draw_rung(canvas, frame, run, a, ly);
        }
        frame.text(canvas, {0.5f * w, 0.3f * h + 120.0f}, arcade_time_line(run, shell.save.arcade_best),
                   TextStyle{18.0f, dim, Align::Center, Face::Light});
    });
    hint(canvas, frame, "Esc / B: give up and return to the title");
}

} // namespace zoomfray::ui::screens::select
