// The title screen: streaks and bars behind the two words sliding in, the menu, the hint.
#include <zoomfray/ui/screens/menus.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include <pictor/canvas.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

using pictor::paint::Align;
using theme::pack;

// A word of the title, placed relative to the origin that draw_title moves to the band's centre.
struct Word {
    std::string_view text;
    float x;
    float y;
};

} // namespace

// A cubic ease-out lasting a third of a second: 400 px at 0, 50 px at a sixth of a second, and 0
// from a third on.
float title_slide(float screen_time) {
    const float p = std::min(3.0f * screen_time, 1.0f);
    const float q = 1.0f - p;
    return 400.0f * q * q * q;
}

void draw_title(pictor::Canvas &canvas, const Frame &frame, const shell::Shell &shell) {
    const float w = frame.width;
    const float h = frame.height;
    const float cx = w / 2.0f;
    const float band = 0.17f * h;
    kit::streaks(canvas, frame, {0.0f, band - 70.0f, w, 140.0f}, 24, pack(255, 232, 200));

    const float top = band + 6.0f;
    // One wide bar and two short ones trailing off to the left, each fainter than the last, with
    // 20 px gaps between them.
    for (const auto &[x, width, alpha] :
         {std::tuple{cx - 330.0f, 660.0f, 216}, std::tuple{cx - 400.0f, 50.0f, 127},
          std::tuple{cx - 470.0f, 50.0f, 63}}) {
        kit::fill_polygon(canvas, kit::quad({x, top, width, 22.0f}, 4.84f),
                          theme::to_color(theme::with_alpha_byte(ink::orange, std::uint8_t(alpha))));
    }

    // The shift and slant apply to the words only; without the matching restore, the menu and hint
    // would be drawn through them too.
    canvas.save();
    canvas.translate(cx, band);
    canvas.skew_x(-0.25f);
    // Both words bob together by up to 4 px. This follows the running time, while the slide
    // follows the time on this screen.
    const float u = 4.0f * std::sin(2.0f * frame.time);
    const float t = title_slide(frame.screen_time);
    // Ink, orange, then gold, each 5 px further up and left: a stepped shadow.
    for (const auto &[color, step] :
         {std::pair{pack(20, 18, 36), 0.0f}, std::pair{ink::orange, 5.0f}, std::pair{ink::gold, 10.0f}}) {
        const TextStyle style{88.0f, color, Align::Center, Face::ExtraBold};
        // The slide offset has opposite signs, so the words come in from both sides: at 400 px
        // they sit at -470 and 490, and they settle at -70 and 90.
        for (const Word &word : {Word{"ZOOM", -70.0f - t, u - 34.0f}, Word{"FRAY", 90.0f + t, u + 54.0f}}) {
            frame.text(canvas, {word.x - step, word.y - step}, word.text, style);
        }
    }
    canvas.restore();

    draw_menu_list(canvas, frame, shell, shell::Screen::Title);
    hint(canvas, frame, standard_hint);
}

} // namespace zoomfray::ui::screens
