// The title card, the caption and the fade of a captured frame.
#include <zoomfray/demo/overlay.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::demo {

namespace {

namespace theme = ui::theme;
using ui::transition::motion::fill_polygon;

constexpr theme::Packed accent = theme::pack(255, 138, 30);
constexpr theme::Packed band = theme::pack(30, 28, 54);
constexpr theme::Packed shadow = theme::pack(8, 6, 18);
constexpr theme::Packed paper = theme::pack(242, 240, 255);
constexpr theme::Packed subtitle = theme::pack(156, 152, 192);
constexpr float lean = -0.22f;

float clamp01(float x) {
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f; // NaN as 0
}

// Starts fast and settles slowly: 0 gives 0, 0.5 gives 0.875 and 1 gives 1.
float ease_out(float p) {
    const float q = 1.0f - p;
    return 1.0f - q * q * q;
}

ui::screens::Frame frame_of(const ui::Fonts &fonts) {
    ui::screens::Frame frame;
    frame.fonts = {fonts.light, fonts.extra_bold};
    return frame;
}

theme::Packed with(theme::Packed color, std::uint8_t alpha) {
    return theme::with_alpha_byte(color, alpha);
}

// A band slanted on its left top and right bottom corners.
overlay::Band slanted(float left, float top, float width, float height, float slant, std::uint8_t alpha) {
    // The points run round the shape from the top left. At the origin, 100 wide, 40 high and with
    // slant 10, they are (10,0), (100,0), (90,40) and (0,40).
    return {{{{left + slant, top},
              {left + width, top},
              {left + width - slant, top + height},
              {left, top + height}}},
            alpha};
}

void fill(pictor::Canvas &canvas, const overlay::Band &b, theme::Packed color) {
    // The band's alpha replaces the colour's own.
    fill_polygon(canvas, b.points, theme::with_alpha_byte(color, b.alpha));
}

} // namespace

