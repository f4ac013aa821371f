#pragma once
// The game's state machine: the screens and their menus, and everything that outlives one screen (save
// data, fighters, levels and arenas, the lobby, the level run, the editor, the audio and the effects).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hostloop/event.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/audio/service.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/course/medal.hpp>
#include <zoomfray/editor/service.hpp>
#include <zoomfray/fx/service.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/input/modifiers.hpp>
#include <zoomfray/phase/item.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/save/save_data.hpp>
#include <zoomfray/shell/arcade.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/lobby/category.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/shell/lobby/lobby.hpp>
#include <zoomfray/shell/request.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/shell/titles.hpp>
#include <zoomfray/shell/versus/session.hpp>
#include <zoomfray/tutorial/progress.hpp>
#include <zoomfray/ui/nav.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::shell {

// Why the fighter-select screen is open.
enum class LobbyMode : std::uint8_t { Play = 0, Arcade = 1, Tutorial = 2 };

// What the LevelFinished screen shows.
struct LevelResult {
    float time = 0.0f; // the run's timer at the goal
    float best = 0.0f; // the level's best time after recording this run
    std::uint32_t falls = 0;
    std::uint32_t defeated = 0;
    std::uint32_t best_combo = 0;
    float time_bonus = 0.0f;    // seconds taken off the timer by defeats
    std::optional<Medal> medal; // none when slower than the bronze time
    bool new_best = false;

    friend bool operator==(const LevelResult &, const LevelResult &) = default;
};

class Shell {
public:
    Screen screen = Screen::Title;
    Screen settings_return = Screen::Title; // where Back leaves Settings to
    LobbyMode lobby_mode = LobbyMode::Play;
    std::size_t menu_cursor = 0; // the highlighted row, or stage on Stage Select
    std::size_t fighter = 0;     // the player's fighter, an index into `fighters`
    std::size_t level_cursor = 0;
    std::size_t arena_cursor = 0;
    lobby::Lobby lobby;
    std::vector<lobby::Category> categories;
    std::vector<lobby::DeviceState> devices; // this step's, written by the host before every update
    std::vector<Fighter> fighters;
    campaign::Campaign levels;
    campaign::Campaign arenas;
    save::SaveData save;
    std::optional<std::filesystem::path> save_dir; // none: nothing is ever saved
    bool save_damaged = false; // the file did not read cleanly: kept aside before it is first replaced
    std::optional<run::Run> run;
    std::optional<tutorial::Progress> tutorial; // the lesson tracking while the run is the tutorial
    std::optional<LevelResult> result;
    std::optional<shell::versus::VersusSession> versus; // the versus match being played
    std::optional<ArcadeRun> arcade;                    // the arcade ladder in progress
    std::unique_ptr<editor::EditorService> editor;
    std::unique_ptr<audio::AudioService> audio;
    std::unique_ptr<fx::EffectsService> fx;
    std::optional<std::string> toast;
    float toast_age = 0.0f;
    quadrel::vector::Vector view_size{1280.0f, 720.0f}; // written by the host before every update
    std::array<float, 4> gauges{};
    float clock = 0.0f;                   // seconds since the shell was built
    float screen_clock = 0.0f;            // seconds since the screen last changed
    bool overlay = true;                  // the menus and the HUD are drawn only while set
    bool prompts = true;                  // the versus HUD asks a player to press for the results
    bool impact_ko = false;               // versus matches knock out by impact
    editor::EditorFactory editor_factory; // empty: the Level Editor row opens nothing

    // Loads the save data of the directory (defaults without one), picks the saved fighter, sets the
    // audio's volume and the effects' quality from it and lists "assets/arenas" (empty when that fails).
    // `fighters` is not empty; `audio` and `effects` are not null.
    Shell(std::vector<Fighter> fighters, campaign::Campaign levels,
          std::optional<std::filesystem::path> save_dir, std::unique_ptr<audio::AudioService> audio,
          std::unique_ptr<fx::EffectsService> effects, editor::EditorFactory editor_factory);

