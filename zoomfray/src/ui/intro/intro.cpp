/*
 * Builds the timeline of a versus intro and plays it back. MatchIntro::versus fills a list of
 * timed beats, sorted by time, and update moves a clock and a cursor along it, handing out each
 * beat once as its time is reached.
 */
#include <zoomfray/ui/intro/intro.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::ui::intro {

MatchIntro MatchIntro::versus(std::vector<Entrant> entrants, Stage stage) {
    if (entrants.size() > max_entrants) {
        entrants.resize(max_entrants);
    }
    MatchIntro intro;
    intro.beats = {
        {0.0f, {Beat::Kind::Start}}, {slam_at, {Beat::Kind::Slam}}, {split_at, {Beat::Kind::Panes}}};
    for (std::size_t i = 0; i < entrants.size(); ++i) {
        // Single precision, as the clock that reaches it.
        const float at = float(i) * 0.05f + 1.55f;
        intro.beats.push_back({at, Beat::pose(i)});
    }
    intro.beats.push_back({merge_at, {Beat::Kind::Merge}});
    intro.beats.push_back({ready_at, {Beat::Kind::Ready}});
    intro.beats.push_back({fight_at, {Beat::Kind::Fight}});
    // Pose times grow with the entrant, such as 1.65 for i = 2, so they can pass the later fixed
    // beats. update stops at the first beat not yet due, which needs time order.
    std::ranges::stable_sort(intro.beats, {}, &TimedBeat::time);
    intro.entrants = std::move(entrants);
    intro.stage = std::move(stage);
    return intro;
}

std::vector<Beat> MatchIntro::update(float step, bool skip) {
    // Skipping drops the beats between the cursor and Fight without returning them.
    if (skip && clock < fight_at) {
        const auto fight =
            std::find_if(beats.begin() + std::ptrdiff_t(std::min(cursor, beats.size())), beats.end(),
                         [](const TimedBeat &b) { return b.beat.kind == Beat::Kind::Fight; });
        cursor = std::size_t(fight - beats.begin());
        clock = fight_at;
    }
    if (std::isfinite(step) && step > 0.0f) {
        clock += step;
    }
    std::vector<Beat> reached;
    while (cursor < beats.size() && beats[cursor].time <= clock) {
        reached.push_back(beats[cursor].beat);
        ++cursor;
    }
    return reached;
}

} // namespace zoomfray::ui::intro
