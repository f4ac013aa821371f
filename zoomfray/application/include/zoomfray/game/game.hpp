#pragma once
// The application the window host drives: fixed steps of the shell, window requests, window events, and
// showing each drawn frame.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include <hostloop/active_loop.hpp>
#include <hostloop/event.hpp>
#include <hostloop/windows.hpp>
#include <loopkit/clock.hpp>
#include <padmap/controls.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/game/shell_ops.hpp>
#include <zoomfray/input/debug_toggle.hpp>
#include <zoomfray/input/modifiers.hpp>
#include <zoomfray/input/stick.hpp>
#include <zoomfray/shell/lobby/single_input.hpp>
#include <zoomfray/shell/titles.hpp>
#include <zoomfray/ui/fonts.hpp>

namespace zoomfray::game {

// The stick dead zone of the game's controls.
inline constexpr float dead_zone = 0.2f;
// Keys, pointer buttons and editor input this soon after the window gains focus are ignored; pointer
// positions are kept.
inline constexpr std::chrono::milliseconds focus_input_block{50};
using shell::app_title;
using shell::editor_app_title;

class Game {
public:
    // The game over the shell with SDL's gamepads.
    explicit Game(std::unique_ptr<ShellOps> shell);
    // The game over given controls and clock; the controls' dead zone becomes 0.2.
    Game(std::unique_ptr<ShellOps> shell, padmap::controls::Controls controls,
         std::shared_ptr<loopkit::Clock> clock);

    // Runs the fixed steps of dt seconds that the real time since the last update holds (zero to four).
    void update(float dt);

    // Draws the frame: the free function render_frame(canvas, fonts, shell, view size) of the canvas's type.
    template <class C> void render(C &canvas) { render_frame(canvas, ui_, *shell_, view_size_); }

    // Flushes the drawn frame into the surface's next texture, submits it and presents it. Without a
    // texture the frame is dropped from the canvas, so that nothing piles up while the surface fails.
    template <class C, class W> void present(C &canvas, W &window) {
        auto texture = window.next_texture();
        if (!texture) {
            std::fputs("Unable to get next texture from swapchain\n", stderr);
            canvas.discard_frame();
            return;
        }
        window.submit(canvas.flush_to_output(*texture));
        window.present(std::move(*texture));
    }

    // Carries out the pending window request, then handles one window event.
    void input(hostloop::WindowId window, const hostloop::WindowEvent &event, hostloop::ActiveEventLoop &loop,
               Modifiers &modifiers, hostloop::WindowMap &windows);

    ShellOps &shell() { return *shell_; }
    // The UI fonts the frames are drawn with.
    ui::Ui &ui() { return ui_; }
    const padmap::controls::Controls &controls() const { return controls_; }
    float leftover() const { return leftover_; }
    WindowRequest request() const { return request_; }
    std::uint16_t pending_menu() const { return pending_menu_; }
    std::uint16_t previous_buttons() const { return single_input_.previous; }
    const std::string &title() const { return title_; }
    quadrel::vector::Vector view_size() const { return view_size_; }
    quadrel::vector::Vector pointer() const { return pointer_; }

private:
    void step(float dt);
    void quit(hostloop::ActiveEventLoop &loop);
    void handle_window(hostloop::WindowId window, const hostloop::WindowEvent &event,
                       hostloop::ActiveEventLoop &loop, Modifiers &modifiers, hostloop::WindowMap &windows);
    void handle_pointer(const hostloop::WindowEvent &event);

    std::unique_ptr<ShellOps> shell_;
    padmap::controls::Controls controls_;
    std::shared_ptr<loopkit::Clock> clock_;
    input::stick::Sticks sticks_;
    input::debug_toggle::Bindings debug_bindings_;
    std::string title_;
    std::optional<loopkit::Instant> input_blocked_until_;
    std::optional<loopkit::Instant> last_update_;
    quadrel::vector::Vector view_size_;
    quadrel::vector::Vector pointer_;
    // The next pointer position is where the pointer rests (a new window, focus, its return from
    // elsewhere), not a motion: the menus follow the pointer only once it moves from there.
    bool pointer_rests_ = true;
    // The UI fonts, registered with the window's canvas at the first draw.
    ui::Ui ui_;
    float leftover_ = 0.0f;
    shell::lobby::SingleInput single_input_;
    std::uint16_t pending_menu_ = 0;
    WindowRequest request_ = WindowRequest::None;
    // Control as the last window event left it: the editor's commands hold it.
    bool control_held_ = false;
};

} // namespace zoomfray::game
