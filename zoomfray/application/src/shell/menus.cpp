/*
 * Defines the menu of each screen and carries out its items. menu() gives the items in the order
 * the menu cursor counts them. activate() handles a chosen item by changing screens, starting or
 * ending a game or passing a setting on; adjust() handles a sideways change with a signed amount.
 * Both return a Request for what the shell leaves to its caller, such as quitting or changing the
 * window mode. Settings are written to save and persisted as soon as they change.
 */
#include <zoomfray/shell/shell.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/character/character.hpp>

namespace zoomfray::shell {
namespace {

using phase::Item;

// Steps in a ring: forward from High gives Low, and back from Low gives High.
fx::Quality stepped(fx::Quality quality, bool forward) {
    switch (quality) {
    case fx::Quality::Low:
        return forward ? fx::Quality::Medium : fx::Quality::High;
    case fx::Quality::Medium:
        return forward ? fx::Quality::High : fx::Quality::Low;
    case fx::Quality::High:
        return forward ? fx::Quality::Low : fx::Quality::Medium;
    }
    return fx::Quality::High;
}

} // namespace

std::vector<Item> Shell::menu(Screen on) const {
    switch (on) {
    case Screen::Title:
        return {Item::Play,     Item::Arcade,  Item::Tutorial, Item::LevelEditor,
                Item::Settings, Item::Credits, Item::Quit};
    case Screen::VersusPaused:
        return {Item::Resume, Item::Restart, Item::Settings, Item::ChangeFighters, Item::TitleScreen};
    case Screen::VersusResults:
        return {Item::Rematch, Item::ChangeFighters, Item::TitleScreen};
    case Screen::ArcadeResults:
        return {Item::Continue, Item::TitleScreen};
    case Screen::LevelPaused:
        // The tutorial isn't picked from the level list, so its pause menu has no way back there.
        if (tutorial) {
            return {Item::Resume, Item::Restart, Item::Settings, Item::TitleScreen};
        }
        return {Item::Resume, Item::Restart, Item::Settings, Item::LevelSelect, Item::TitleScreen};
    case Screen::LevelFinished:
        return {Item::NextLevel, Item::Retry, Item::LevelSelect};
    case Screen::Settings:
        return {Item::Volume, Item::Effects, Item::Fullscreen, Item::ShowDebug, Item::Back};
    case Screen::Credits:
        return {Item::Back};
    case Screen::EditorTestPaused:
        return {Item::Resume, Item::Restart, Item::Settings, Item::BackToEditor, Item::TitleScreen};
    // Screens without an item list give an empty menu.
    default:
        return {};
    }
}

Request Shell::activate(Item item) {
    switch (item) {
    case Item::Play:
    case Item::Arcade:
    case Item::Tutorial:
        // A new Lobby drops slots left from an earlier visit. Play passes 4, Arcade and Tutorial
        // 1.
        lobby = lobby::Lobby(fighter, item == Item::Play ? 4 : 1);
        lobby_mode = item == Item::Play     ? LobbyMode::Play
                     : item == Item::Arcade ? LobbyMode::Arcade
                                            : LobbyMode::Tutorial;
        go_to(Screen::FighterSelect);
        return Request::None;
    case Item::LevelEditor:
        open_level_editor();
        return Request::None;
    case Item::Settings:
        // Choosing Settings while already there must not overwrite the return screen, or Back
        // would lead to Settings again.
        if (screen != Screen::Settings) {
            settings_return = screen;
        }
        go_to(Screen::Settings);
        return Request::None;
    case Item::Credits:
        go_to(Screen::Credits);
        return Request::None;
    case Item::Quit:
        return Request::Quit;
    case Item::Resume:
        go_to(screen == Screen::VersusPaused       ? Screen::VersusPlay
              : screen == Screen::EditorTestPaused ? Screen::Editor
                                                   : Screen::LevelPlay);
        return Request::None;
    case Item::Restart:
    case Item::Retry:
        // The started match or run sets the screen itself.
        if (screen == Screen::VersusPaused) {
            if (arcade) {
                start_arcade_rung();
            } else {
                start_versus(arena_cursor);
            }
        } else if (screen == Screen::EditorTestPaused && editor) {
            editor->reset_characters();
            go_to(Screen::Editor);
        } else if (tutorial) {
            start_tutorial();
        } else {
            start_level(level_cursor);
        }
        return Request::None;
    case Item::LevelSelect:
        // Cleared so that a later Restart or pause menu doesn't take a normal level for the
        // tutorial.
        tutorial.reset();
        go_to(Screen::StageSelect);
        // Set after go_to() so that the list opens on the level just played, whatever the screen
        // change does to the cursor.
        menu_cursor = level_cursor;
        return Request::None;
    case Item::TitleScreen:
        if (screen == Screen::EditorTestPaused && editor) {
            // Declining the prompt returns before anything is reset, so the paused test stays as
            // it was.
            if (!editor->confirm_discard("Leave editor")) {
                return Request::None;
            }
            // The editor object is kept for the next visit, so it is put back into editing mode
            // here.
            editor->set_editing(true);
        }
        run.reset();
        versus.reset();
        arcade.reset();
        tutorial.reset();
        lobby = lobby::Lobby(fighter, 4);
        go_to(Screen::Title);
        return Request::None;
    case Item::NextLevel:
        // Past the last level the campaign ends in the credits.
        if (level_cursor + 1 < levels.size()) {
            start_level(level_cursor + 1);
        } else {
            run.reset();
            go_to(Screen::Credits);
        }
        return Request::None;
    // Confirming does nothing here; the volume changes through adjust().
    case Item::Volume:
        return Request::None;
    case Item::Effects:
    case Item::Fullscreen:
    case Item::ShowDebug:
        return activate_setting(item, true);
    case Item::Back:
        go_to(screen == Screen::Settings ? settings_return : Screen::Title);
        return Request::None;
    case Item::BackToEditor:
        if (editor) {
            editor->set_editing(true);
        }
        go_to(Screen::Editor);
        return Request::None;
    case Item::Rematch:
        start_versus(arena_cursor);
        return Request::None;
    case Item::ChangeFighters:
        leave_versus();
        return Request::None;
    case Item::Continue:
        // A completed arcade run is cleared and ends in the credits; any other result starts a
        // rung with the arcade state kept.
        if (arcade && arcade->last == RungResult::Complete) {
            versus.reset();
            arcade.reset();
            go_to(Screen::Credits);
        } else if (arcade) {
            start_arcade_rung();
        }
        return Request::None;
    }
    return Request::None;
}

Request Shell::adjust(Item item, float delta) {
    switch (item) {
    case Item::Fullscreen:
    case Item::ShowDebug:
        // A toggle flips whichever way it is pushed, so delta is ignored.
        return activate_setting(item, true);
    case Item::Effects:
        return activate_setting(item, delta > 0.0f);
    case Item::Volume: {
        // To the nearest tenth, halves away from zero.
        const float v = std::clamp(std::round((save.volume + 0.1f * delta) * 10.0f) / 10.0f, 0.0f, 1.0f);
        save.volume = v;
        audio->set_volume(v);
        persist();
        return Request::None;
    }
    default:
        return Request::None;
    }
}

// The settings keep the cursor and the screen clock.
Request Shell::activate_setting(Item item, bool forward) {
    Request request = Request::None;
    if (item == Item::Effects) {
        const fx::Quality quality = stepped(fx->quality(), forward);
        fx->set_quality(quality);
        save.effects = std::string(fx::to_string(quality));
    } else if (item == Item::Fullscreen) {
        save.fullscreen = !save.fullscreen;
        // The save flag flips here, while the window change itself is left to the caller through
        // the request.
        request = save.fullscreen ? Request::Fullscreen : Request::Windowed;
    } else {
        save.debug = !save.debug;
    }
    persist();
    return request;
}

void Shell::open_level_editor() {
    // The editor is built on first use and reused afterwards, so a later change of fighter doesn't
    // affect it. If there is no factory or it returns nothing, the current screen stays.
    if (!editor) {
        if (!editor_factory) {
            return;
        }
        std::vector<character::Character> characters;
        std::string_view id;
        // With no valid fighter, the editor gets an empty character list and an empty id.
        if (fighter < fighters.size()) {
            characters.push_back(fighters[fighter].spawn({0.0f, 0.0f}));
            id = fighters[fighter].id;
        }
        editor = editor_factory(std::move(characters), combat::special::for_character(id),
                                world::WorldDocument(world::World{}));
        if (!editor) {
            return;
        }
    }
    go_to(Screen::Editor);
}

} // namespace zoomfray::shell
