/*
 * Holds the shell's long-lived state and the small operations its screens share. The constructor
 * takes ownership of the fighters, levels and services, reads the save, and then applies the saved
 * fighter, volume and effects quality. Screen changes here go through go_to, which also resets the
 * menu cursor and the screen clock. Problems with saving reach the player through show_toast,
 * which keeps one message at a time.
 */
#include <zoomfray/shell/shell.hpp>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace zoomfray::shell {
namespace {

// Tries the saved id first and the default id second. If neither is found the result is 0, even
// for an empty list, so callers must compare it with the list size before indexing.
std::size_t saved_fighter(const std::vector<Fighter> &fighters, const std::string &saved) {
    for (const std::string_view id : {std::string_view(saved), roster::default_fighter_id}) {
        const auto found =
            std::find_if(fighters.begin(), fighters.end(), [&](const Fighter &f) { return f.id == id; });
        if (found != fighters.end()) {
            return static_cast<std::size_t>(found - fighters.begin());
        }
    }
    return 0;
}

// Unknown or empty text counts as High.
fx::Quality saved_quality(const std::string &text) {
    if (text == "Low") {
        return fx::Quality::Low;
    }
    if (text == "Medium") {
        return fx::Quality::Medium;
    }
    return fx::Quality::High;
}

} // namespace

Shell::Shell(std::vector<Fighter> loaded, campaign::Campaign campaign_levels,
             std::optional<std::filesystem::path> directory, std::unique_ptr<audio::AudioService> sound,
             std::unique_ptr<fx::EffectsService> effects, editor::EditorFactory factory)
    : fighters(std::move(loaded)), levels(std::move(campaign_levels)), save_dir(std::move(directory)),
      audio(std::move(sound)), fx(std::move(effects)), editor_factory(std::move(factory)) {
    // Without a directory the save keeps its default values, and persist does nothing.
    if (save_dir) {
        auto loaded = save::SaveData::read_in(*save_dir);
        save = std::move(loaded.data);
        save_damaged = !loaded.clean;
    }
    // This and the settings below depend on the save, so they must come after it is read.
    fighter = saved_fighter(fighters, save.fighter);
    categories = lobby::Category::of(std::span<const Fighter>(fighters));
    // A stored volume of 1.7 becomes 1.0.
    audio->set_volume(std::clamp(save.volume, 0.0f, 1.0f));
    fx->set_quality(saved_quality(save.effects));
    if (auto listed = campaign::Campaign::load("assets/arenas")) {
        arenas = std::move(*listed);
    }
    lobby = lobby::Lobby(fighter, 4);
}

void Shell::persist() {
    if (!save_dir) {
        return;
    }
    // A damaged file is set aside before anything overwrites it. If that fails, nothing is written
    // and the flag stays set, so the next call tries again.
    if (save_damaged) {
        if (auto kept = save::keep_damaged(*save_dir); !kept) {
            show_toast(fmt::format("Saving progress failed: {}", kept.error()));
            return;
        }
        save_damaged = false;
        show_toast(fmt::format("Save file did not read cleanly: the old one is kept as {}", save::kept_name));
    }
    if (auto stored = save.store_in(*save_dir); !stored) {
        show_toast(fmt::format("Saving progress failed: {}", stored.error()));
    }
}

void Shell::show_toast(std::string text) {
    toast = std::move(text);
    toast_age = 0.0f;
}

std::string Shell::title() const {
    if (editor && (screen == Screen::Editor || screen == Screen::EditorTestPaused)) {
        return editor->title(editor_app_title);
    }
    return std::string(app_title);
}

bool Shell::confirm_quit() {
    // With no editor open there is nothing to discard, so quitting is allowed at once.
    return !editor || editor->confirm_discard("Quit");
}

void Shell::open_editor(std::unique_ptr<editor::EditorService> opened) {
    editor = std::move(opened);
    go_to(Screen::Editor);
}

void Shell::editor_event(const hostloop::WindowEvent &event, game::Modifiers modifiers,
                         quadrel::vector::Vector view) {
    if (editor && editor->input(event, modifiers, view)) {
        go_to(Screen::Title);
    }
}

std::vector<std::size_t> Shell::shown_fighters() const {
    if (categories.empty()) {
        return {};
    }
    return categories[lobby.category(categories)].fighters;
}

std::string Shell::fighter_name(std::string_view id) const {
    const auto found = std::find_if(fighters.begin(), fighters.end(),
                                    [&](const Fighter &f) { return f.entrant_id() == id; });
    return found != fighters.end() ? found->name : std::string(id);
}

std::optional<float> Shell::best_time(std::size_t index) const {
    if (index >= levels.size()) {
        return std::nullopt;
    }
    const auto found = save.best.find(levels[index].key);
    return found != save.best.end() ? std::optional(found->second) : std::nullopt;
}

// Callers that want another cursor position must set menu_cursor after this call, since it is
// zeroed here.
void Shell::go_to(Screen next) {
    screen = next;
    menu_cursor = 0;
    screen_clock = 0.0f;
}

void Shell::play(audio::CueKind kind, std::uint8_t variant) {
    audio->play_scaled(audio::Cue{kind, variant}, 1.0f);
}

} // namespace zoomfray::shell