namespace overlay {

// Takes a value on the 0 to 255 scale and cuts off the fraction: 229.5 gives 229 and 300 gives
// 255. The negated test sends NaN to 0, so the cast only sees values that fit.
std::uint8_t alpha_byte(float x) {
    if (!(x > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::min(x, 255.0f));
}

float measure(pictor::Canvas &canvas, const ui::Fonts &fonts, std::string_view text, float size) {
    // The face must be the one display() draws with, or the bands would not fit their text.
    const ui::screens::TextStyle style{size, paper, pictor::paint::Align::Left, ui::screens::Face::ExtraBold};
    return frame_of(fonts).measure(canvas, text, style);
}

void display(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector position, std::string_view text,
             const Style &style) {
    const float k = clamp01(style.alpha);
    const ui::screens::Frame frame = frame_of(fonts);
    canvas.save();
    // The origin moves to the text first, so the lean turns about the text's own position and not
    // the frame's corner.
    canvas.translate(position.x, position.y);
    canvas.skew_x(lean);
    ui::screens::TextStyle look{style.size, with(shadow, alpha_byte(208.0f * k)), style.align,
                                ui::screens::Face::ExtraBold};
    frame.text(canvas, {0.06f * style.size, 0.06f * style.size}, text, look);
    // The same look is reused for the text over its shadow. The colour's own alpha is scaled by
    // the fade, not replaced.
    look.color = with(style.color, alpha_byte(float(theme::alpha(style.color)) * k));
    frame.text(canvas, {0.0f, 0.0f}, text, look);
    canvas.restore();
}

CardLayout card_layout(Vector size, float title_width, float time) {
    // Sizes are written for a frame 720 high and scaled from there; at 1080 the factor is 1.5.
    const float s = size.y / 720.0f;
    // The entrance ends at time 0.5, and the card then stands still.
    const float e = ease_out(clamp01(2.0f * time));
    CardLayout out;
    out.title_size = 88.0f * s;
    const float width = title_width + out.title_size;
    const float cx = size.x / 2.0f;
    const float x0 = cx - width / 2.0f;
    // The card starts 24 scaled units low and rises into place as e reaches 1.
    const float u = (1.0f - e) * 24.0f * s;
    const float cy = size.y / 2.0f;
    const float y0 = cy + u - 0.4f * out.title_size;
    const float height = 0.42f * out.title_size;
    // A quarter of the width at most, so the two slanted corners cannot cross on a narrow band.
    // With a title size of 88 the height is 36.96, and 0.22 of it, about 8.1, decides on a wide
    // one.
    const float slant = std::min({0.25f * width, 24.0f, 0.22f * height});
    out.band = slanted(x0, y0, width, height, slant, alpha_byte(255.0f * clamp01(0.9f * e)));
    out.title_at = {cx, cy + u - 0.15f * out.title_size};
    out.subtitle_at = {cx, cy + u + 0.75f * out.title_size};
    out.subtitle_size = 44.0f * 0.7f * s;
    out.alpha = e;
    return out;
}

std::optional<CaptionLayout> caption_layout(Vector size, float text_width, float since, float left,
                                            float floor) {
    // No caption before its start or once its time is used up; written this way, a NaN in left
    // also gives none.
    if (since < 0.0f || !(left > 0.0f)) {
        return std::nullopt;
    }
    const float s = size.y / 720.0f;
    CaptionLayout out;
    out.text_size = 40.0f * s;
    const float e = ease_out(clamp01(since / 0.3f));
    const float d = std::min(1.0f, left / 0.35f);
    // While entering, the caption shows at no less than 0.2, but the fade over the last 0.35
    // always wins. With since 0 and left 2, k is 0.2; with left 0.035 it is 0.1.
    const float k = std::min(d, std::max(e, 0.2f));
    const float height = 1.5f * out.text_size;
    const float pad = 0.6f * out.text_size;
    const float width = text_width + 2.0f * pad;
    const float margin = 0.06f * size.x;
    // At e = 0 this is -width, just outside the left edge; at e = 1 it is the margin.
    const float x = margin - (margin + width) * (1.0f - e);
    // Low on the frame, but above the heads-up cards rather than over them (shadow included).
    const float y = std::min(0.8f * size.y - height / 2.0f, floor - 12.0f * s - 5.0f * s - height);
    // At a height of 720 the band is 60 high. With floor 600, y is the smaller of 546 and 523, so
    // the caption moves up to 523.
    const float slant = std::min({0.25f * width, 0.22f * height, 24.0f});
    const float k1 = std::min(1.0f, k);
    out.shadow = slanted(x + 6.0f * s, y + 5.0f * s, width, height, slant, alpha_byte(208.0f * k1));
    out.band = slanted(x, y, width, height, slant, alpha_byte(246.0f * k1));
    const float stripe = 9.0f * s;
    // The stripe is so narrow that its own width limits the slant: 9 wide gives 2.25, where the
    // band beneath may have 13.2.
    out.stripe = slanted(x, y, stripe, height, std::min({0.25f * stripe, 0.22f * height, 24.0f}),
                         alpha_byte(255.0f * k1));
    out.text_at = {x + pad + 6.0f * s, y + height / 2.0f};
    out.alpha = k;
    return out;
}

void draw_card(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size, const Card &card, float time) {
    // Must equal the title size that card_layout() works out, because the width measured here sets
    // the band there.
    const float title = 88.0f * size.y / 720.0f;
    const CardLayout l = card_layout(size, measure(canvas, fonts, card.title, title), time);
    canvas.save();
    // The layout is in frame coordinates, so the caller's transform is set aside until the
    // restore.
    canvas.reset_transform();
    fill(canvas, l.band, accent);
    display(canvas, fonts, l.title_at, card.title,
            Style{l.title_size, paper, l.alpha, pictor::paint::Align::Center});
    if (card.subtitle) {
        display(canvas, fonts, l.subtitle_at, *card.subtitle,
                Style{l.subtitle_size, subtitle, l.alpha, pictor::paint::Align::Center});
    }
    canvas.restore();
}

void draw_caption(pictor::Canvas &canvas, const ui::Fonts &fonts, Vector size, std::string_view text,
                  float since, float left, float floor) {
    // The same size as in caption_layout(), for the same reason as the card's title.
    const float text_size = 40.0f * size.y / 720.0f;
    const auto l = caption_layout(size, measure(canvas, fonts, text, text_size), since, left, floor);
    if (!l) {
        return;
    }
    canvas.save();
    canvas.reset_transform();
    // Painted from back to front, so the shadow shows only where the band leaves it uncovered.
    fill(canvas, l->shadow, shadow);
    fill(canvas, l->band, band);
    fill(canvas, l->stripe, accent);
    display(canvas, fonts, l->text_at, text,
            Style{l->text_size, paper, l->alpha, pictor::paint::Align::Left});
    canvas.restore();
}

} // namespace overlay

void draw_overlay(pictor::Canvas &canvas, ui::Ui &ui, Vector size, const Overlay &o) {
    // Without fonts the card and caption are left out, but the fade below is still drawn.
    if (const auto fonts = ui.fonts(canvas)) {
        if (o.card) {
            overlay::draw_card(canvas, *fonts, size, *o.card, o.card_time);
        }
        if (o.caption) {
            overlay::draw_caption(canvas, *fonts, size, *o.caption, o.since, o.left, o.caption_floor);
        }
    }
    if (o.fade > 0.0f) {
        // Rounded, so a fade of 0.5 gives 128. The clamp must come before the cast, as a float
        // beyond the byte's range has no defined result.
        const float a = std::round(255.0f * o.fade);
        const auto alpha = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
        canvas.save();
        canvas.reset_transform();
        const std::array<Vector, 4> frame{{{0.0f, 0.0f}, {size.x, 0.0f}, {size.x, size.y}, {0.0f, size.y}}};
        fill_polygon(canvas, frame, theme::pack(0, 0, 0, alpha));
        canvas.restore();
    }
}

void draw_card_frame(pictor::Canvas &canvas, ui::Ui &ui, Vector size, const Overlay &overlay, float clock,
                     fx::Quality quality) {
    canvas.save();
    canvas.reset_transform();
    fx::backdrop::draw(canvas, size, clock, quality);
    canvas.restore();
    // Drawn after the backdrop, which would otherwise cover it. Its parts reset the transform
    // themselves, so the restore above does not shift them.
    draw_overlay(canvas, ui, size, overlay);
}

} // namespace zoomfray::demo
