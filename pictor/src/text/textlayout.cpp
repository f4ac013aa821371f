/*
 * Turns text into positioned glyphs in two stages. The first splits the text into bidi runs and
 * words, shapes each word with HarfBuzz and joins the results without a position; words and whole
 * texts are cached separately. The second, layout, works on a copy of the cached result and
 * applies alignment, baseline and the caller's x and y. Anything that changes the first stage
 * therefore has to be part of ShapingId, while settings used only by layout can stay out of it.
 */
#include <pictor/text/textlayout.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <pictor/text/context.hpp>
#include <pictor/text/font.hpp>
#include <pictor/text/hash.hpp>
#include <tallyn/saturate.hpp>

#include "text/face.hpp"
#include "text/mix.hpp"
#include "text/unicode.hpp"

namespace pictor::text::textlayout {

// The size is keyed as a whole number of tenths, so 16.0 becomes 160.
std::uint32_t size_key(float font_size) {
    return tallyn::saturating_cast<std::uint32_t>(font_size * 10.0f);
}

// Gathers what shaping depends on. Alignment and baseline are left out because layout applies them
// after the cache lookup, so the same text drawn with another alignment reuses the entry.
ShapingId ShapingId::make(std::string_view text, const paint::TextSettings &settings, Direction direction) {
    ShapingId id;
    id.size = size_key(settings.font_size);
    id.text_hash = hash::text_hash(text);
    id.font_ids = settings.font_ids;
    id.variations_hash = settings.font_variations.hash();
    id.text = std::string(text);
    id.direction = direction;
    // The spacing is kept as its bit pattern, which gives the key an integer to hash.
    id.letter_spacing_bits = std::bit_cast<std::uint32_t>(settings.letter_spacing);
    return id;
}

std::size_t ShapingIdHash::operator()(const ShapingId &id) const noexcept {
    std::uint64_t h = mix(id.text_hash, id.variations_hash);
    // Two 32-bit fields share one word, size in the upper half and spacing in the lower, so
    // neither overlaps the other.
    h = mix(h, (static_cast<std::uint64_t>(id.size) << 32) | id.letter_spacing_bits);
    h = mix(h, static_cast<std::uint64_t>(id.direction));
    for (const OptionalFontId &f : id.font_ids) {
        // Font ids are filled from the front, so the first empty slot ends the list.
        if (!f) {
            break;
        }
        h = mix(h, (static_cast<std::uint64_t>(f->index) << 32) | f->version);
    }
    return static_cast<std::size_t>(h);
}

// Cuts the text at line-break opportunities and wherever white space starts or stops, so a space
// is shaped apart from the words beside it. For "ab cd" the breaks are 3 and 5 and the white-space
// changes 2 and 3, which gives the ranges 0-2, 2-3 and 3-5. The ranges are contiguous and reach
// the end of the text, which callers rely on when they add up word lengths.
std::vector<std::pair<std::size_t, std::size_t>> break_segments_with(std::string_view text,
                                                                     ShapingToolsBase &tools) {
    std::vector<std::size_t> offsets = tools.line_breaks(text);
    const std::vector<DecodedChar> chars = decode_utf8(text);
    for (std::size_t i = 1; i < chars.size(); ++i) {
        if (is_white_space(chars[i].value) != is_white_space(chars[i - 1].value)) {
            offsets.push_back(chars[i].byte_offset);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    // Both sources can report the same offset, such as 3 in "ab cd"; unique removes only
    // neighbours, so the sort has to come first.
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<std::pair<std::size_t, std::size_t>> words;
    std::size_t start = 0;
    for (const std::size_t end : offsets) {
        if (end > start) {
            words.emplace_back(start, end);
        }
        start = end;
    }
    return words;
}

std::vector<std::pair<std::size_t, std::size_t>> break_segments(std::string_view text) {
    // Opens its own break iterator and buffer on each call; code that holds a context passes its
    // tools to break_segments_with instead.
    ShapingToolsBase tools;
    return break_segments_with(text, tools);
}

// Shapes one word with one font and returns it with a flag that is true when some character had no
// glyph. Byte indices in the result count from the start of the word, so the cached word can be
// reused anywhere in a text.
std::pair<bool, ShapedWord> shape_word(FontId font_id, const font::Font &font,
                                       const paint::TextSettings &settings, std::string_view word,
                                       Direction direction, TextContextImpl &context) {
    font::Face &face = font.face_with_variations(settings.font_variations);
    const std::vector<std::int16_t> coordinates = face.normalized_coords();

    hb_buffer_t *buffer = context.tools().buffer;
    // The buffer is shared by all words of the context, so the previous word has to be cleared out
    // first.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, word.data(), static_cast<int>(word.size()), 0, static_cast<int>(word.size()));
    hb_buffer_set_direction(buffer,
                            direction == Direction::RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, such as script and language; the direction set above
    // stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.shaping_font(), buffer, nullptr, 0);

    unsigned count = 0;
    // Both arrays belong to the shared buffer, so it must not be modified until the loop below is
    // done.
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const std::vector<DecodedChar> chars = decode_utf8(word);

    // Converts font units to the requested size: at size 16 with 1000 units per em the scale is
    // 0.016, and an advance of 500 becomes 8. A font reporting 0 units per em gets scale 0 instead
    // of a division by zero.
    const float scale =
        font.units_per_em() == 0 ? 0.0f : settings.font_size / static_cast<float>(font.units_per_em());
    ShapedWord shaped;
    shaped.glyphs.reserve(count);
    bool missing = false;
    for (unsigned i = 0; i < count; ++i) {
        const hb_glyph_info_t &info = infos[i];
        const hb_glyph_position_t &pos = positions[i];
        // Glyph 0 is the font's "not defined" glyph; one is enough to mark the whole word.
        missing = missing || info.codepoint == 0;
        ShapedGlyph g;
        g.byte_index = info.cluster;
        g.font_id = font_id;
        // Glyph indices are stored in 16 bits, so a larger one becomes 0 rather than wrapping to
        // an unrelated glyph.
        g.glyph_index = info.codepoint > 0xFFFFu ? 0 : static_cast<std::uint16_t>(info.codepoint);
        // Glyph i goes with character i of the word; a glyph beyond the characters (a shaper that splits one
        // character into several glyphs) keeps the character of its cluster instead of being dropped.
        if (i < chars.size()) {
            g.character = chars[i].value;
        } else {
            auto at = std::find_if(chars.begin(), chars.end(),
                                   [&](const DecodedChar &c) { return c.byte_offset >= info.cluster; });
            g.character = at == chars.end() ? (chars.empty() ? 0 : chars.back().value) : at->value;
        }
        g.advance_x = static_cast<float>(pos.x_advance) * scale;
        g.advance_y = static_cast<float>(pos.y_advance) * scale;
        g.offset_x = static_cast<float>(pos.x_offset) * scale;
        g.offset_y = static_cast<float>(pos.y_offset) * scale;
        if (const font::Glyph *glyph = font.glyph(face, g.glyph_index, coordinates)) {
            g.width = glyph->metrics.width * scale;
            g.height = glyph->metrics.height * scale;
        }
        // Spacing is added after every glyph, the last one included, just as layout advances its
        // pen: three glyphs of 10 with spacing 2 make 36.
        shaped.width += g.advance_x + settings.letter_spacing;
        shaped.glyphs.push_back(g);
    }
    return {missing, std::move(shaped)};
}

namespace {

// Builds the unpositioned result for a text. Runs arrive in visual order and are appended as they
// come; within a run, words are shaped in logical order, so that the cursor can track byte
// offsets, and put into visual order afterwards.
TextMetrics shape_at_origin(TextContextImpl &context, const paint::TextSettings &settings,
                            std::string_view text) {
    TextMetrics metrics;
    for (const BidiRun &run : first_paragraph_runs(text)) {
        const std::string_view run_text = text.substr(run.start, run.end - run.start);
        const Direction direction = run.right_to_left ? Direction::RightToLeft : Direction::LeftToRight;
        std::size_t cursor = run.start;
        std::vector<ShapedWord> words;
        for (const auto &[start, end] : break_segments_with(run_text, context.tools())) {
            const std::string_view word = run_text.substr(start, end - start);
            ShapingId key = ShapingId::make(word, settings, direction);
            auto &cache = context.shaped_words_cache();
            if (!cache.contains(key)) {
                auto result = context.find_font(settings, [&](FontId id, const font::Font &font) {
                    return shape_word(id, font, settings, word, direction, context);
                });
                // Failures are cached too, so a word without a usable font is not looked up again
                // on each call.
                TextContextImpl::WordResult stored = result ? TextContextImpl::WordResult(std::move(*result))
                                                            : TextContextImpl::WordResult(result.error());
                cache.put(key, std::move(stored));
            }
            if (const auto *shaped = std::get_if<ShapedWord>(cache.get(key))) {
                // The cached word is shared by every place that uses it, so its indices are
                // shifted on a copy.
                ShapedWord copy = *shaped;
                for (ShapedGlyph &g : copy.glyphs) {
                    g.byte_index += cursor;
                }
                metrics.width += copy.width;
                words.push_back(std::move(copy));
            }
            // Advances even when the word failed to shape, which keeps the byte indices of later
            // words right.
            cursor += word.size();
        }
        if (run.right_to_left) {
            // HarfBuzz already returns the glyphs of a right-to-left word in visual order, so only
            // the order of the words is reversed.
            std::reverse(words.begin(), words.end());
        }
        for (ShapedWord &w : words) {
            metrics.glyphs.insert(metrics.glyphs.end(), w.glyphs.begin(), w.glyphs.end());
        }
        metrics.final_byte_index = cursor;
    }
    return metrics;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
float round_half_away(float v) {
    return std::round(v);
}

} // namespace

std::expected<void, error::ErrorKind> layout(float x, float y, TextContextImpl &context, TextMetrics &metrics,
                                             const paint::TextSettings &settings) {
    switch (settings.align) {
    case paint::Align::Center:
        // With a width of 100 and x at 50, centred text starts at 0 and right-aligned text at -50.
        x -= metrics.width / 2.0f;
        break;
    case paint::Align::Right:
        x -= metrics.width;
        break;
    case paint::Align::Left:
        break;
    }
    metrics.x = x;

    float ascender = 0.0f;
    float descender = 0.0f;
    // Fallback fonts can differ in height, so the line takes the highest ascender and the lowest
    // descender among the fonts its glyphs use. Descenders are negative, hence the min.
    for (const ShapedGlyph &g : metrics.glyphs) {
        const font::Font *font = context.font(g.font_id);
        if (font == nullptr) {
            return std::unexpected(error::ErrorKind::FontNotFound);
        }
        const font::FontMetrics m = font->metrics().scaled(settings.font_size, font->units_per_em());
        ascender = std::max(ascender, m.ascender);
        descender = std::min(descender, m.descender);
    }
    // The lookup runs even when its metrics are not needed, so layout fails without a usable font
    // even for text that has no glyphs.
    auto primary = context.find_font(settings, [&](FontId, const font::Font &font) {
        return std::pair{false, font.metrics().scaled(settings.font_size, font.units_per_em())};
    });
    if (!primary) {
        return std::unexpected(primary.error());
    }
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    // Still about zero means there were no glyphs or their fonts gave no height; the primary font
    // then decides.
    if (std::fabs(ascender) < epsilon) {
        ascender = primary->ascender;
    }
    if (std::fabs(descender) < epsilon) {
        descender = primary->descender;
    }
    float offset = 0.0f;
    // The offset moves the baseline relative to y, which grows downwards. With ascender 12 and
    // descender -4, Top gives 12, Middle 4 and Bottom -4.
    switch (settings.baseline) {
    case paint::Baseline::Top:
        offset = ascender;
        break;
    case paint::Baseline::Middle:
        offset = (ascender + descender) / 2.0f;
        break;
    case paint::Baseline::Alphabetic:
        offset = 0.0f;
        break;
    case paint::Baseline::Bottom:
        offset = descender;
        break;
    }
    float cx = x;
    float cy = y;
    // Starting both bounds at y gives text without glyphs a height of 0 at y.
    float min_y = y;
    float max_y = y;
    for (ShapedGlyph &g : metrics.glyphs) {
        g.x = cx + g.offset_x;
        // Only the baseline is rounded to a whole unit; the glyph's own offset is added afterwards
        // and keeps its fraction.
        g.y = round_half_away(cy + offset) + g.offset_y;
        min_y = std::min(min_y, g.y);
        max_y = std::max(max_y, g.y + g.height);
        cx += g.advance_x + settings.letter_spacing;
        cy += g.advance_y;
    }
    metrics.y = min_y;
    metrics.height = max_y - min_y;
    return {};
}

// Shapes the text once per key and lays out a fresh copy on each call. Position is not part of the
// key, so drawing the same text elsewhere costs only the layout.
std::expected<TextMetrics, error::ErrorKind> shape(float x, float y, TextContextImpl &context,
                                                   const paint::TextSettings &settings,
                                                   std::string_view text) {
    ShapingId key = ShapingId::make(text, settings, Direction::None);
    auto &cache = context.shaping_run_cache();
    if (!cache.contains(key)) {
        cache.put(key, shape_at_origin(context, settings, text));
    }
    TextMetrics metrics = *cache.get(key);
    if (auto laid = layout(x, y, context, metrics, settings); !laid) {
        return std::unexpected(laid.error());
    }
    return metrics;
}

} // namespace pictor::text::textlayout
