// The outline of one frame: the world pass, then (but on the editor screen, and only with the UI
// fonts) the overlay pass and the toast, each between a save and a restore.
#include <zoomfray/render/draw.hpp>

#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/render/effects.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/layout/rect.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include "passes.hpp"

namespace zoomfray::render {

float view_scale(Vector size) {
    return scene::view_scale(size);
}

Overlay overlay_of(shell::Screen screen) {
    using shell::Screen;
    using Layer = Overlay::Layer;
    switch (screen) {
    case Screen::Title:
    case Screen::FighterSelect:
    case Screen::StageSelect:
    case Screen::ArcadeResults:
    case Screen::Settings:
    case Screen::Credits:
        return {0.25f, Layer::Menu};
    case Screen::VersusPaused:
    case Screen::VersusResults:
    case Screen::LevelPaused:
    case Screen::LevelFinished:
    case Screen::EditorTestPaused:
        return {0.6f, Layer::Menu};
    case Screen::LevelPlay:
        return {0.0f, Layer::Hud};
    case Screen::VersusPlay:
        return {0.0f, Layer::Versus};
    case Screen::Editor:
        return {0.0f, Layer::None};
    }
    return {};
}

Effects::Effects(const shell::Shell &shell) {
    fx_ = effect_state(shell);
    if (fx_ == nullptr) {
        fresh_.emplace(shell.fx ? shell.fx->quality() : fx::Quality::High);
        fx_ = &*fresh_;
    }
}

namespace {

// Whether the versus card will paint over every pixel the world pass would draw on the window.
bool card_hides_world(pictor::Canvas &canvas, ui::Ui &ui, const shell::Shell &shell, Vector size) {
    return overlay_of(shell.screen).layer == Overlay::Layer::Versus && shell.versus && shell.versus->intro &&
           ui::intro::draw::card_covers_window(shell.versus->intro->overlay()) &&
           size.x >= float(canvas.width()) && size.y >= float(canvas.height()) && ui.fonts(canvas).has_value();
}

} // namespace

void draw(pictor::Canvas &canvas, ui::Ui &ui, const shell::Shell &shell, Vector size) {
    const Effects effects(shell);
    // Under the card the world is drawn muted: its caches move on as if it had been drawn, as they
    // must for the frames after, and nothing of it is recorded for the window.
    const bool muted = canvas.screen_muted();
    canvas.set_screen_muted(muted || card_hides_world(canvas, ui, shell, size));
    canvas.save();
    draw_world_pass(canvas, shell, *effects, size);
    canvas.restore();
    canvas.set_screen_muted(muted);

    if (overlay_of(shell.screen).layer == Overlay::Layer::None) {
        return;
    }
    const std::optional<ui::Fonts> fonts = ui.fonts(canvas);
    if (!fonts) {
        return;
    }
    // The screens lay out in the interface's view and are drawn scaled up to the window.
    const float u = ui::layout::ui_scale(size);
    const ui::screens::Frame frame{
        {fonts->light, fonts->extra_bold}, size.x / u, size.y / u, shell.clock, shell.screen_clock};
    canvas.save();
    canvas.reset_transform();
    draw_overlay_pass(canvas, *fonts, frame, shell, size);
    canvas.scale(u, u);
    ui::screens::draw_toast(canvas, frame, shell);
    canvas.restore();
}

} // namespace zoomfray::render
