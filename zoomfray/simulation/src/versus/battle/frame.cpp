// One match frame: the stage machine, off-stage bookkeeping, knock-outs and respawns.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoomfray::versus::battle {

namespace {

constexpr float impact_margin = 2048.0f; // the blast bounds of impact mode lie this far out
constexpr float shrink_rate = 32.0f;     // pixels a second each side moves in during sudden death
constexpr float offstage_rise = 32.0f;   // above the ground's top by more than this is not off-stage
constexpr float respawn_wait = 1.0f;     // seconds
constexpr float hover_time = 2.0f;       // seconds on the respawn point
constexpr float sudden_damage = 150.0f;

// The range shrunk by `by` on each side, never past its midpoint (the shrunk edge when that is NaN).
arena::Range shrink(arena::Range r, float by) {
    // Shrinking 0 to 100 by 30 gives 30 to 70; by 60, both edges stop at 50.
    const float mid = (r.start + r.end) * 0.5f;
    const float start = r.start + by;
    const float end = r.end - by;
    if (std::isnan(mid)) {
        return {start, end};
    }
    return {std::min(start, mid), std::max(end, mid)};
}

} // namespace

// Impact rules come first, so with them the bounds do not shrink even in sudden death.
arena::Bounds Match::blast_bounds() const {
    const arena::Bounds &blast = arena.blast;
    if (rules.impact_knockouts) {
        // The top is open unless the world has no uniform gravity but does have gravity sources;
        // then it is bounded like the other sides.
        const bool floating = world.gravity_strength == 0.0f && !world.gravity_sources.empty();
        const float top = floating ? blast.y.start - impact_margin : -std::numeric_limits<float>::infinity();
        return {{blast.x.start - impact_margin, blast.x.end + impact_margin},
                {top, blast.y.end + impact_margin}};
    }
    if (const auto *sudden = std::get_if<Stage::SuddenDeath>(&stage.value)) {
        const float by = shrink_rate * sudden->since;
        return {shrink(blast.x, by), shrink(blast.y, by)};
    }
    return blast;
}

// Does nothing outside the countdown. Older events are dropped, so Start is the only one left.
void Match::skip_countdown() {
    if (!std::holds_alternative<Stage::Countdown>(stage.value)) {
        return;
    }
    stage = Stage::Fight{};
    events.clear();
    events.push_back(MatchEvent::Start{});
}

// Events last for one step: the list is emptied here, so callers must read it before the next
// call.
void Match::step(std::span<const device::PlayerInput> inputs, float dt) {
    events.clear();
    if (auto *count = std::get_if<Stage::Countdown>(&stage.value)) {
        const float t = count->left;
        const float r = t - dt;
        // Fires when the remaining time passes a whole second: going from 2.01 to 1.99 announces
        // 2. Zero is not announced, because Start takes its place.
        if (r > 0.0f && std::ceil(t) > std::ceil(r)) {
            events.push_back(
                MatchEvent::Countdown{static_cast<std::uint8_t>(std::clamp(std::ceil(r), 0.0f, 255.0f))});
        }
        // No whole second is passed on the first step, so the opening 3 is sent while the full
        // time is still left.
        if (t >= countdown_time) {
            events.push_back(MatchEvent::Countdown{3});
        }
        if (r <= 0.0f) {
            // This replaces the stage that count points into, so count must not be used
            // afterwards.
            stage = Stage::Fight{};
            events.push_back(MatchEvent::Start{});
        } else {
            count->left = r;
        }
        // The world keeps running without player input, and elapsed does not advance, even in the
        // step that starts the fight.
        simulate({}, dt);
        return;
    }
    if (std::holds_alternative<Stage::Finished>(stage.value)) {
        for (Fighter &f : fighters) {
            f.character.animate_only(dt);
        }
        return;
    }
    if (auto *sudden = std::get_if<Stage::SuddenDeath>(&stage.value)) {
        // Advanced before the frame runs, so this frame's knock-outs already use the smaller
        // bounds.
        sudden->since += dt;
    }
    fight_frame(inputs, dt);
}

// The order matters: knock_out reads the flag set by mark_offstage and the hits of hit_pass, and
// judge comes last to see the final standings.
void Match::fight_frame(std::span<const device::PlayerInput> inputs, float dt) {
    elapsed += dt;
    simulate(inputs, dt);
    hit_pass();
    mark_offstage();
    knock_out();
    respawn(dt);
    judge();
}

