#pragma once
// What the versus intro draws over the match view: the versus card, the slash, "READY", "FIGHT!", the
// flash, the pane frames and badges and the entrants' tags; and the text operations the outro shares.
// Everything is drawn in window pixels from the top-left corner, each element between a save and a
// restore, as a function of the values it is given.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <pictor/text/font_id.hpp>
#include <pictor/text/settings.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/intro.hpp>
#include <zoomfray/ui/intro/shot.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}
namespace vellum {
struct Shapes;
}

namespace zoomfray::ui::intro::draw {

using quadrel::vector::Vector;

// One line of text on the middle baseline, aligned about the position's x.
void text(pictor::Canvas &canvas, pictor::text::FontId font, Vector position, std::string_view text,
          float size, theme::Packed color, pictor::paint::Align align);
// The text centred on the current origin and leaning, over twelve outline copies around it
// max(0.045 size, 2) away: thirteen text draws.
void outlined_text(pictor::Canvas &canvas, pictor::text::FontId font, std::string_view text, float size,
                   theme::Packed fill, theme::Packed outline);
// A text that slams in from three times its size and turns opaque within 0.14 s; nothing before 0 s.
void draw_text_banner(pictor::Canvas &canvas, pictor::text::FontId font, Vector position, float size,
                      std::string_view text, float time, theme::Packed color);
// The window in cream at the strength (at most 1); nothing at 0 or below.
void draw_flash(pictor::Canvas &canvas, Vector size, float strength);

// The outlines of a split shot's panes in their entrant's colour (amber without one), lightened.
void draw_frames(pictor::Canvas &canvas, Vector size, const MatchIntro &intro, const shot::Shot &shot);
// The outlines of a live split's panes in their fighter's player colour, lightened.
void draw_pane_frames(pictor::Canvas &canvas, Vector size, const shot::Shot &shot);
// A numbered disc on each live split pane, hanging from its top corner toward its middle.
void draw_pane_badges(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const shot::Shot &shot);
// The vertex with the smallest y (ties to the smallest x, then the first); (0, 0) for no points.
Vector pane_badge_position(std::span<const Vector> polygon);

// The window point of each world point, 1.15 fighter heights plus 6 world units above it, through the
// pane that shows its fighter (else the single or base shot at the window centre); `scale` is the
// frame's pixels per view unit.
std::vector<Vector> tag_positions(const shot::Shot &shot, Vector size, float scale,
                                  std::span<const Vector> points, float height);
// The entrants' tags at those points, popping in 0.06 s apart over 0.18 s each.
void draw_tags(pictor::Canvas &canvas, const Fonts &fonts, const MatchIntro &intro,
               std::span<const Vector> points, float time);

// The points moved by (dx, dy).
std::vector<Vector> shifted(std::span<const Vector> points, float dx, float dy);

// One optional shape document per entrant, in fighter order; null where there is none.
using Portraits = std::span<const vellum::Shapes *const>;

// The versus card: a slanted panel per entrant with stripes, streaks, its portrait and name plate,
// and the "VS" emblem; it covers the window.
void draw_card(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const MatchIntro &intro,
               Portraits portraits, const IntroOverlay &overlay, float clock);
// Whether the card paints every pixel of the window opaque: it is shown and does not shake.
bool card_covers_window(const IntroOverlay &overlay);
// Everything of the intro but frames and tags: the card, the slash, "READY" or "FIGHT!", the flash.
void draw_overlay(pictor::Canvas &canvas, const Fonts &fonts, Vector size, const MatchIntro &intro,
                  Portraits portraits, const IntroOverlay &overlay, float clock);

} // namespace zoomfray::ui::intro::draw
