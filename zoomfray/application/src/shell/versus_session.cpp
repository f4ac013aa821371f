// Versus sessions of the shell: starting free matches and arcade rungs, the VersusPlay step with its
// intro, match, outro and results, and leaving.
#include <zoomfray/shell/shell.hpp>

#include <algorithm>
#include <bit>
#include <functional>

#include <fmt/format.h>

#include <zoomfray/shell/versus/feedback.hpp>
#include <zoomfray/shell/versus/inputs.hpp>
#include <zoomfray/shell/versus/intro_setup.hpp>
#include <zoomfray/shell/versus/outro_of.hpp>

namespace zoomfray::shell {

namespace {

using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Stage;
using Entrants = std::vector<std::pair<Entrant, character::Character>>;

// Lets the beat loops pass on a beat without a sound: an empty cue adds nothing.
void append(std::vector<audio::Cue> &cues, std::optional<audio::Cue> cue) {
    if (cue) {
        cues.push_back(*cue);
    }
}

} // namespace

void Shell::set_devices(std::vector<lobby::DeviceState> states) {
    devices = std::move(states);
}

// Starts a free match from the lobby. Each failure shows a toast and returns before any session
// state changes, so the current screen stays usable.
void Shell::start_versus(std::size_t arena) {
    if (arena >= arenas.size()) {
        show_toast("No arenas found");
        return;
    }
    const campaign::LevelEntry &entry = arenas[arena];
    auto world = entry.load();
    if (!world) {
        show_toast(fmt::format("Loading {} failed: {}", entry.name, world.error().message()));
        return;
    }
    Entrants entrants;
    for (std::size_t i = 0; i < lobby.slots.size(); ++i) {
        const lobby::Slot &slot = lobby.slots[i];
        // A slot without a valid fighter is skipped and later ones close up. With slots 0 and 2
        // filled, the match has fighters 0 and 1, but their teams are 0 and 2.
        if (slot.fighter >= fighters.size()) {
            continue;
        }
        const Fighter &chosen = fighters[slot.fighter];
        // The slot number serves as the team, which gives every entrant a team of its own and lets
        // the winner be found by team.
        entrants.emplace_back(Entrant{chosen.entrant_id(), static_cast<std::uint8_t>(i), slot.device},
                              chosen.spawn({0.0f, 0.0f}));
    }
    arena_cursor = arena;
    const Rules rules{std::nullopt, zoomfray::versus::battle::Mode::Stock{3}, false, impact_ko};
    begin_match(std::move(*world), rules, std::move(entrants), entry.name);
}

// Starts the current rung of the arcade run. The checks come before the match is built, so a
// missing run, a finished ladder or a failed load leaves the session as it was.
void Shell::start_arcade_rung() {
    if (!arcade || arcade->rung >= arcade::rung_count) {
        return;
    }
    if (arenas.empty()) {
        show_toast("No arenas found");
        return;
    }
    const std::size_t rung = arcade->rung;
    // Arenas repeat when there are fewer of them than rungs: with 3 arenas, rung 4 uses arena 1.
    const campaign::LevelEntry &entry = arenas[rung % arenas.size()];
    auto world = entry.load();
    if (!world) {
        show_toast(fmt::format("Loading {} failed: {}", entry.name, world.error().message()));
        return;
    }
    if (fighter >= fighters.size()) {
        return;
    }
    const Entrant player{fighters[fighter].entrant_id(), 0, arcade->device};
    Entrants entrants;
    for (Entrant &entrant : arcade::ladder[rung].entrants(player)) {
        // Ladder entrants are matched to the roster by id. One whose id isn't found is left out,
        // and the match starts without it.
        const auto found = std::ranges::find(fighters, entrant.id, &Fighter::entrant_id);
        if (found != fighters.end()) {
            auto character = found->spawn({0.0f, 0.0f});
            entrants.emplace_back(std::move(entrant), std::move(character));
        }
    }
    begin_match(std::move(*world), arcade::rules_of(rung), std::move(entrants), entry.name);
}

// Both ways of starting a match end here. The bots, cameras and intro are built from the local
// match, so that must happen before it is moved into the session.
void Shell::begin_match(world::World world, Rules rules, Entrants entrants, std::string /*arena_name*/) {
    Match match(std::move(world), std::move(rules), std::move(entrants));
    // Seeded from the shell's step clock, never a wall clock: the same steps give the same bots.
    auto bots = zoomfray::versus::bot::Bots::for_match(match, std::bit_cast<std::uint32_t>(clock));
    camera::Camera camera = shell::versus::opening_camera(match, view_size);
    // The view count is capped at the battle's maximum. The flag is true for worlds with gravity
    // sources.
    split::SplitView split(std::min(match.fighters.size(), zoomfray::versus::battle::max_fighters),
                           !match.world.gravity_sources.empty());
    split.open_at_start(match, view_size);
    auto entrants_shown =
        shell::versus::intro_entrants(match, [this](std::string_view id) { return fighter_name(id); });
    // The intro's stage takes its wide shot from the camera, so the opening camera has to exist by
    // now.
    auto intro =
        ui::intro::MatchIntro::versus(std::move(entrants_shown), shell::versus::intro_stage(match, camera));

    versus.reset();
    // The session begins with an intro and no outro; update_versus moves it from one to the other.
    versus.emplace(shell::versus::VersusSession{
        std::move(match), std::move(bots), std::move(split), std::move(intro), std::nullopt, camera, {}});

    fx->event(fx::FxEvent::Arrival{});
    // The local match has been moved from, so the ids are read from the session's copy, in fighter
    // order.
    std::vector<std::string> ids;
    ids.reserve(versus->match.fighters.size());
    for (const auto &f : versus->match.fighters) {
        ids.push_back(f.id);
    }
    fx->set_casters(ids, true);
    play(audio::CueKind::Start);
    go_to(Screen::VersusPlay);
}

// Drops the session and returns to fighter selection. An arcade run also ends here and gets a
// fresh lobby, while a free match reopens the lobby it came from.
void Shell::leave_versus() {
    versus.reset();
    // Remembered before the reset below, which would otherwise make every exit look like a free
    // match.
    const bool arcade_run = arcade.has_value();
    arcade.reset();
    if (arcade_run) {
        lobby = lobby::Lobby(fighter, 1);
        lobby_mode = LobbyMode::Arcade;
    } else {
        lobby.reopen();
    }
    go_to(Screen::FighterSelect);
}

// Runs one step of the session. An intro short of its fight time, a fight or an outro ends the
// step with its own return, so the match is stepped at most once.
void Shell::update_versus(ui::nav::MenuNav menu, float dt) {
    if (!versus) {
        leave_versus();
        return;
    }
    shell::versus::VersusSession &session = *versus;
    std::vector<audio::Cue> cues;
    // Captures cues by reference, so it plays whatever has been collected by the time of the call.
    // The paths that step the match or hold it in the intro call it just before they end.
    const auto play_all = [&] {
        for (const audio::Cue cue : cues) {
            audio->play_scaled(cue, 1.0f);
        }
    };

    // 1. The intro: its beats, and the match held in its countdown until the fight time.
    if (session.intro) {
        ui::intro::MatchIntro &intro = *session.intro;
        for (const ui::intro::Beat beat : intro.update(dt, menu.has(ui::nav::MenuAction::Confirm))) {
            append(cues, shell::versus::intro_cue(beat));
            // The entrant index is checked because it comes from the beat and is used on the
            // match's fighters.
            if (beat.kind == ui::intro::Beat::Kind::Pose && beat.entrant < session.match.fighters.size()) {
                shell::versus::strike_win_pose(session.match.fighters[beat.entrant].character);
            }
        }
        // Copied out because the reset below destroys the intro that the reference points to, and
        // the clock is still needed after it.
        const float clock_now = intro.clock;
        if (clock_now >= ui::intro::MatchIntro::end_at) {
            session.intro.reset();
        }
        // The match isn't stepped here, so fighters can't act or move through it; only their
        // animations advance.
        if (clock_now < ui::intro::MatchIntro::fight_at) {
            for (auto &f : session.match.fighters) {
                f.character.animate_only(dt);
            }
            play_all();
            return;
        }
        // From the fight time on, control falls through to the fight even if the intro is still
        // present, so its tail can run over live play. The call repeats on each such step.
        session.match.skip_countdown();
    }

    // 2. The outro begins in the step that finds the match decided.
    if (!session.outro) {
        // The check precedes the match step, so a match decided during one step gets its outro in
        // the next. The new outro is then updated in that same step by part 4.
        if (const auto *finished = std::get_if<Stage::Finished>(&session.match.stage.value)) {
            session.outro = shell::versus::outro_of(session.match, finished->draw, finished->winner);
        }
    }

    // 3. The fight, which may be paused.
    if (!session.outro) {
        if (menu.has(ui::nav::MenuAction::Pause)) {
            go_to(Screen::VersusPaused);
            return;
        }
        step_match(session, dt, cues);
        play_all();
        return;
    }

    // 4. The outro: the match slowed down, then the results.
    ui::intro::outro::Outro &outro = *session.outro;
    // Pause skips the outro just as confirm does, so the pause screen can't be opened from here.
    const bool skip = menu.has(ui::nav::MenuAction::Confirm) || menu.has(ui::nav::MenuAction::Pause);
    for (const ui::intro::outro::OutroBeat beat : outro.update(dt, skip)) {
        append(cues, shell::versus::outro_cue(beat));
    }
    // The match isn't stepped again once the outro is over; the last cues are played before the
    // screen changes.
    if (outro.clock >= ui::intro::outro::finish_at) {
        play_all();
        show_results();
        return;
    }
    // The outro's own clock runs on the full dt and only the match is slowed: at a scale of 0.25,
    // a step of 16 ms moves the match by 4 ms.
    step_match(session, dt * outro.time_scale(), cues);
    play_all();
}

// Advances the match and everything that follows it. Cues are added to the caller's list and not
// played here. The later parts read match.events, so they have to come after the match step.
void Shell::step_match(shell::versus::VersusSession &session, float h, std::vector<audio::Cue> &cues) {
    Match &match = session.match;

    // 1. Inputs: the devices', replaced by the bots' for CPU fighters.
    std::vector<std::uint16_t> masks;
    // Masks, inputs and fighters share one order, so an index means the same fighter throughout.
    for (const auto input : shell::versus::device_inputs(match, devices)) {
        masks.push_back(input.mask);
    }
    std::vector<zoomfray::versus::device::PlayerInput> inputs;
    for (const std::uint16_t mask : session.bots.inputs(match, masks)) {
        inputs.push_back({mask});
    }

    // 2. The match, then the flashes of its full charges.
    match.step(inputs, h);
    shell::versus::update_flashes(session.flashes, match.events, h);

    // 3. The cameras.
    shell::versus::follow_match(session.camera, match, view_size, h);
    // The split view reads the session camera, so it is updated after the camera has followed the
    // match.
    session.split.update(match, session.camera, view_size, h);

    // 4. Effects: motion, dodges, charges and spells.
    std::vector<fx::CharacterRef> characters;
    std::vector<float> dodging;
    characters.reserve(match.fighters.size());
    dodging.reserve(match.fighters.size());
    for (const auto &f : match.fighters) {
        characters.emplace_back(f.character);
        // Passed as a share of the dodge window: half the window left gives 0.5.
        dodging.push_back(f.dodge / zoomfray::versus::battle::dodge_window);
    }
    fx->track(characters);
    fx->set_dodging(dodging);
    fx->set_charges(match);
    fx->cast_spells(match.events, match);

    // 5. Feedback of every event: cues, and effect events.
    const bool ended = std::ranges::any_of(
        match.events, [](const MatchEvent &e) { return e.get<MatchEvent::End>() != nullptr; });
    for (const MatchEvent &event : match.events) {
        auto feedback = shell::versus::match_feedback(event, match, ended);
        cues.insert(cues.end(), feedback.cues.begin(), feedback.cues.end());
        if (feedback.effect) {
            fx->event(*feedback.effect);
        }
    }
}

// A free match goes straight to its results. An arcade match must first be booked, which needs a
// finished stage; without one the screen stays as it is.
void Shell::show_results() {
    if (!arcade) {
        go_to(Screen::VersusResults);
        return;
    }
    if (!versus) {
        return;
    }
    const auto *finished = std::get_if<Stage::Finished>(&versus->match.stage.value);
    if (finished == nullptr) {
        return;
    }
    // Booking receives the save, so persist follows it; the other way round, this rung's outcome
    // would miss the write.
    const arcade::Booked booked = arcade::book(*arcade, *finished, save);
    if (booked.result == RungResult::Complete && booked.new_best) {
        show_toast("New best Arcade time!");
    }
    persist();
    if (booked.result == RungResult::Complete) {
        play(audio::CueKind::Medal, 0);
    }
    go_to(Screen::ArcadeResults);
}

} // namespace zoomfray::shell
