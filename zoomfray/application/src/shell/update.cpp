// One fixed step of the shell: the clocks, effects and toast, the current screen's work, the results
// animation, the speed gauges, the music, the paused flag and the listeners.
#include <zoomfray/shell/shell.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zoomfray/character/character.hpp>
#include <zoomfray/shell/run_feedback.hpp>
#include <zoomfray/shell/screen_music.hpp>
#include <zoomfray/ui/speed.hpp>

namespace zoomfray::shell {
namespace {

using audio::CueKind;
using ui::nav::MenuAction;
using ui::nav::MenuNav;

// Seconds before a toast is removed, counted from the latest show_toast.
constexpr float toast_life = 2.5f;
// Listener gain for computer-controlled fighters; the others get 1.0.
constexpr float cpu_gain = 0.7f;

// Screens listed here are run by update_menu. A screen left out needs its own branch in
// Shell::update, or it gets no input handling there.
bool is_menu_screen(Screen screen) {
    switch (screen) {
    case Screen::Title:
    case Screen::VersusPaused:
    case Screen::VersusResults:
    case Screen::ArcadeResults:
    case Screen::LevelPaused:
    case Screen::LevelFinished:
    case Screen::Settings:
    case Screen::Credits:
    case Screen::EditorTestPaused:
        return true;
    default:
        return false;
    }
}

// One move on the arena grid of four columns with n cards.
std::size_t grid_step(std::size_t c, std::size_t n, MenuAction action) {
    // n must be at least 1, since n - 1 would wrap around at 0. Ten cards give a last row of 2,
    // with cards 8 and 9 in it.
    const std::size_t last_row = (n - 1) / 4;
    switch (action) {
    case MenuAction::Left:
        // Adding n first keeps the unsigned value from wrapping below zero, so card 0 goes to the
        // last card.
        return (c + n - 1) % n;
    case MenuAction::Right:
        return c + 1 >= n ? 0 : c + 1;
    case MenuAction::Up: {
        if (c > 3) {
            return c - 4;
        }
        // From the top row, Up wraps to the lowest card in the same column. With ten cards, 1 goes
        // to 9, but 2 would reach 10, which does not exist, so it stops one row higher at 6.
        const std::size_t l = c + 4 * last_row;
        return l >= n ? l - 4 : l;
    }
    case MenuAction::Down:
        if (c + 4 < n) {
            return c + 4;
        }
        // When no card lies straight below, a row above the last goes to the final card and the
        // last row wraps to the top. With ten cards, 6 goes to 9 and 8 goes to 0.
        return c / 4 < last_row ? n - 1 : c % 4;
    default:
        return c;
    }
}

} // namespace

// Runs the handler of the screen that is current when the step begins, so a screen entered during
// this step gets its own handler only in the next one. Only the menu screens can return a request
// other than None.
Request Shell::update(MenuNav nav, const input::Input &input, float dt, float view_min) {
    clock += dt;
    screen_clock += dt;
    fx->update(dt);
    if (toast) {
        toast_age += dt;
        if (toast_age > toast_life) {
            toast.reset();
        }
    }
    // The Back cue is played centrally, so the menu handlers below change screens without playing
    // it again.
    if (nav.has(MenuAction::Back) && screen != Screen::LevelPlay && screen != Screen::Editor) {
        play(CueKind::Back);
    }

    Request request = Request::None;
    if (is_menu_screen(screen)) {
        request = update_menu(nav);
    } else if (screen == Screen::StageSelect) {
        update_stage_select(nav);
    } else if (screen == Screen::FighterSelect) {
        update_fighter_select(nav);
    } else if (screen == Screen::LevelPlay) {
        update_playing(nav, input, dt);
    } else if (screen == Screen::VersusPlay) {
        update_versus(nav, dt);
    } else if (screen == Screen::Editor && editor) {
        // Pause opens the pause screen only when the editor is not in its editing state; otherwise
        // the editor takes its normal step.
        if (nav.has(MenuAction::Pause) && !editor->editing()) {
            go_to(Screen::EditorTestPaused);
        } else {
            editor->update(input, dt, view_min);
        }
    }

    // The results keep the winners celebrating.
    if (screen == Screen::LevelFinished && run) {
        for (auto &c : run->characters) {
            c.animate_only(dt);
        }
    } else if (screen == Screen::VersusResults && versus) {
        for (auto &f : versus->match.fighters) {
            f.character.animate_only(dt);
        }
    }

    // Both calls read the updated screen, so a pause silences or holds things within the same
    // step.
    update_gauges(dt);
    update_sound(dt);
    return request;
}

// Handles cursor movement first, then Pause, Back, Left or Right, and Confirm. Confirm therefore
// acts on the item the cursor has just moved to.
Request Shell::update_menu(MenuNav nav) {
    const std::vector<phase::Item> items = menu(screen);
    const std::size_t n = items.size();
    // The wrapping below takes a remainder by n, which must not be zero.
    if (n == 0) {
        return Request::None;
    }
    if (nav.has(MenuAction::Up)) {
        // With five items, Up from 0 gives (0 + 5 - 1) % 5 = 4.
        menu_cursor = (menu_cursor + n - 1) % n;
        play(CueKind::Tick);
    }
    if (nav.has(MenuAction::Down)) {
        menu_cursor = (menu_cursor + 1) % n;
        play(CueKind::Tick);
    }
    if (nav.has(MenuAction::Pause)) {
        // On a pause screen Pause resumes what was paused. Other screens map to themselves, and
        // the press falls through to the remaining actions.
        const Screen resumed = screen == Screen::VersusPaused       ? Screen::VersusPlay
                               : screen == Screen::LevelPaused      ? Screen::LevelPlay
                               : screen == Screen::EditorTestPaused ? Screen::Editor
                                                                    : screen;
        if (resumed != screen) {
            go_to(resumed);
            return Request::None;
        }
    }
    if (nav.has(MenuAction::Back)) {
        switch (screen) {
        // Title has nowhere to go back to, so the other actions are still tried.
        case Screen::Title:
            break;
        case Screen::VersusPaused:
            go_to(Screen::VersusPlay);
            return Request::None;
        case Screen::LevelPaused:
            go_to(Screen::LevelPlay);
            return Request::None;
        case Screen::EditorTestPaused:
            go_to(Screen::Editor);
            return Request::None;
        case Screen::VersusResults:
            leave_versus();
            return Request::None;
        case Screen::ArcadeResults:
            // The match and the arcade run are both dropped, so neither stays behind once the
            // title shows.
            versus.reset();
            arcade.reset();
            go_to(Screen::Title);
            return Request::None;
        case Screen::Settings:
            // The target is kept in settings_return because Settings does not have one fixed
            // screen to return to.
            go_to(settings_return);
            return Request::None;
        default: // LevelFinished, Credits
            go_to(Screen::Title);
            return Request::None;
        }
    }
    // The item list is rebuilt on each call and may have become shorter than the cursor expects.
    if (menu_cursor >= n) {
        return Request::None;
    }
    const phase::Item item = items[menu_cursor];
    const bool left = nav.has(MenuAction::Left);
    const bool right = nav.has(MenuAction::Right);
    // Left and Right take priority over Confirm, and Right wins if both are set.
    if (left || right) {
        return adjust(item, right ? 1.0f : -1.0f);
    }
    if (nav.has(MenuAction::Confirm)) {
        play(CueKind::Confirm);
        return activate(item);
    }
    return Request::None;
}

// Two or more lobby slots choose from the arenas on a grid; fewer choose from the campaign levels
// in a plain list. The same cursor serves both, so its range depends on the lobby.
void Shell::update_stage_select(MenuNav nav) {
    const bool versus_lobby = lobby.slots.size() >= 2;
    const std::size_t n = versus_lobby ? arenas.size() : levels.size();
    if (!versus_lobby) {
        for (const MenuAction action : {MenuAction::Up, MenuAction::Down}) {
            if (!nav.has(action)) {
                continue;
            }
            // Avoids a remainder by zero when no levels are loaded.
            if (n == 0) {
                menu_cursor = 0;
                continue;
            }
            menu_cursor = action == MenuAction::Up ? (menu_cursor + n - 1) % n : (menu_cursor + 1) % n;
            play(CueKind::Tick);
        }
    } else {
        for (const MenuAction action :
             {MenuAction::Left, MenuAction::Right, MenuAction::Up, MenuAction::Down}) {
            if (!nav.has(action)) {
                continue;
            }
            if (n == 0) {
                menu_cursor = 0;
            } else if (action == MenuAction::Right && menu_cursor >= n) {
                menu_cursor = 1 % n; // a cursor out of range moves to 1
            } else {
                // A cursor out of range counts as card 0, because grid_step expects a position
                // inside the grid.
                menu_cursor = grid_step(menu_cursor < n ? menu_cursor : 0, n, action);
            }
            play(CueKind::Tick);
        }
    }
    if (nav.has(MenuAction::Confirm)) {
        play(CueKind::Confirm);
        if (versus_lobby) {
            start_versus(menu_cursor);
        } else {
            // start_level ignores an index past the end, so confirming on an empty list starts
            // nothing.
            start_level(menu_cursor);
        }
    } else if (nav.has(MenuAction::Back)) {
        // The lobby is reopened rather than replaced.
        lobby.reopen();
        go_to(Screen::FighterSelect);
    }
}

// Lets the lobby turn device input into events first, with the menu actions as a fallback for when
// it reports none. After the cues are played, the function either leaves for the title or checks
// whether the mode can start.
void Shell::update_fighter_select(MenuNav nav) {
    const std::vector<std::size_t> shown = shown_fighters();
    std::vector<lobby::LobbyEvent> events = lobby.update(devices, shown, fighters.size());
    bool start = std::any_of(events.begin(), events.end(),
                             [](const lobby::LobbyEvent &e) { return e.is<lobby::LobbyEvent::Start>(); });
    const bool confirm = nav.has(MenuAction::Confirm);
    // Requiring no events keeps one press from being handled twice, once by the lobby and once
    // here.
    if (events.empty() && (confirm || (nav.has(MenuAction::Pause) && !nav.has(MenuAction::Back)))) {
        if (lobby.slots.empty()) {
            if (confirm) {
                // With nobody in the lobby, Confirm makes a quick pick. Its event joins the list
                // so that it gets a cue below, and start stays false so that the pick is not also
                // a request to begin.
                if (auto picked = lobby.quick_pick(shown, fighters.size())) {
                    events.push_back(*picked);
                }
                start = false;
            }
        } else {
            start = lobby.can_start();
        }
    }
    for (const lobby::LobbyEvent &event : events) {
        if (const auto *cycle = std::get_if<lobby::LobbyEvent::Cycle>(&event.value)) {
            // Cycling is the one event that still needs work here, since it depends on the shell's
            // categories.
            lobby.cycle(cycle->forward, categories);
            play(CueKind::Tick);
        } else if (event.is<lobby::LobbyEvent::Joined>() || event.is<lobby::LobbyEvent::Ready>() ||
                   event.is<lobby::LobbyEvent::Start>()) {
            play(CueKind::Confirm);
        } else if (event.is<lobby::LobbyEvent::Left>() || event.is<lobby::LobbyEvent::Unready>()) {
            play(CueKind::Back);
        } else {
            play(CueKind::Tick); // Moved, CpuChanged
        }
    }
    // While fighters hold slots and the lobby is not spectating, Back does not leave this screen.
    // On leaving, a new lobby is built so the next visit does not inherit the old slots.
    if (nav.has(MenuAction::Back) && (lobby.slots.empty() || lobby.is_spectating())) {
        lobby = lobby::Lobby(fighter, 4);
        go_to(Screen::Title);
        return;
    }

    const auto human = std::find_if(lobby.slots.begin(), lobby.slots.end(),
                                    [](const lobby::Slot &slot) { return slot.human(); });
    const bool solo_mode = lobby_mode == LobbyMode::Arcade || lobby_mode == LobbyMode::Tutorial;
    const bool human_ready = std::any_of(lobby.slots.begin(), lobby.slots.end(),
                                         [](const lobby::Slot &slot) { return slot.human() && slot.ready; });
    // Arcade and Tutorial begin as soon as a human is ready. Otherwise the lobby must be able to
    // start and either a start was requested or it is a single lobby.
    const bool starts = (solo_mode && human_ready) || (lobby.can_start() && (start || lobby.single));
    if (!starts) {
        return;
    }
    // The first human slot sets the remembered fighter. A lobby with no human leaves the saved
    // choice alone.
    if (human != lobby.slots.end() && human->fighter < fighters.size()) {
        fighter = human->fighter;
        save.fighter = fighters[fighter].id;
        persist();
    }
    switch (lobby_mode) {
    case LobbyMode::Arcade:
        arcade = ArcadeRun{fighter,
                           0,
                           0.0f,
                           0,
                           human != lobby.slots.end() ? human->device : zoomfray::versus::device::Device{},
                           std::nullopt};
        start_arcade_rung();
        break;
    case LobbyMode::Tutorial:
        start_tutorial();
        break;
    case LobbyMode::Play:
        go_to(Screen::StageSelect);
        // Must follow go_to, which sets the cursor to 0. This restores the last arena or level for
        // the kind of list that will be shown.
        menu_cursor = lobby.slots.size() >= 2 ? arena_cursor : level_cursor;
        break;
    }
}

// Advances the run by one step and passes its events on to sound, effects, toasts and the
// tutorial. Pause and Restart return early, so neither also steps the run.
void Shell::update_playing(MenuNav nav, const input::Input &input, float dt) {
    if (nav.has(MenuAction::Pause) || input[input::Action::Pause].pressed) {
        go_to(Screen::LevelPaused);
        return;
    }
    if (input[input::Action::Restart].pressed) {
        if (tutorial) {
            // Both starts build a new run. If a level fails to load, the old run is still there
            // and continues in the next step.
            start_tutorial();
        } else {
            start_level(level_cursor);
        }
        return;
    }
    if (!run) {
        go_to(Screen::Title);
        return;
    }
    // Passed on before each step, so a resized view takes effect in the same step.
    run->set_view_size(view_size);
    run->step(input, dt);

    for (const run::RunEvent &event : run->events) {
        const Feedback feedback = run_feedback(event);
        for (const audio::Cue &cue : feedback.cues) {
            play(cue.kind, cue.variant);
        }
        if (feedback.effect) {
            fx->event(*feedback.effect);
        }
        if (!feedback.toast.empty()) {
            // There is one toast, so with several messages in a step the last one stays.
            show_toast(std::string(feedback.toast));
        }
    }

    const bool goal = std::any_of(run->events.begin(), run->events.end(), [](const run::RunEvent &e) {
        return e.get<run::RunEvent::Goal>() != nullptr;
    });
    // Finishing needs the goal event from this very step as well as the finished flag. The run is
    // kept afterwards, so the tracking below and the results animation can still use it.
    if (run->finished && goal) {
        finish_level();
    }

    std::vector<fx::CharacterRef> characters(run->characters.begin(), run->characters.end());
    fx->track(characters);
    std::vector<fx::Sighting> bolts;
    for (const auto &bolt : run->combat.bolts) {
        bolts.emplace_back(bolt.id, bolt.position);
    }
    fx->track_bolts(bolts);

    // The tutorial reads the events of the step that has just run, so it must come after
    // run->step.
    if (tutorial && !run->characters.empty()) {
        const tutorial::Advance advance = tutorial->update(run->characters.front(), run->events, input, dt);
        if (advance.lesson_done) {
            play(CueKind::Checkpoint);
        }
        if (advance.last_lesson) {
            play(CueKind::Finish);
            run->characters.front().celebrate();
        }
        if (advance.finished) {
            // Ends the tutorial without a results screen. The run is not touched again in this
            // function, and the later steps of update test it before use.
            tutorial.reset();
            run.reset();
            show_toast("Tutorial complete!");
            go_to(Screen::Title);
        }
    }
}

// Requires a run, which is read without a check. It gathers the result, saves, and then shows the
// results screen.
void Shell::finish_level() {
    const float t = run->timer;
    const std::optional<Medal> medal = run->course.medal_for(t);
    bool new_best = false;
    float best = t;
    if (level_cursor < levels.size()) {
        const std::string &key = levels[level_cursor].key;
        // The time is recorded first, so the best time read next already takes this run into
        // account. When there is no level to record for, best stays equal to the run's own time.
        new_best = save.record(key, t);
        if (const auto found = save.best.find(key); found != save.best.end()) {
            best = found->second;
        }
    }
    const combat::CombatHud hud = run->combat.hud();
    // Filled before the screen changes, because update_sound reads the medal from it in the same
    // step.
    result = LevelResult{t, best, run->falls, hud.defeated, hud.best_combo, hud.bonus, medal, new_best};
    persist();
    if (!run->characters.empty()) {
        run->characters.front().celebrate();
    }
    play(CueKind::Finish);
    if (medal) {
        // The medal's numeric value selects the cue variant.
        play(CueKind::Medal, static_cast<std::uint8_t>(*medal));
    }
    go_to(Screen::LevelFinished);
}

// Flips the bits of mask for each character separately, so a second call with the same mask undoes
// the first. Abilities 0011 with mask 0101 become 0110.
void Shell::toggle_abilities(std::uint8_t mask) {
    if (run) {
        for (auto &c : run->characters) {
            c.abilities ^= mask;
        }
    }
    if (versus) {
        for (auto &f : versus->match.fighters) {
            f.character.abilities ^= mask;
        }
    }
}

// Collects speeds only during play. On other screens the list is empty, so the gauges hold their
// last reading, for example through a pause.
void Shell::update_gauges(float dt) {
    std::vector<float> values;
    if (screen == Screen::LevelPlay && run && !run->characters.empty()) {
        values.push_back(ui::speed::of(run->characters.front()));
    } else if (screen == Screen::VersusPlay && versus) {
        for (const auto &f : versus->match.fighters) {
            values.push_back(ui::speed::of(f.character));
        }
    }
    // The smaller count is the limit, so neither extra fighters nor unused gauges are indexed out
    // of range.
    for (std::size_t i = 0; i < std::min(values.size(), gauges.size()); ++i) {
        gauges[i] = ui::speed::ease(gauges[i], values[i], dt);
    }
}

// Hands the audio service the wanted music, the paused flag and the listeners on each step.
// Outside play the listener list is empty, but the service is still updated.
void Shell::update_sound(float dt) {
    const std::optional<Medal> medal = result ? result->medal : std::nullopt;
    audio->set_music(audio::music::for_screen(screen, level_cursor, medal));
    audio->set_paused(screen == Screen::VersusPaused || screen == Screen::LevelPaused ||
                      screen == Screen::EditorTestPaused);
    std::vector<audio::Listener> listeners;
    if (screen == Screen::LevelPlay && run && !run->characters.empty()) {
        listeners.push_back({run->characters.front(), 0, 1.0f});
    } else if (screen == Screen::VersusPlay && versus) {
        const auto &fighters_in_match = versus->match.fighters;
        for (std::size_t i = 0; i < fighters_in_match.size(); ++i) {
            const auto &f = fighters_in_match[i];
            if (f.standing.fighting() || f.standing.hovering()) {
                const bool cpu = f.control.kind == zoomfray::versus::device::Device::Kind::Computer;
                // The match index is passed on rather than the place in this list. If fighter 1 of
                // three is out, the listeners carry 0 and 2.
                listeners.push_back({f.character, i, cpu ? cpu_gain : 1.0f});
            }
        }
    }
    audio->update(dt, listeners);
}

} // namespace zoomfray::shell
