// The probes of `ui-gallery --values`: floats with 4 decimals, colours as four bytes, counts as integers.
#include <ui_gallery/scenes.hpp>
#include <ui_gallery/screens_scenes.hpp>

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <zoomfray/ui/screens/card.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/kit.hpp>
#include <zoomfray/ui/speed.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/transition.hpp>

namespace ui_gallery {

namespace {

namespace theme = zoomfray::ui::theme;

std::string bytes(theme::Packed c) {
    return fmt::format("{} {} {} {}", theme::red(c), theme::green(c), theme::blue(c), theme::alpha(c));
}

} // namespace

std::vector<std::string> values() {
    std::vector<std::string> lines;
    for (const float percent : {25.0f, 200.0f}) {
        lines.push_back(fmt::format("damage_color {} = {}", percent, bytes(theme::damage_color(percent))));
    }
    lines.push_back(fmt::format("reach 2 = {:.4f}", zoomfray::ui::speed::reach(2)));
    lines.push_back(fmt::format("ease 0 1 1/60 = {:.4f}", zoomfray::ui::speed::ease(0, 1, 1.0f / 60)));
    lines.push_back(fmt::format("slant 100 60 = {:.4f}", zoomfray::ui::screens::kit::slant(100, 60)));
    // The piece count and the bottom band's leading edge: its body is the last band piece.
    const auto pieces = zoomfray::ui::transition::pieces({1280, 720}, 0.135f);
    const std::size_t bands = pieces.size() / 5;
    const float edge = bands > 0 ? pieces[2 * bands - 1].points[1].x : 0.0f;
    lines.push_back(fmt::format("pieces 1280 720 0.135 = {} {:.4f}", pieces.size(), edge));
    lines.push_back(fmt::format("score 2 5 = {}", versus_score(2, 5)));
    lines.push_back(fmt::format("damage 49.6 = {}", zoomfray::ui::screens::card::damage_text(49.6f)));
    for (const auto &[text, seconds] :
         {std::pair{"-3", -3.0f}, std::pair{"59.999", 59.999f}, std::pair{"3600", 3600.0f},
          std::pair{"75.456", 75.456f}, std::pair{"1e10", 1e10f}, std::pair{"nan", std::nanf("")}}) {
        lines.push_back(
            fmt::format("format_time {} = {}", text, zoomfray::ui::screens::format_time(seconds)));
    }
    return lines;
}

} // namespace ui_gallery
