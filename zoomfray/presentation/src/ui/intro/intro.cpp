/*
 * Runs the match intro from a single clock. Building it lays out a list of beats sorted by time,
 * update moves the clock and hands over the beats it has passed, and overlay works out the whole
 * picture from the clock without changing anything. The cursor marks the first beat not yet handed
 * over, so each is reported at most once.
 */
#include <zoomfray/ui/intro/intro.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::ui::intro {

namespace {

// (1 − min(1, (t − from) / span))² from `from` on, 0 before it.
float decay(float t, float from, float span) {
    if (t < from) {
        return 0.0f;
    }
    // Halfway through the span the result is 0.25. The minimum holds it at 0 afterwards, where the
    // square would otherwise rise again.
    const float left = 1.0f - std::min(1.0f, (t - from) / span);
    return left * left;
}

} // namespace

MatchIntro MatchIntro::versus(std::vector<Entrant> entrants, Stage stage) {
    // Entrants past the limit are dropped before the beats are made, so no pose refers to a
    // missing one.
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
    // update stops at the first beat still ahead, so the list must be in order. The stable sort
    // keeps beats of equal time as they were added.
    std::ranges::stable_sort(intro.beats, {}, &TimedBeat::time);
    intro.entrants = std::move(entrants);
    intro.stage = std::move(stage);
    return intro;
}

std::vector<Beat> MatchIntro::update(float step, bool skip) {
    if (skip && clock < fight_at) {
        // Skipping drops the beats before the fight without reporting them. The fight beat itself
        // is due at the new clock, so the loop below returns it.
        const auto fight =
            std::find_if(beats.begin() + std::ptrdiff_t(std::min(cursor, beats.size())), beats.end(),
                         [](const TimedBeat &b) { return b.beat.kind == Beat::Kind::Fight; });
        cursor = std::size_t(fight - beats.begin());
        clock = fight_at;
    }
    // Steps that are negative, NaN or infinite leave the clock as it is.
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

IntroOverlay MatchIntro::overlay() const {
    const float t = std::isfinite(clock) ? std::max(clock, 0.0f) : 0.0f;
    IntroOverlay o;
    o.card = t < split_at;
    o.clock = t;
    o.slash = slash_from <= t && t < slash_to;
    o.slash_progress = std::clamp((t - slash_from) / (slash_to - slash_from), 0.0f, 1.0f);
    o.tags = split_at + 0.15f <= t && t < ready_at;
    o.tags_time = t - (split_at + 0.15f);
    if (t >= fight_at) {
        o.phase = Phase::Fight;
        o.phase_time = t - fight_at;
    } else if (t >= ready_at) {
        o.phase = Phase::Ready;
        o.phase_time = t - ready_at;
    } else {
        o.phase = Phase::Intro;
        o.phase_time = t;
    }
    // The slam flashes at 0.6 and the fight at full strength; the stronger wins rather than adding
    // up.
    o.flash = std::max(0.6f * decay(t, slam_at, 0.07f), decay(t, fight_at, 0.22f));
    const float amplitude =
        0.022f * decay(t, slam_at, 0.45f) + 0.016f * decay(t, fight_at, 0.3f) + 0.008f * decay(t, ready_at, 0.2f);
    // A new direction every sixtieth of a second, the same for the same clock.
    const float n = std::floor(60.0f * t);
    o.shake = {amplitude * std::sin(12.9898f * n), amplitude * std::sin(78.233f * n + 1.0f)};
    o.fighting = t >= fight_at;
    return o;
}

} // namespace zoomfray::ui::intro
