// The probes of `ui-gallery --values`: floats with 4 decimals, colours as four bytes, counts as integers.
#include <ui_gallery/scenes.hpp>
#include <ui_gallery/screens_scenes.hpp>

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/intro/layout.hpp>
#include <zoomfray/ui/intro/live_split.hpp>
#include <zoomfray/ui/intro/outro.hpp>
#include <zoomfray/ui/kit.hpp>
#include <zoomfray/ui/screens/card.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/speed.hpp>
#include <zoomfray/ui/theme.hpp>
#include <zoomfray/ui/transition/transition.hpp>

namespace ui_gallery {

namespace {

namespace theme = zoomfray::ui::theme;

// Red, green, blue, alpha, in that order whatever the packed layout is, since each channel is read
// through its accessor.
std::string bytes(theme::Packed c) {
    return fmt::format("{} {} {} {}", theme::red(c), theme::green(c), theme::blue(c), theme::alpha(c));
}

// The split pane geometry, the edge marker and the arrow head.
void split_values(std::vector<std::string> &lines) {
    namespace layout = zoomfray::ui::intro::layout;
    namespace shot = zoomfray::ui::intro::shot;
    // The view that the geometry probes here share. The gap between panes is 0.012 of its height,
    // 8.64, so an inner edge at rest lies 4.32 from the split line.
    const quadrel::vector::Vector wide{1280, 720};
    const auto three = layout::panes(3, wide, 0.012f * 720);
    lines.push_back(fmt::format("panes 3 1280 720 = {:.4f} {:.4f}", three[1].left, three[1].right));

    const shot::CameraShot base{{0, 0}, 192, 0};
    // One fighter 400 to the left and one 400 to the right of the base shot, with unequal radii,
    // so that a mix-up of the two panes would show in the output.
    const std::vector<zoomfray::ui::intro::LiveShot> two{{0, {{-400, 0}, 100, 0}, 0},
                                                         {1, {{400, 0}, 120, 0}, 0}};
    // std::get throws if live_split answers with any other kind of shot, so this probe relies on a
    // Split at 0.5.
    const auto split = std::get<shot::Split>(zoomfray::ui::intro::live_split(wide, base, two, 0.5f));
    // The push is how far the second pane's inner edge has receded from half the gap.
    const float push = split.panes[1].pane.left - 0.006f * 720;
    const shot::PaneShot &first = split.panes[0];
    lines.push_back(fmt::format("live_split 1280 720 0.5 = {} {:.4f} {:.4f} {:.4f} {:.4f}",
                                split.panes.size(), push, first.anchor.x, first.anchor.y, first.shot.radius));

    const std::vector<quadrel::vector::Vector> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The ray runs along x from the centre of the square, so stop.x - 50 is the distance
    // travelled; the edge itself is 50 away.
    const auto stop = layout::ray_stop(square, {50, 50}, {1, 0}, 28);
    lines.push_back(fmt::format("ray_stop 28 = {:.4f}", stop.x - 50));

    // The target lies far outside the base shot, so a marker is expected. Should there be none,
    // the line shows three zeros instead of failing.
    const auto marker = zoomfray::render::edge_marker(base, wide, 720, {100000, 0});
    lines.push_back(fmt::format("marker 1280 720 = {:.4f} {:.4f} {:.4f}", marker ? marker->position.x : 0.0f,
                                marker ? marker->position.y : 0.0f, marker ? marker->angle : 0.0f));

    const quadrel::vector::Vector at{30, 40};
    const auto tip = zoomfray::render::arrow_points(at, 0.6f, 0.75f)[0];
    // The distance from `at` is printed rather than the point, so the result does not depend on
    // where the arrow stands.
    lines.push_back(fmt::format("arrow 0.75 = {:.4f}", std::hypot(tip.x - at.x, tip.y - at.y)));
}

namespace intro = zoomfray::ui::intro;

// Makes a fresh intro for each probe. Callers then set its clock by hand and ask for the camera or
// the overlay, with no stepping in between.
intro::MatchIntro two_entrants() {
    intro::Stage stage{{{-200, 0}, {200, 0}}, {{0, -40}, 192, 0}, 32};
    return intro::MatchIntro::versus({{"P1", "Gummet", theme::player_color(0), std::nullopt},
                                      {"CPU 2", "Quillo", theme::player_color(1), std::nullopt}},
                                     std::move(stage));
}

// The shot kind, then radius / R of a Single, or h and the push at 1280x720 of a Split (from its first
// pane's inner edge, which recedes from the split line by the push).
std::string intro_camera(float clock) {
    intro::MatchIntro match = two_entrants();
    match.clock = clock;
    const intro::shot::Shot shot = match.camera({1280, 720});
    if (const auto *single = std::get_if<intro::shot::Single>(&shot)) {
        // Relative to the wide shot's radius of 192, so a radius of 96 would print as 0.5000.
        return fmt::format("Single {:.4f}", single->shot.radius / match.stage.wide.radius);
    }
    const auto &split = std::get<intro::shot::Split>(shot);
    // The first pane lies left of the split line, so its right edge rests at -4.32 and moves
    // further down from there; split_values measures the second pane with the signs reversed. A
    // right edge of -772.32 gives a push of 768, and h = 768 / 1536 = 0.5. A Split without panes
    // counts as no push.
    const float push = split.panes.empty() ? 0.0f : -0.006f * 720 - split.panes[0].pane.right;
    return fmt::format("Split {:.4f} {:.4f}", push / (1.2f * 1280), push);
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
    // Five pieces count as one band, and the band pieces come first, two to a band: 20 pieces
    // would make 4 bands, with the last band piece at index 7. With no bands the index 2 * bands -
    // 1 would wrap around, as it is unsigned, hence the test below.
    const std::size_t bands = pieces.size() / 5;
    const float edge = bands > 0 ? pieces[2 * bands - 1].points[1].x : 0.0f;
    lines.push_back(fmt::format("pieces 1280 720 0.135 = {} {:.4f}", pieces.size(), edge));
    lines.push_back(fmt::format("score 2 5 = {}", versus_score(2, 5)));
    lines.push_back(fmt::format("damage 49.6 = {}", zoomfray::ui::screens::card::damage_text(49.6f)));
    // Covers a negative time, one just under a minute, a full hour, a huge value and NaN. The
    // label is kept as text so that it prints as spelled here, whatever the float's own formatting
    // would give.
    for (const auto &[text, seconds] :
         {std::pair{"-3", -3.0f}, std::pair{"59.999", 59.999f}, std::pair{"3600", 3600.0f},
          std::pair{"75.456", 75.456f}, std::pair{"1e10", 1e10f}, std::pair{"nan", std::nanf("")}}) {
        lines.push_back(
            fmt::format("format_time {} = {}", text, zoomfray::ui::screens::format_time(seconds)));
    }
    split_values(lines);
    for (const auto &[text, clock] : {std::pair{"1.0", 1.0f}, std::pair{"2.0", 2.0f},
                                      std::pair{"2.45", 2.45f}, std::pair{"3.0", 3.0f}}) {
        lines.push_back(fmt::format("intro_camera {} = {}", text, intro_camera(clock)));
    }
    for (const auto &[text, clock] : {std::pair{"0.5", 0.5f}, std::pair{"3.2", 3.2f}}) {
        intro::MatchIntro match = two_entrants();
        match.clock = clock;
        const intro::IntroOverlay o = match.overlay();
        lines.push_back(
            fmt::format("intro_overlay {} = {:.4f} {:.4f} {:.4f}", text, o.flash, o.shake.x, o.shake.y));
    }
    // The last value is the clock, which the first probe reads at 1.2.
    intro::outro::Outro outro{"P1", {100, 0}, 0, theme::player_color(0), 1.2f};
    const intro::shot::CameraShot base{{0, 0}, 192, 0};
    lines.push_back(fmt::format("outro_camera 1.2 = {:.4f}", outro.camera(base).radius / base.radius));
    // The same outro is set back to an earlier moment. This has to come after the outro_camera
    // line, which would otherwise be taken at 0.06.
    outro.clock = 0.06f;
    const intro::outro::OutroOverlay o = outro.overlay();
    lines.push_back(fmt::format("outro_overlay 0.06 = {:.4f} {:.4f}", o.flash, o.vignette));
    return lines;
}

} // namespace ui_gallery
