/*
 * Draws and measures interface text in one of the two faces a Frame carries. Drawing and measuring
 * both build their settings in settings_of, so a measured width belongs to the same face, size and
 * alignment that is drawn. A failed draw is dropped silently, while a failed measurement falls
 * back to an estimate from the character count.
 */
#include <zoomfray/ui/frame.hpp>

#include <algorithm>

#include <pictor/canvas.hpp>
#include <pictor/text/textlayout.hpp>

#include <zoomfray/assets/unicode.hpp>
#include <zoomfray/ui/ink.hpp>

namespace zoomfray::ui::screens {

namespace {

pictor::paint::TextSettings settings_of(const Frame &frame, const TextStyle &style) {
    const pictor::text::FontId font = frame.fonts[style.font == Face::Light ? 0 : 1];
    auto settings = pictor::paint::TextSettings::create({font}, style.size);
    settings.baseline = pictor::paint::Baseline::Middle;
    settings.align = style.align;
    return settings;
}

} // namespace

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = assets::unicode::decode(text, at);
        // A valid sequence counts as one character, an invalid one as one character for each byte
        // it spans.
        count += decoded.valid ? 1 : decoded.length;
        at += decoded.length;
    }
    return count;
}

void Frame::text(pictor::Canvas &canvas, quadrel::vector::Vector position, std::string_view text,
                 const TextStyle &style) const {
    (void)canvas.fill_text(position.x, position.y, text, settings_of(*this, style),
                           pictor::paint::Paint::color(theme::to_color(style.color)));
}

float Frame::measure(pictor::Canvas &canvas, std::string_view text, const TextStyle &style) const {
    if (auto metrics = canvas.measure_text(0.0f, 0.0f, text, settings_of(*this, style))) {
        return metrics->width;
    }
    // Without metrics each character is taken as 0.6 of the size wide, so five characters at size
    // 20 give 60.
    return 0.6f * style.size * float(character_count(text));
}

TextStyle Frame::fit(pictor::Canvas &canvas, std::string_view text, TextStyle style, float width) const {
    const float said = measure(canvas, text, style);
    if (said > width && said > 0.0f) {
        // Text 200 wide at size 40 comes down to size 30 for a width of 150. Text that fits keeps
        // its size, and a negative width gives size 0.
        style.size *= std::max(width, 0.0f) / said;
    }
    return style;
}

void Frame::display(pictor::Canvas &canvas, quadrel::vector::Vector position, std::string_view text,
                    const TextStyle &style) const {
    canvas.save();
    canvas.translate(position.x, position.y);
    canvas.skew_x(ink::lean);
    TextStyle shadow = style;
    shadow.color = ink::shadow;
    // The shadow goes first so that the words cover it. At size 50 it is offset by 3 along both
    // slanted axes.
    this->text(canvas, {0.06f * style.size, 0.06f * style.size}, text, shadow);
    this->text(canvas, {0.0f, 0.0f}, text, style);
    canvas.restore();
}

} // namespace zoomfray::ui::screens
