#pragma once
// The two passes of a frame and the pieces of the versus world they share.
#include <optional>

#include <quadrel/vector.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/intro/shot.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::render {

using quadrel::vector::Vector;

// The effect state a frame reads: the shell's own when it is the game's, else a fresh one at the
// shell's quality (a shell built with other effects draws no effects, but still a backdrop).
class Effects {
public:
    explicit Effects(const shell::Shell &shell);
    const fx::Fx &operator*() const { return *fx_; }
    const fx::Fx *operator->() const { return fx_; }

private:
    std::optional<fx::Fx> fresh_;
    const fx::Fx *fx_ = nullptr;
};

// The world pass, from the base transform; leaves the state as it found it.
void draw_world_pass(pictor::Canvas &canvas, const shell::Shell &shell, const fx::Fx &effects, Vector size);
// The procedural menu backdrop over the whole window.
void draw_backdrop(pictor::Canvas &canvas, const fx::Fx &effects, Vector size);
// The versus world of screens 4 to 6: cleared, the sky, the match view under the shake, then the pane
// frames and arrows or the edge markers.
void draw_versus_world(pictor::Canvas &canvas, const shell::Shell &shell,
                       const shell::versus::VersusSession &session, const fx::Fx &effects, Vector size);
// The shot a versus frame draws the match with, and whether the intro supplied it.
struct FrameShot {
    ui::intro::shot::Shot shot;
    bool from_intro = false;
};
// The intro's camera while it runs (an outro or not), else the outro's framing of the base shot, else
// the split view's panes while they are open, else the base shot alone.
FrameShot frame_shot(const shell::versus::VersusSession &session, Vector size);
// The size cleared under a world: the render target's, the window's when the target image is gone.
Vector clear_size(const pictor::Canvas &canvas, Vector size);

// The level world of screens 3, 8 and 9 with a run, about the window centre.
void draw_level_world(pictor::Canvas &canvas, const shell::Shell &shell, const run::Run &run,
                      const fx::Fx &effects, Vector size);

// The overlay pass of the screen under the identity (the toast excluded): the screens in the frame's
// view (the window's divided by the interface's scale) scaled up to the window of `size`, the match
// overlay in window pixels.
void draw_overlay_pass(pictor::Canvas &canvas, const ui::Fonts &fonts, const ui::screens::Frame &frame,
                       const shell::Shell &shell, Vector size);
// The intro, pane badges and outro of screen 4 over the versus HUD.
void draw_match_overlay(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size,
                        const shell::Shell &shell, const shell::versus::VersusSession &session);

} // namespace zoomfray::render
