/*
 * Keeps the fonts of a text context and hands out ids for them. An added font has its bytes
 * copied, is parsed through the shared font library and is appended to a list, so an id is a list
 * position plus a version. Lookups compare both parts and give null on a mismatch.
 */
#include <pictor/text/context.hpp>

#include "text/unicode.hpp"

namespace pictor::text {

TextContextImpl::TextContextImpl()
    : library_(make_font_library()), tools_(std::make_unique<ShapingTools>()) {}

TextContextImpl::~TextContextImpl() = default;

std::expected<FontId, error::ErrorKind> TextContextImpl::add_font_mem(std::span<const std::uint8_t> bytes) {
    return add_font_mem_with_index(bytes, 0);
}

std::expected<FontId, error::ErrorKind>
TextContextImpl::add_font_mem_with_index(std::span<const std::uint8_t> bytes, std::uint32_t face_index) {
    // Cached words and runs were shaped against the earlier font list, so they are dropped before
    // it changes.
    clear_caches();
    auto font = font::Font::new_with_data(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), face_index,
                                          library_);
    if (!font) {
        return std::unexpected(font.error());
    }
    // Held by pointer, so addresses returned by font and font_mut stay valid when the list grows.
    fonts_.push_back(std::make_unique<font::Font>(std::move(*font)));
    return id_of(fonts_.size() - 1);
}

const font::Font *TextContextImpl::font(FontId id) const {
    if (id.version != font_version || id.index >= fonts_.size()) {
        return nullptr;
    }
    return fonts_[id.index].get();
}

font::Font *TextContextImpl::font_mut(FontId id) {
    if (id.version != font_version || id.index >= fonts_.size()) {
        return nullptr;
    }
    return fonts_[id.index].get();
}

std::vector<FontId> TextContextImpl::font_ids() const {
    std::vector<FontId> ids;
    ids.reserve(fonts_.size());
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        ids.push_back(id_of(i));
    }
    return ids;
}

void TextContextImpl::clear_caches() {
    shaped_words_cache_.clear();
    shaping_run_cache_.clear();
}

// Empty variations, a missing id or an unknown id give an empty list. Otherwise the call also
// leaves the font's face set to these variations.
std::vector<std::int16_t> normalize_variations(const TextContextImpl &context, std::optional<FontId> font_id,
                                               const paint::FontVariations &variations) {
    if (variations.empty() || !font_id) {
        return {};
    }
    const font::Font *font = context.font(*font_id);
    if (font == nullptr) {
        return {};
    }
    return font->normalize_variations(variations);
}

} // namespace pictor::text
