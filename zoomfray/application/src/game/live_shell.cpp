/*
 * Puts the game's plain-number interface over a shell it owns, checking screen and cue numbers
 * before casting them to enums and giving neutral answers when no editor is open.
 */
#include <zoomfray/game/live_shell.hpp>

#include <utility>

#include <zoomfray/audio/cue.hpp>

namespace zoomfray::game {

LiveShell::LiveShell(std::unique_ptr<shell::Shell> shell)
    : shell_(std::move(shell)), menu_bindings_(ui::nav::menu_bindings()) {}

// A number past the last screen is ignored and the current screen stays.
void LiveShell::set_screen(std::uint8_t screen) {
    if (screen <= static_cast<std::uint8_t>(shell::Screen::EditorTestPaused)) {
        shell_->screen = static_cast<shell::Screen>(screen);
    }
}

// Merges the bound keys and buttons with the stick's menu motion. stick_ is updated by each call,
// so this belongs once in a step.
std::uint16_t LiveShell::read_menu(const padmap::controls::Controls &controls) {
    return (ui::nav::MenuNav::read(controls, menu_bindings_) | stick_.update(controls)).bits;
}

WindowRequest LiveShell::update(std::uint16_t menu_bits, const input::Input &input, float dt,
                                float view_min_side) {
    return shell_->update(ui::nav::MenuNav::from_bits(menu_bits), input, dt, view_min_side);
}

void LiveShell::play_scaled(std::uint8_t cue, std::uint8_t variant, float scale) {
    if (cue < audio::cue_kind_count) {
        shell_->audio->play_scaled(audio::Cue{static_cast<audio::CueKind>(cue), variant}, scale);
    }
}

// True means it is fine to go on: without an editor there is nothing to discard and no dialog
// appears.
bool LiveShell::editor_confirm_discard(std::string_view dialog_title) {
    return !shell_->editor || shell_->editor->confirm_discard(dialog_title);
}

// Without an editor the answer is false, so Game::input() does not switch to the title.
bool LiveShell::editor_input(const hostloop::WindowEvent &event, Modifiers modifiers,
                             quadrel::vector::Vector view) {
    return shell_->editor && shell_->editor->input(event, modifiers, view);
}

std::string LiveShell::editor_title(std::string_view app_title) const {
    return shell_->editor ? shell_->editor->title(app_title) : std::string(app_title);
}

} // namespace zoomfray::game
