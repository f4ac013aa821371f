// The captured-frame overlay scenes: fades, captions and cards on plain frames, and a grid of them over
// the menu backdrop.
#include <ui_gallery/scenes.hpp>

#include <pictor/canvas.hpp>
#include <zoomfray/demo/overlay.hpp>
#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/theme.hpp>

namespace ui_gallery {

namespace {

namespace theme = zoomfray::ui::theme;
using zoomfray::demo::Card;
using zoomfray::demo::Overlay;

// Fills the whole area with one color, using a rounded rectangle of radius zero as a plain one.
void cleared(pictor::Canvas &canvas, float w, float h, theme::Packed color) {
    pictor::path::Path path;
    path.rounded_rect({0, 0}, {w, h}, 0);
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

constexpr theme::Packed white = theme::pack(255, 255, 255);
constexpr theme::Packed black = theme::pack(0, 0, 0);

// Makes a scene of a single cell that covers all of it. The closure copies the color and the
// overlay, because it runs after this function has returned.
Scene plain(std::string name, std::uint32_t w, std::uint32_t h, theme::Packed background, Overlay overlay) {
    return {
        std::move(name), w, h, {{0, 0, w, h, [=](pictor::Canvas &canvas) {
                                     // The background has to be painted first, since the overlay
                                     // is drawn over it and a partial fade shows what lies
                                     // beneath.
                                     cleared(canvas, float(w), float(h), background);
                                     zoomfray::ui::Ui ui;
                                     zoomfray::demo::draw_overlay(canvas, ui, {float(w), float(h)}, overlay);
                                 }}}};
}

// Sets the fade alone; the other fields keep the defaults of Overlay. The two helpers below work
// in the same way for their own part.
Overlay fade(float f) {
    Overlay o;
    o.fade = f;
    return o;
}

// The text is fixed, so caption cells differ just in `since`, `left` and what is behind them.
Overlay caption(float since, float left) {
    Overlay o;
    o.caption = "Hi";
    o.since = since;
    o.left = left;
    return o;
}

Overlay card(float time) {
    Overlay o;
    // The card's second field is left empty, so the cells show a card with its first text alone.
    o.card = Card{"Zoomfray", std::nullopt};
    o.card_time = time;
    return o;
}

} // namespace

// Each name here becomes the name of a picture in main, so it must differ from those of the other
// scenes.
std::vector<Scene> overlay_scenes() {
    std::vector<Scene> list;
    list.push_back(plain("overlay-fade-full", 1280, 720, white, fade(1.0f)));
    list.push_back(plain("overlay-fade-half", 1280, 720, white, fade(0.5f)));
    list.push_back(plain("overlay-caption-in", 1280, 720, white, caption(0.0f, 10.0f)));
    list.push_back(plain("overlay-caption", 1280, 720, black, caption(1.0f, 10.0f)));
    list.push_back(plain("overlay-caption-white", 1280, 720, white, caption(1.0f, 10.0f)));
    // The same overlay and background as overlay-caption on a canvas twice as large each way, to
    // show how the caption follows the frame size.
    list.push_back(plain("overlay-caption-2x", 2560, 1440, black, caption(1.0f, 10.0f)));
    list.push_back(plain("overlay-card", 1280, 720, black, card(0.5f)));
    list.push_back(plain("overlay-card-start", 1280, 720, black, card(0.0f)));

    // Read row by row, four to a row. The number of entries has to match both the loop bound of 8
    // and the 4 by 2 size of the scene.
    const Overlay grid[] = {
        card(0.0f),           card(0.25f),         card(0.5f), caption(0.0f, 10.0f), caption(0.15f, 10.0f),
        caption(1.0f, 10.0f), caption(1.0f, 0.2f), fade(0.5f)};
    Scene over{"overlay", 4 * 640, 2 * 360, {}};
    for (std::uint32_t i = 0; i < 8; ++i) {
        const Overlay o = grid[i];
        // Entry 5 goes to column 1 of row 1, at x = 640, y = 360.
        over.cells.push_back({(i % 4) * 640, (i / 4) * 360, 640, 360, [o](pictor::Canvas &canvas) {
                                  zoomfray::ui::Ui ui;
                                  // No background is cleared here as in plain(): this call brings
                                  // its own backdrop, at time 0 so that the picture is repeatable.
                                  zoomfray::demo::draw_card_frame(canvas, ui, {640, 360}, o, 0.0f,
                                                                  zoomfray::fx::Quality::High);
                              }});
    }
    list.push_back(std::move(over));
    return list;
}

} // namespace ui_gallery
