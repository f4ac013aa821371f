/*
 * Gives an arcade rung its battle rules and books finished battles.
 */
#include <zoomfray/shell/arcade.hpp>

namespace zoomfray::shell::arcade {

versus::battle::Rules rules_of(std::size_t rung) {
    const bool teams = teams_on(rung);
    return {std::nullopt, versus::battle::Mode::Stock{std::uint8_t(teams ? 1 : 3)}, teams, false};
}

Booked book(ArcadeRun &run, const versus::battle::Stage::Finished &finished, save::SaveData &save) {
    // Only a win by fighter 0 counts, so a draw is a loss. The rung stays and the battle's time is
    // not added.
    if (finished.draw || finished.winner != 0) {
        run.losses += 1;
        run.last = RungResult::Lost;
        save.record_arcade(run.rung, false, run.total_time);
        return {RungResult::Lost, false};
    }
    run.total_time += finished.time;
    // Raised before the test, so clearing the last rung reaches rung_count.
    run.rung += 1;
    const bool complete = run.rung >= rung_count;
    run.last = complete ? RungResult::Complete : RungResult::Won;
    const bool new_best = save.record_arcade(run.rung, complete, run.total_time);
    return {*run.last, new_best};
}

} // namespace zoomfray::shell::arcade
