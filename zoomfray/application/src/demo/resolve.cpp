/*
 * Turns parsed clip specs, or the command line options, into plans that hold catalog indices and
 * settled defaults. Both resolve and clip_plans loop over resolve_clip, which first draws a seeded
 * plan and then lets the spec overwrite the parts it names. Errors travel up as text, and the
 * first one ends the loop, so a caller gets either all the plans or none.
 */
#include <algorithm>
#include <fmt/format.h>

#include "demo/text.hpp"
#include "zoomfray/demo/plan.hpp"
#include "zoomfray/demo/script.hpp"
#include "zoomfray/roster/roster.hpp"

namespace zoomfray::demo::scenario {
namespace {

using Failure = std::unexpected<std::string>;

// Length of a showcase without its own seconds key; the length passed in by the caller serves the
// other kinds only.
constexpr float showcase_seconds = 300.0f;

// Turns a catalog index into a slot of the clip's own list, which is what runs and boost store.
// With fighters {7, 2}, fighter 2 is in slot 1.
std::optional<std::size_t> position_of(std::span<const std::size_t> fighters, std::size_t fighter) {
    const auto at = std::find(fighters.begin(), fighters.end(), fighter);
    if (at == fighters.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - fighters.begin());
}

// The named arena, fighters, CPU levels, runs, boost, level, gap and framing of a versus clip.
std::expected<void, std::string> resolve_versus(const ClipSpec &spec, const Catalog &catalog, ClipPlan &out) {
    if (spec.arena) {
        auto arena = arena_choice(catalog.arenas, *spec.arena);
        if (!arena) {
            return Failure(std::move(arena.error()));
        }
        out.arena = *arena;
    }

    // An empty list keeps the drawn fighters and levels. A given list replaces both, and must do
    // so before the runs and the boost look up their slots.
    if (!spec.fighters.empty()) {
        out.fighters.clear();
        for (const std::string &id : spec.fighters) {
            auto fighter = fighter_choice(catalog.fighters, id);
            if (!fighter) {
                return Failure(std::move(fighter.error()));
            }
            // Compares resolved indices rather than spellings, so two ids that lead to the same
            // fighter are refused too.
            if (position_of(out.fighters, *fighter)) {
                return Failure(fmt::format("fighter {} appears twice", text::quoted(id)));
            }
            out.fighters.push_back(*fighter);
        }
        // The drawn levels belong to the drawn fighters, so they are replaced to keep one level
        // per named fighter.
        out.levels.assign(out.fighters.size(), Level::Hard);
    }

    // One level is spread over all fighters, drawn or named. Several are copied as they stand,
    // which relies on check having matched their count to the fighters line.
    if (spec.cpu.size() == 1) {
        std::fill(out.levels.begin(), out.levels.end(), spec.cpu.front());
    } else if (spec.cpu.size() > 1) {
        out.levels = spec.cpu;
    }

    // The three lists share one loop, so a fighter's second run is caught within a list and across
    // lists.
    const std::pair<const std::vector<std::string> *, RunKind> run_lists[] = {
        {&spec.flee, RunKind::Flee}, {&spec.chase, RunKind::Chase}, {&spec.charge, RunKind::Charge}};
    for (const auto &[ids, kind] : run_lists) {
        for (const std::string &id : *ids) {
            auto fighter = fighter_choice(catalog.fighters, id);
            if (!fighter) {
                return Failure(std::move(fighter.error()));
            }
            // Without a fighters line this searches the drawn fighters, so whether an id is
            // accepted then depends on the seed.
            const auto position = position_of(out.fighters, *fighter);
            if (!position) {
                return Failure(fmt::format("{} is not one of the clip's fighters", text::quoted(id)));
            }
            // A lone fighter has no opponent: nearest would find no target and the runner would
            // never press anything.
            if (out.fighters.size() == 1) {
                return Failure(std::string("a scripted run needs another fighter"));
            }
            const bool taken = std::any_of(out.runs.begin(), out.runs.end(),
                                           [&](const auto &run) { return run.first == *position; });
            if (taken) {
                return Failure(fmt::format("{} is scripted twice", text::quoted(id)));
            }
            out.runs.emplace_back(*position, kind);
        }
    }

    if (spec.boost) {
        auto fighter = fighter_choice(catalog.fighters, *spec.boost);
        if (!fighter) {
            return Failure(std::move(fighter.error()));
        }
        const auto position = position_of(out.fighters, *fighter);
        if (!position) {
            return Failure(
                fmt::format("boost: {} is not one of the clip's fighters", text::quoted(*spec.boost)));
        }
        // Needs out.runs complete, hence its place after the run lists. A puppet is either a
        // runner or a boost, so one fighter cannot be given both.
        const bool run = std::any_of(out.runs.begin(), out.runs.end(),
                                     [&](const auto &entry) { return entry.first == *position; });
        if (run) {
            return Failure(std::string("boost and a scripted run name the same fighter"));
        }
        out.boost = *position;
    }

    // Only an arena named in the spec conflicts. With a level alone, out.arena still holds the
    // drawn arena beside it.
    if (spec.level) {
        if (spec.arena) {
            return Failure(std::string("a clip takes an arena or a level, not both"));
        }
        const auto level = find_arena(catalog.levels, *spec.level);
        if (!level) {
            std::vector<std::string> valid;
            for (const Arena &entry : catalog.levels) {
                valid.push_back(slug(entry.name));
            }
            return Failure(fmt::format("unknown level {}; valid levels: {}", text::quoted(*spec.level),
                                       fmt::join(valid, ", ")));
        }
        out.level = *level;
    }

    out.gap = spec.gap;
    out.frame = spec.frame;
    return {};
}

// The fighter and stage of a showcase clip.
std::expected<Showcase, std::string> resolve_showcase(const ClipSpec &spec, const Catalog &catalog) {
    Showcase showcase;
    if (spec.fighter) {
        auto fighter = fighter_choice(catalog.fighters, *spec.fighter);
        if (!fighter) {
            return Failure(std::move(fighter.error()));
        }
        showcase.fighter = *fighter;
    } else {
        // A catalog without the default fighter falls back to index 0, while an unknown fighter
        // named in the spec is an error.
        showcase.fighter = fighter_choice(catalog.fighters, roster::default_fighter_id).value_or(0);
    }
    if (spec.stage) {
        auto stage = stage_choice(catalog, *spec.stage);
        if (!stage) {
            return Failure(std::move(stage.error()));
        }
        showcase.stage = *stage;
    }
    showcase.steps = spec.steps;
    showcase.start = spec.start;
    // Only an absent key takes the default, so a tail of 0 from the script stays 0.
    showcase.tail = spec.tail.value_or(1.0f);
    showcase.zoom = spec.zoom.value_or(2.0f);
    return showcase;
}

} // namespace

std::expected<ClipPlan, std::string> resolve_clip(const ClipSpec &spec, std::uint64_t index,
                                                  const Catalog &catalog, std::uint32_t seed, float seconds) {
    // A clip with its own seed draws at index 0, so moving it within the script does not change
    // its draw. The third clip draws from (9, 0) with seed 9 of its own, and from (seed, 2)
    // without one.
    const std::uint32_t plan_seed = spec.seed.value_or(seed);
    const std::uint64_t plan_index = spec.seed ? 0 : index;
    const script::Plan drawn =
        script::plan(plan_seed, plan_index, catalog.arenas.size(), catalog.fighters.size());

    ClipPlan out;
    out.kind = spec.kind;
    out.index = plan_index;
    out.bot_seed = drawn.bot_seed;
    out.arena = drawn.arena;
    out.fighters = drawn.fighters;
    out.levels = drawn.levels;

    // Runs after the drawn values are in place, since resolve_versus overwrites only what the spec
    // names and otherwise builds on the draw.
    switch (spec.kind) {
    case ClipKind::Versus:
        if (auto versus = resolve_versus(spec, catalog, out); !versus) {
            return Failure(std::move(versus.error()));
        }
        break;
    case ClipKind::Showcase: {
        auto showcase = resolve_showcase(spec, catalog);
        if (!showcase) {
            return Failure(std::move(showcase.error()));
        }
        out.showcase = std::move(*showcase);
        break;
    }
    // A card has no names to look up; its title and subtitle are copied below with the fields
    // shared by all kinds.
    case ClipKind::Card:
        break;
    }

    const bool is_showcase = spec.kind == ClipKind::Showcase;
    out.seconds = spec.seconds.value_or(is_showcase ? showcase_seconds : seconds);
    out.caption = spec.caption;
    out.caption_at = spec.caption_at.value_or(0.0f);
    out.caption_for = spec.caption_for;
    out.title = spec.title;
    out.subtitle = spec.subtitle;
    out.fade_in = spec.fade_in;
    out.fade_out = spec.fade_out;
    out.skip = spec.skip;
    out.camera = spec.camera;
    out.split = spec.split;
    out.intro = spec.intro;
    // An explicit choice wins. Otherwise the HUD is on, except in a showcase.
    out.hud = spec.hud ? *spec.hud == Hud::On : !is_showcase;
    return out;
}

std::expected<std::vector<ClipPlan>, std::string> resolve(const Scenario &scenario, const Catalog &catalog,
                                                          std::uint32_t seed, float seconds) {
    std::vector<ClipPlan> plans;
    for (std::size_t i = 0; i < scenario.clips.size(); ++i) {
        const ClipSpec &spec = scenario.clips[i];
        auto plan = resolve_clip(spec, i, catalog, seed, seconds);
        if (!plan) {
            // parse numbers lines from 1, so 0 means the spec has no script line to point to.
            if (spec.line != 0) {
                return Failure(fmt::format("clip at line {}: {}", spec.line, plan.error()));
            }
            return Failure(std::move(plan.error()));
        }
        plans.push_back(std::move(*plan));
    }
    return plans;
}

} // namespace zoomfray::demo::scenario

namespace zoomfray::demo {

// Plans the matches asked for by options instead of a script. One spec serves them all and only
// the index changes, so named fighters and arena stay fixed while the rest is drawn anew: three
// matches draw at 0, 1 and 2. Zero matches give an empty list.
std::expected<std::vector<scenario::ClipPlan>, std::string> clip_plans(const options::Options &options,
                                                                       const scenario::Catalog &catalog) {
    scenario::ClipSpec spec;
    spec.kind = scenario::ClipKind::Versus;
    spec.fighters = options.fighters;
    spec.arena = options.arena;
    std::vector<scenario::ClipPlan> plans;
    for (std::uint32_t i = 0; i < options.matches; ++i) {
        auto plan = scenario::resolve_clip(spec, i, catalog, options.seed, options.seconds);
        if (!plan) {
            return std::unexpected(std::move(plan.error()));
        }
        plans.push_back(std::move(*plan));
    }
    return plans;
}

} // namespace zoomfray::demo