// Counts changes of the flag rather than frames, so one trip off the stage is one leave and one
// return.
void Match::mark_offstage() {
    for (Fighter &f : fighters) {
        if (!f.standing.fighting()) {
            continue;
        }
        const auto &character = f.character;
        const Vector p = character.state.movement.transform.position;
        const auto extent = arena::Extent::of(world, character.state.layer);
        // Outside the ground's sides and not well above it: with the top at y = 0, a fighter past
        // the edge is off-stage at -20 but not at -40. A layer without an extent has no off-stage.
        const bool off =
            extent && (p.x < extent->left || p.x > extent->right) && p.y > extent->top - offstage_rise;
        if (off && !f.offstage) {
            f.stats.edge_leaves += 1;
        } else if (!off && f.offstage) {
            f.stats.edge_returns += 1;
        }
        f.offstage = off;
    }
}

// Collects all knock-outs first, then applies them, and gives out places last, so fighters that
// fall together are treated alike.
void Match::knock_out() {
    std::vector<PendingKnockOut> records = std::move(pending_knockouts);
    pending_knockouts.clear();
    const arena::Bounds bounds = blast_bounds();
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        const Fighter &f = fighters[i];
        if (!f.standing.fighting() || bounds.contains(f.character.state.movement.transform.position)) {
            continue;
        }
        // A fighter with a pending record keeps that record's credit and is not counted twice.
        const bool pending = std::any_of(records.begin(), records.end(),
                                         [i](const PendingKnockOut &r) { return r.fighter == i; });
        if (!pending) {
            const auto [credited, by] = f.credit();
            records.push_back({credited, by, i, f.character.state.movement.transform.position});
        }
    }
    // Counted before anyone is removed below, because the places depend on it.
    const auto still_in =
        static_cast<std::size_t>(std::count_if(fighters.begin(), fighters.end(), [](const Fighter &f) {
            return !std::holds_alternative<Standing::Out>(f.standing.value);
        }));

    std::vector<std::size_t> eliminated;
    for (const PendingKnockOut &record : records) {
        if (record.fighter >= fighters.size()) {
            continue;
        }
        Fighter &f = fighters[record.fighter];
        events.push_back(MatchEvent::KnockOut{record.fighter, record.position, record.credited, record.by});
        if (record.credited && record.by < fighters.size()) {
            fighters[record.by].stats.knockouts += 1;
        }
        f.stats.falls += 1;
        // Has to be read before clear_combat, which resets the flag.
        if (f.offstage) {
            f.stats.edge_falls += 1;
        }
        if (!record.credited) {
            f.stats.self_falls += 1;
        }
        f.meter.break_chain();
        revert(record.fighter);
        f.clear_combat();
        const std::uint8_t had = f.stocks;
        // Stops at zero, as the unsigned count would otherwise wrap to 255. With 2 stocks the
        // fighter loses one and waits; with 1 it is out.
        f.stocks = had > 0 ? static_cast<std::uint8_t>(had - 1) : std::uint8_t{0};
        if (had >= 2) {
            f.standing = Standing::Waiting{respawn_wait};
        } else {
            f.standing = Standing::Out{};
            eliminated.push_back(record.fighter);
        }
    }
    // Fighters eliminated in the same frame share a place, one behind those still in: two of three
    // falling both get 2, and the last two falling together both get 1.
    const std::size_t place = (still_in > eliminated.size() ? still_in - eliminated.size() : 0) + 1;
    for (const std::size_t i : eliminated) {
        fighters[i].finished = true;
        fighters[i].place = static_cast<std::uint8_t>(std::min<std::size_t>(place, 255));
        events.push_back(MatchEvent::Eliminated{i});
    }
}

void Match::respawn(float dt) {
    const bool sudden = std::holds_alternative<Stage::SuddenDeath>(stage.value);
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        Fighter &f = fighters[i];
        auto *waiting = std::get_if<Standing::Waiting>(&f.standing.value);
        if (waiting == nullptr) {
            continue;
        }
        // Runs after knock_out in the same frame, so a new wait already loses one dt.
        waiting->left -= dt;
        if (waiting->left > 0.0f) {
            continue;
        }
        // Ends the life of the waiting value, so the pointer must not be used from here on.
        f.standing = Standing::Hovering{hover_time};
        f.damage = sudden ? sudden_damage : 0.0f;
        f.invulnerable = hover_protection;
        place(f.character, arena.respawn(i));
        events.push_back(MatchEvent::Respawn{i});
    }
}

} // namespace zoomfray::versus::battle
