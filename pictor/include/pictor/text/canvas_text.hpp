#pragma once
// The text state a canvas owns: its text context, its glyph atlas and the atlas of one frame.
#include <memory>

#include <pictor/text/context.hpp>
#include <pictor/text/glyph_atlas.hpp>
#include <pictor/text/textlayout.hpp>

namespace pictor::text {

// Text larger than this (in user units) fills its outlines directly instead of using the atlas.
inline constexpr float large_text_size = 92.0f;

struct CanvasText {
    TextContext text_context;
    // Created empty with the canvas and never cleared.
    std::shared_ptr<GlyphAtlas> glyph_atlas = std::make_shared<GlyphAtlas>();
    // Colour glyphs of large text; made when first needed and dropped at every flush.
    std::shared_ptr<GlyphAtlas> frame_glyph_atlas;
};

// min(trunc(a / 0.1 + 0.5) × 0.1, 7) × r: the average scale to the nearest tenth, capped, times the pixel
// ratio.
float text_scale(float average_scale, float pixel_ratio);

// Control characters (0–31 and 127–159) draw nothing.
bool is_control_character(char32_t c);

} // namespace pictor::text
