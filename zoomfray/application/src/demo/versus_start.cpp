// The start of a versus clip: the stage, the entrants (scripted slots under devices, the rest CPU
// players), the puppets, the match begun on an emptied device list with the plan's bot seed, the boost
// fighter's full meter, the fighters spread by the gap, the camera snapped, the HUD switch, then the
// intro dropped (the fighters left to land) and the skipped seconds played off the record.
#include <zoomfray/demo/director.hpp>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include <keepsake/printable.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/shell/versus/tracking.hpp>
#include <zoomfray/versus/bot.hpp>
#include <zoomfray/versus/meter.hpp>

namespace zoomfray::demo::director {

namespace {

namespace battle = zoomfray::versus::battle;
using quadrel::vector::Vector;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;

constexpr std::uint32_t most_landing_frames = 180;
constexpr float opening_perspective = 0.5f;

std::string level_name(Level level) {
    switch (level) {
    case Level::Easy:
        return "easy";
    case Level::Normal:
        return "normal";
    case Level::Hard:
        break;
    }
    return "hard";
}

// Every fighter still in play has its first body point on a surface.
bool landed(const battle::Match &match) {
    return std::ranges::all_of(match.fighters, [](const battle::Fighter &fighter) {
        const auto &points = fighter.character.state.points;
        return !shell::versus::in_play(fighter) || (!points.empty() && points.front().ground() != nullptr);
    });
}

// Fighters 1 to 3 stand `gap` apart to the right of fighter 0, at rest and upright in their gravity.
void spread_out(battle::Match &match, float gap) {
    if (match.fighters.empty()) {
        return;
    }
    const Vector origin = match.fighters.front().character.state.movement.transform.position;
    const std::size_t last = std::min(match.fighters.size(), battle::max_fighters);
    for (std::size_t k = 1; k < last; ++k) {
        character::Character &c = match.fighters[k].character;
        const Vector at{origin.x + static_cast<float>(k) * gap, origin.y};
        c.state.movement.transform.position = at;
        c.reset_motion();
        c.face_gravity(match.world.gravity_at(at));
    }
}

} // namespace

std::expected<Record, std::string> Director::start_plan(std::uint32_t clip, std::uint32_t first_frame,
                                                        const scenario::ClipPlan &plan) {
    // The stage.
    const campaign::LevelEntry *entry = nullptr;
    if (plan.level) {
        if (*plan.level >= shell.levels.size()) {
            return std::unexpected(std::string("the script chose a level that does not exist"));
        }
        entry = &shell.levels[*plan.level];
    } else {
        if (plan.arena >= shell.arenas.size()) {
            return std::unexpected(std::string("the script chose an arena that does not exist"));
        }
        entry = &shell.arenas[plan.arena];
    }
    auto world = entry->load();
    if (!world) {
        const std::string cause = keepsake::printable(world.error().message());
        return std::unexpected(
            plan.level ? fmt::format("loading level {} failed: {}", keepsake::printable(entry->name), cause)
                       : fmt::format("loading arena {} failed: {}", keepsake::printable(entry->path.string()),
                                     cause));
    }

    // The entrants in slot order: a scripted slot reads its own device, the others are CPU players.
    const auto scripted = [&plan](std::size_t slot) {
        return plan.boost == slot ||
               std::ranges::any_of(plan.runs, [slot](const auto &run) { return run.first == slot; });
    };
    const std::size_t count = std::min(plan.fighters.size(), plan.levels.size());
    std::vector<std::pair<battle::Entrant, character::Character>> entrants;
    Record record;
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (plan.fighters[slot] >= shell.fighters.size()) {
            return std::unexpected(std::string("the script chose a fighter that does not exist"));
        }
        const shell::Fighter &fighter = shell.fighters[plan.fighters[slot]];
        entrants.emplace_back(
            battle::Entrant{fighter.entrant_id(), static_cast<std::uint8_t>(slot),
                            scripted(slot) ? scripted_device(slot) : Device::computer(plan.levels[slot])},
            fighter.spawn({0.0f, 0.0f}));
        record.fighters.push_back(fighter.entrant_id());
    }
    for (const Level level : plan.levels) {
        record.levels.push_back(level_name(level));
    }

    // The match, on no devices; its shell-seeded bots are replaced below.
    cpu_levels = plan.levels;
    bot_seed = plan.bot_seed;
    puppets.clear();
    for (const auto &[slot, kind] : plan.runs) {
        puppets.emplace_back(slot, runner::Puppet::runner(kind));
    }
    if (plan.boost) {
        const Level level = *plan.boost < cpu_levels.size() ? cpu_levels[*plan.boost] : Level::Hard;
        puppets.emplace_back(*plan.boost, runner::Puppet::boost(bot_seed, level));
    }
    shell.devices.clear();
    const battle::Rules rules{std::nullopt, battle::Mode::Stock{3}, false, false};
    shell.begin_match(std::move(*world), rules, std::move(entrants), entry->name);

    // The session: the plan's bots, the gap and the opening shot.
    if (shell.versus) {
        shell::versus::VersusSession &session = *shell.versus;
        session.bots = zoomfray::versus::bot::Bots::for_match(session.match, bot_seed);
        if (plan.boost && *plan.boost < session.match.fighters.size()) {
            session.match.fighters[*plan.boost].meter.charge = zoomfray::versus::meter::full_charge;
        }
        if (plan.gap) {
            spread_out(session.match, *plan.gap);
        }
        const auto framed = shell::versus::framing_all(session.match);
        const std::size_t layer =
            session.match.fighters.empty() ? 0 : session.match.fighters.front().character.state.layer;
        session.camera.snap(framed, camera::gravity_for(session.match.world, framed), layer,
                            opening_perspective);
    }

    // The record and the HUD switch.
    record.clip = clip;
    record.first_frame = first_frame;
    record.seed = options.seed;
    record.bot_seed = plan.bot_seed;
    record.arena = entry->key;
    record.music = audio::music::Music(audio::music::Level{static_cast<std::size_t>(plan.index)});
    shell.overlay = plan.hud;

    // No intro: straight into the fight once everyone has landed.
    if (plan.intro == scenario::Intro::Off) {
        if (shell.fx) {
            shell.fx->forget_arrival();
        }
        shell.audio->take_recorded();
        if (shell.versus) {
            shell.versus->intro.reset();
            shell.versus->match.skip_countdown();
        }
        land_fighters();
    }

    // The skipped seconds, played but not captured.
    if (plan.skip > 0.0f) {
        const std::uint32_t steps = sub_steps(options.fps);
        const std::uint32_t skipped = frame_count(plan.skip, options.fps);
        Record thrown_away;
        for (std::uint32_t k = 0; k < skipped; ++k) {
            advance(k * steps, k == 0, nullptr, thrown_away);
            if (shell.screen != shell::Screen::VersusPlay) {
                return std::unexpected(fmt::format("clip {}: the match ended {} seconds into the skip", clip,
                                                   static_cast<float>(k) / static_cast<float>(options.fps)));
            }
        }
    }
    return record;
}

void Director::land_fighters() {
    Record thrown_away;
    auto aside = std::exchange(puppets, {});
    for (std::uint32_t k = 0; k < most_landing_frames; ++k) {
        if (shell.versus && landed(shell.versus->match)) {
            break;
        }
        advance(0, false, nullptr, thrown_away);
    }
    puppets = std::move(aside);
}

} // namespace zoomfray::demo::director
