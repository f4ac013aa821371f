// The game's handling of window events.
#include <zoomfray/game/game.hpp>

#include <utility>
#include <variant>

namespace zoomfray::game {
namespace {

namespace event = hostloop::event;

// Joins several lambdas into one overload set for std::visit: an exact event type beats the
// generic lambda, which takes the remaining ones.
template <class... F> struct Overloaded : F... { using F::operator()...; };

quadrel::vector::Vector as_vector(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

// Leaves the loop at once when there is no editor; otherwise the editor's confirmation decides,
// and a refusal keeps the game running. Both the menu's quit request and the window's close button
// come through here.
void Game::quit(hostloop::ActiveEventLoop &loop) {
    if (shell_->has_editor()) {
        const bool discarded = shell_->editor_confirm_discard("Quit");
        // The pointer went to the dialog: where it comes back is no motion over the menu.
        pointer_rests_ = true;
        if (!discarded) {
            return;
        }
    }
    loop.exit();
}

void Game::input(hostloop::WindowId window, const hostloop::WindowEvent &event,
                 hostloop::ActiveEventLoop &loop, Modifiers &modifiers, hostloop::WindowMap &windows) {
    // Taking the request resets it, so it is carried out once, on the next window event of
    // whatever kind. The shell's steps have no access to the loop or the window map, which is why
    // it waits until here.
    const auto request = std::exchange(request_, WindowRequest::None);
    if (request == WindowRequest::Quit) {
        quit(loop);
    } else if ((request == WindowRequest::Windowed || request == WindowRequest::Fullscreen) &&
               windows.contains(window)) {
        windows.set_fullscreen(window, request == WindowRequest::Fullscreen);
    }

    // Runs ahead of the input block, so resizing, closing, focus and modifier changes take effect
    // even while keys and clicks are held back. control_held_ is copied afterwards because a
    // modifier event updates the bits in this call.
    handle_window(window, event, loop, modifiers, windows);
    control_held_ = modifiers.control();

    // Pointer positions always count (the editor points with the last one); only what acts is held back.
    const bool motion = std::holds_alternative<event::CursorMoved>(event);
    // The block ends at its stored time exactly: a click before that moment is dropped, one at
    // that moment acts.
    if (!motion && input_blocked_until_ && clock_->now() < *input_blocked_until_) {
        return;
    }
    // Keys reach the controls on the editor screen as well, which is why step() masks the menu
    // bits there.
    if (const auto *key = std::get_if<event::KeyboardInput>(&event)) {
        if (key->key != padmap::key::Key::Unknown) {
            controls_.handle_key(key->key, key->pressed);
        }
    }
    if (shell_->screen() == screen::editor) {
        if (const auto *moved = std::get_if<event::CursorMoved>(&event)) {
            // Kept up to date in the editor too, so that handle_pointer() compares with a current
            // position after the editor is left.
            pointer_ = as_vector(moved->x, moved->y);
            pointer_rests_ = false;
        }
        // A true result from the editor means leaving it: the title screen starts with its first
        // entry highlighted and its time at zero.
        if (shell_->has_editor() && shell_->editor_input(event, modifiers, view_size_)) {
            shell_->set_screen(screen::title);
            shell_->set_cursor(0);
            shell_->set_screen_time(0.0f);
        }
        // Editor events stop here, so a click on the map does not also press a menu entry.
        return;
    }
    handle_pointer(event);
}

void Game::handle_window(hostloop::WindowId window, const hostloop::WindowEvent &event,
                         hostloop::ActiveEventLoop &loop, Modifiers &modifiers,
                         hostloop::WindowMap &windows) {
    std::visit(Overloaded{
                   [&](const event::Resized &size) {
                       // A size of zero is recorded as the view size, but the canvas keeps its
                       // last size, since a surface with no area cannot be drawn to.
                       view_size_ = {static_cast<float>(size.width), static_cast<float>(size.height)};
                       if (size.width != 0 && size.height != 0 && windows.contains(window)) {
                           windows.resize_canvas(window, size.width, size.height);
                       }
                   },
                   [&](const event::CloseRequested &) { quit(loop); },
                   [&](const event::Focused &focus) {
                       // Set on gaining and on losing focus, so the first position reported
                       // afterwards is not taken for a motion.
                       pointer_rests_ = true;
                       if (focus.focused) {
                           input_blocked_until_ = clock_->now() + focus_input_block;
                       } else {
                           // Releases that happen while another window has the focus are not
                           // delivered here, so a key held now would otherwise stay down.
                           controls_.release_all();
                       }
                   },
                   [&](const event::ModifiersChanged &held) {
                       // Built afresh from the event, which clears the bits of keys no longer
                       // held.
                       modifiers.bits =
                           static_cast<std::uint8_t>((held.shift ? Modifiers::shift_bit : 0) |
                                                     (held.control ? Modifiers::control_bit : 0));
                   },
                   [&](const event::RedrawRequested &) {
                       const auto on = shell_->screen();
                       const bool editing = on == screen::editor || on == screen::editor_test_paused;
                       std::string title = shell_->has_editor() && editing
                                               ? shell_->editor_title(editor_app_title)
                                               : std::string(app_title);
                       // The title is worked out on each redraw but sent to the window when it
                       // differs. title_ changes only after a successful window lookup, so an
                       // unknown window leaves the new title to be tried again.
                       if (title != title_ && windows.contains(window)) {
                           windows.set_title(window, title);
                           title_ = std::move(title);
                       }
                   },
                   [&](const event::CursorLeft &) { pointer_rests_ = true; },
                   [](const auto &) {},
               },
               event);
}

// Turns pointer motion into a menu highlight and a left press into menu bits for the next step.
void Game::handle_pointer(const hostloop::WindowEvent &event) {
    if (const auto *moved = std::get_if<event::CursorMoved>(&event)) {
        // The window system reports where the pointer is when the window opens, gains focus or the
        // pointer comes back: only a change after that is a motion that moves the highlight.
        const quadrel::vector::Vector at = as_vector(moved->x, moved->y);
        // The exchange comes first so that the rest flag is cleared by whichever move arrives.
        // After a focus change, a move to (300, 200) is just stored; another at (300, 200) is no
        // motion, and one at (301, 200) moves the highlight.
        const bool real = !std::exchange(pointer_rests_, false) && !(at == pointer_);
        pointer_ = at;
        if (!real) {
            return;
        }
        const auto target = shell_->pointer_target(view_size_, pointer_);
        if (!target) {
            return;
        }
        bool changed = false;
        // The fighter screen reports itself whether its highlight changed; elsewhere the old
        // cursor must be compared before it is overwritten.
        if (shell_->screen() == screen::fighter_select) {
            changed = shell_->lobby_point(*target);
        } else {
            changed = shell_->cursor() != *target;
            shell_->set_cursor(*target);
        }
        // Moving about within the same entry stays silent.
        if (changed) {
            shell_->play_scaled(0, 0, 1.0f);
        }
    } else if (const auto *button = std::get_if<event::MouseInput>(&event)) {
        if (button->button == event::MouseButton::Left && button->pressed) {
            // Or-ed in, so several presses between two steps all survive until step() takes them.
            // The position is the one stored by the last move.
            pending_menu_ =
                static_cast<std::uint16_t>(pending_menu_ | shell_->pointer_pressed(view_size_, pointer_));
        }
    }
}

} // namespace zoomfray::game
