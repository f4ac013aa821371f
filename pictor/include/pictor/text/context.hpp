#pragma once
// The fonts and shaping caches of one canvas.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/text/font.hpp>
#include <pictor/text/font_id.hpp>
#include <pictor/text/lru.hpp>
#include <pictor/text/settings.hpp>
#include <pictor/text/textlayout.hpp>

namespace pictor::text {

// Shaper buffers and Unicode iterators reused across calls.
struct ShapingTools;

class TextContextImpl {
public:
    static constexpr std::size_t cache_capacity = 1000;
    using WordResult = std::variant<textlayout::ShapedWord, error::ErrorKind>;

    TextContextImpl();
    TextContextImpl(const TextContextImpl &) = delete;
    TextContextImpl &operator=(const TextContextImpl &) = delete;
    ~TextContextImpl();

    std::expected<FontId, error::ErrorKind> add_font_mem(std::span<const std::uint8_t> bytes);
    // Empties both shaping caches first, so nothing shaped without the new font is reused.
    std::expected<FontId, error::ErrorKind> add_font_mem_with_index(std::span<const std::uint8_t> bytes,
                                                                    std::uint32_t face_index);
    const font::Font *font(FontId id) const;
    font::Font *font_mut(FontId id);
    std::size_t font_count() const { return fonts_.size(); }
    // Registered fonts in registration order.
    std::vector<FontId> font_ids() const;

    void clear_caches();

    // The fallback search: the callback gets (id, font) and answers (has missing glyphs, value).
    template <class F>
    auto find_font(const paint::TextSettings &settings, F &&callback)
        -> std::expected<decltype(callback(FontId{}, std::declval<const font::Font &>()).second),
                         error::ErrorKind> {
        for (const OptionalFontId &entry : settings.font_ids) {
            if (!entry) {
                break;
            }
            if (const font::Font *f = font(*entry)) {
                auto [missing, value] = callback(*entry, *f);
                if (!missing) {
                    return std::move(value);
                }
            }
        }
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            auto [missing, value] = callback(id_of(i), *fonts_[i]);
            if (!missing) {
                return std::move(value);
            }
        }
        if (fonts_.empty()) {
            return std::unexpected(error::ErrorKind::FontNotFound);
        }
        return std::move(callback(id_of(0), *fonts_[0]).second);
    }

    LruCache<textlayout::ShapingId, textlayout::TextMetrics, textlayout::ShapingIdHash> &shaping_run_cache() {
        return shaping_run_cache_;
    }
    LruCache<textlayout::ShapingId, WordResult, textlayout::ShapingIdHash> &shaped_words_cache() {
        return shaped_words_cache_;
    }
    ShapingTools &tools() { return *tools_; }

private:
    static constexpr std::uint32_t font_version = 1;
    static FontId id_of(std::size_t index) { return FontId{static_cast<std::uint32_t>(index), font_version}; }

    std::shared_ptr<FontLibrary> library_;
    std::vector<std::unique_ptr<font::Font>> fonts_;
    LruCache<textlayout::ShapingId, textlayout::TextMetrics, textlayout::ShapingIdHash> shaping_run_cache_{
        cache_capacity};
    LruCache<textlayout::ShapingId, WordResult, textlayout::ShapingIdHash> shaped_words_cache_{
        cache_capacity};
    std::unique_ptr<ShapingTools> tools_;
};

// A shared, single-threaded handle to one text context.
class TextContext {
public:
    TextContext() : impl_(std::make_shared<TextContextImpl>()) {}
    // Access for the duration of one call.
    TextContextImpl &borrow() const { return *impl_; }
    long use_count() const { return impl_.use_count(); }

private:
    std::shared_ptr<TextContextImpl> impl_;
};

// None when the variations are empty or the id names no font; else that font's normalized coordinates.
std::vector<std::int16_t> normalize_variations(const TextContextImpl &context, std::optional<FontId> font_id,
                                               const paint::FontVariations &variations);

} // namespace pictor::text
