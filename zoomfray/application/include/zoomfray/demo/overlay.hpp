#pragma once
// The overlay of a captured clip frame, drawn after the game picture on the same canvas: a card clip's
// title card, a versus or showcase clip's caption, and the fade at a clip's start and end. Frame pixels,
// scaled by the frame height (s = height / 720). Nothing here fails: a text that cannot be measured is
// sized by its characters, drawing errors are dropped, missing fonts leave only the fade.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <pictor/text/settings.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/theme.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::demo {

using quadrel::vector::Vector;

// A title card: the plan's title and optional subtitle.
struct Card {
    std::string_view title;
    std::optional<std::string_view> subtitle;
};

// What one frame shows over the game picture.
struct Overlay {
    std::optional<Card> card;
    float card_time = 0.0f; // seconds since the clip's first frame
    std::optional<std::string_view> caption;
    float since = 0.0f;                             // seconds since the caption began
    float left = std::numeric_limits<float>::max(); // seconds until it ends
    float fade = 0.0f;                              // 0 clear to 1 black
    // The caption's band (and its shadow) ends this far above it, frame pixels: the top of the
    // heads-up cards under it, so that it covers none of them.
    float caption_floor = std::numeric_limits<float>::infinity();
};

// The card, then the caption, then the fade.
void draw_overlay(pictor::Canvas &canvas, ui::Ui &ui, Vector size, const Overlay &overlay);

// A card clip's frame: the menu backdrop at the effect clock, then the overlay.
void draw_card_frame(pictor::Canvas &canvas, ui::Ui &ui, Vector size, const Overlay &overlay, float clock,
                     fx::Quality quality);

namespace overlay {

// A leaning overlay text: the extra-bold face, skewed by −0.22, with its shadow.
struct Style {
    float size = 16.0f;
    ui::theme::Packed color = ui::theme::pack(255, 255, 255);
    float alpha = 1.0f; // factor on the colour's and the shadow's alpha, 0 to 1 (NaN as 0)
    pictor::paint::Align align = pictor::paint::Align::Left;
};

// The text's width in the extra-bold face; 0.6 × size × its characters when the canvas cannot say.
float measure(pictor::Canvas &canvas, const ui::Fonts &fonts, std::string_view text, float size);
void display(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector position, std::string_view text,
             const Style &style);
void draw_card(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size, const Card &card, float time);
void draw_caption(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size, std::string_view text,
                  float since, float left, float floor = std::numeric_limits<float>::infinity());

// A filled band: its corners and its alpha byte.
struct Band {
    std::array<Vector, 4> points;
    std::uint8_t alpha = 0;
};

// Where a card's parts go for a title of the measured width at card time `time`.
struct CardLayout {
    Band band;
    Vector title_at;
    float title_size = 0.0f;
    Vector subtitle_at;
    float subtitle_size = 0.0f;
    float alpha = 0.0f; // the texts' alpha factor
};
CardLayout card_layout(Vector size, float title_width, float time);

// Where a caption's parts go for a text of the measured width; none while it is not shown.
struct CaptionLayout {
    Band shadow;
    Band band;
    Band stripe;
    Vector text_at;
    float text_size = 0.0f;
    float alpha = 0.0f; // the text's alpha factor
};
// The band sits at 0.8 of the height, or higher so that it ends 12 s above `floor`.
std::optional<CaptionLayout> caption_layout(Vector size, float text_width, float since, float left,
                                            float floor = std::numeric_limits<float>::infinity());

// trunc(x) of the overlay's alphas: x clamped to 0..255 (NaN as 0), its whole part.
std::uint8_t alpha_byte(float x);

} // namespace overlay

} // namespace zoomfray::demo