    // The rows of a screen's menu, top to bottom; empty for the screens without one.
    std::vector<phase::Item> menu(Screen on) const;
    // Carries out a confirmed menu row.
    Request activate(phase::Item item);
    // Left (delta -1) or right (+1) on a menu row.
    Request adjust(phase::Item item, float delta);
    // Writes the save file, after keeping a damaged one as "save.txt.bad" (the toast says so); a failure
    // becomes the toast, and a damaged file that cannot be kept is not replaced.
    void persist();
    // Shows a notice from now on.
    void show_toast(std::string text);
    // "Zoomfray", or the editor document's title on the editor's screens.
    std::string title() const;
    // Whether quitting may go ahead: no editor, or its unsaved changes may be dropped.
    bool confirm_quit();
    // Hands a level editor over and shows it.
    void open_editor(std::unique_ptr<editor::EditorService> opened);
    // One window event for the editor; Title when the editor asks to be left.
    void editor_event(const hostloop::WindowEvent &event, game::Modifiers modifiers,
                      quadrel::vector::Vector view);
    // The fighters of the page the fighter select shows.
    std::vector<std::size_t> shown_fighters() const;
    // The display name of an entrant id; the id itself when no fighter has it.
    std::string fighter_name(std::string_view id) const;
    // The saved best time of a campaign level.
    std::optional<float> best_time(std::size_t index) const;

    // What lies under the pointer: a menu row, a roster fighter, a level or an arena.
    std::optional<std::size_t> pointer_target(quadrel::vector::Vector view,
                                              quadrel::vector::Vector position) const;
    // Moves the highlight (or the pointer's fighter) to what lies under the pointer.
    void pointer_moved(quadrel::vector::Vector view, quadrel::vector::Vector position);
    // A left-button press; the confirm bit when the next update is to confirm what was pressed.
    ui::nav::MenuNav pointer_pressed(quadrel::vector::Vector view, quadrel::vector::Vector position);

    // Replaces this step's device states; the host calls it before every update.
    void set_devices(std::vector<lobby::DeviceState> states);

    // A free versus match on an arena with the lobby's slots; a missing or unreadable arena is a toast.
    void start_versus(std::size_t arena);
    // The match of the arcade ladder's current rung; nothing without a run or past the sixth rung.
    void start_arcade_rung();
    // Builds the session (replacing any) and shows VersusPlay: the match, its CPU players seeded from
    // the shell's clock, the camera, the split view, the intro, the effects' reset and casters, cue 3.
    // The arena's name is not kept.
    void begin_match(world::World world, zoomfray::versus::battle::Rules rules,
                     std::vector<std::pair<zoomfray::versus::battle::Entrant, character::Character>> entrants,
                     std::string arena_name);
    // Drops the session (and the arcade run) and reopens the fighter select.
    void leave_versus();
    // The VersusPlay step: the intro, the match step with its camera, split view, effects and
    // feedback, the outro in slow motion and then the results. Leaves without a session.
    void update_versus(ui::nav::MenuNav menu, float dt);

    // Campaign level `index` with the player's fighter; a level that does not load is a toast and
    // changes nothing else.
    void start_level(std::size_t index);
    // A run on a world the caller holds with roster fighter `chosen`; false (the world dropped) when
    // there is no such fighter. The level cursor and the player's fighter stay.
    bool start_stage(world::World world, std::size_t chosen);
    // The tutorial level from its first lesson with the player's fighter.
    void start_tutorial();

    // One fixed step of `dt` seconds with this step's menu presses (the pointer's confirm merged in) and
    // the single player's input; `view_min` is the window's smaller side, for the editor.
    Request update(ui::nav::MenuNav nav, const input::Input &input, float dt, float view_min);

    // The debug toggles: XORs the mask into the ability byte of every character of the level run, then
    // of every fighter of the versus match.
    void toggle_abilities(std::uint8_t mask);

    // Goes to a screen with the cursor on row 0 and the screen clock restarted.
    void go_to(Screen next);
    // A cue at volume 1.
    void play(audio::CueKind kind, std::uint8_t variant = 0);

private:
    // The screens' own work in a step.
    Request update_menu(ui::nav::MenuNav nav);
    void update_stage_select(ui::nav::MenuNav nav);
    void update_fighter_select(ui::nav::MenuNav nav);
    void update_playing(ui::nav::MenuNav nav, const input::Input &input, float dt);
    // The run reached its goal: the medal, the best time, the result, the celebration and LevelFinished.
    void finish_level();
    void update_gauges(float dt);
    // The screen's music, the paused flag and the characters heard this step.
    void update_sound(float dt);
    // One step of the session's match of h seconds, its cues appended to `cues`.
    void step_match(shell::versus::VersusSession &session, float h, std::vector<audio::Cue> &cues);
    // The results screen once the outro is over, with the arcade bookkeeping.
    void show_results();
    // The run of a start: the fighter spawned on the world, the combat's special, the tint, the
    // effects' reset and caster, cue 3 and LevelPlay.
    void begin_run(world::World world, const Fighter &chosen, bool as_tutorial);
    Request activate_setting(phase::Item item, bool forward);
    void open_level_editor();
};

} // namespace zoomfray::shell
