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
#include <zoomfray/editor/service.hpp>
#include <zoomfray/fx/service.hpp>
#include <zoomfray/game/modifiers.hpp>
#include <zoomfray/phase/item.hpp>
#include <zoomfray/roster/load_fighters.hpp>
#include <zoomfray/run/run.hpp>
#include <zoomfray/save/save_data.hpp>
#include <zoomfray/shell/lobby/category.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>
#include <zoomfray/shell/lobby/lobby.hpp>
#include <zoomfray/shell/medal.hpp>
#include <zoomfray/shell/request.hpp>
#include <zoomfray/shell/screen.hpp>
#include <zoomfray/shell/titles.hpp>
#include <zoomfray/ui/nav.hpp>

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
    std::optional<run::Run> run;
    std::optional<LevelResult> result;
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
    // Writes the save file; a failure becomes the toast.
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

    // Goes to a screen with the cursor on row 0 and the screen clock restarted.
    void go_to(Screen next);
    // A cue at volume 1.
    void play(audio::CueKind kind, std::uint8_t variant = 0);

private:
    Request activate_setting(phase::Item item, bool forward);
    void open_level_editor();
};

} // namespace zoomfray::shell
