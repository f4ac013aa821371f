// The three ways a level run starts: a campaign level, a world handed over, the tutorial.
#include <zoomfray/shell/shell.hpp>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/tutorial/world.hpp>

namespace zoomfray::shell {

// Loads the level afresh on each call, so a restart begins from an unplayed world. The checks come
// before any state changes, and a failed load leaves the current run and screen as they were.
void Shell::start_level(std::size_t index) {
    if (index >= levels.size()) {
        return;
    }
    const campaign::LevelEntry &entry = levels[index];
    auto loaded = entry.load();
    if (!loaded) {
        show_toast(fmt::format("Loading {} failed: {}", entry.name, loaded.error()));
        return;
    }
    if (fighter >= fighters.size()) {
        return;
    }
    // Restart and finish_level use this index later, so it is set only once the run is certain to
    // begin.
    level_cursor = index;
    begin_run(std::move(*loaded), fighters[fighter], false);
}

bool Shell::start_stage(world::World world, std::size_t chosen) {
    if (chosen >= fighters.size()) {
        // Tells the caller that no run was started and nothing was changed.
        return false;
    }
    begin_run(std::move(world), fighters[chosen], false);
    return true;
}

void Shell::start_tutorial() {
    if (fighter >= fighters.size()) {
        return;
    }
    begin_run(tutorial::world(), fighters[fighter], true);
}

// Common end of the three starts. The new run is built completely before it replaces the old one.
void Shell::begin_run(world::World world, const Fighter &chosen, bool as_tutorial) {
    run::Run started(std::move(world), chosen.spawn({0.0f, 0.0f}));
    started.set_view_size(view_size);
    std::vector<std::string> casters;
    // A fighter without a definition adds no caster and leaves the previous tint in place.
    if (chosen.def != nullptr) {
        started.combat.special = combat::special::for_character(chosen.def->id);
        const auto &c = chosen.def->color;
        fx->set_tint({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
        casters.emplace_back(chosen.def->id);
    }
    // Drops the last level's result, whose medal would otherwise still be read by update_sound.
    result.reset();
    run = std::move(started);
    if (as_tutorial) {
        // Whether this optional holds a value decides later if a restart goes back to the tutorial
        // or to a level.
        tutorial = tutorial::Progress{};
    } else {
        tutorial.reset();
    }
    fx->event(fx::FxEvent::Arrival{});
    fx->set_casters(casters, false);
    play(audio::CueKind::Start);
    go_to(Screen::LevelPlay);
}

} // namespace zoomfray::shell
