/*
 * Stores font variations in a fixed array, hashes them for cache keys and builds text settings
 * from a font list. The first count_ entries are the live ones, and set keeps one per tag.
 */
#include <pictor/text/settings.hpp>

#include <algorithm>
#include <bit>
#include <vector>

#include <pictor/text/hash.hpp>

namespace pictor::paint {

bool FontVariations::set(std::uint32_t tag, float value) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (entries_[i].tag == tag) {
            entries_[i].value = value;
            return true;
        }
    }
    // Only a new tag can fail here; replacing a value works even when the array is full.
    if (count_ >= capacity) {
        return false;
    }
    entries_[count_++] = FontVariation{tag, value};
    return true;
}

std::uint64_t FontVariations::hash() const {
    // Sorting a copy by tag gives the same hash whatever order the tags were set in, and leaves
    // the stored order alone.
    std::array<FontVariation, capacity> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.begin() + count_,
                     [](const FontVariation &p, const FontVariation &q) { return p.tag < q.tag; });
    std::vector<std::uint8_t> bytes;
    bytes.reserve(8 * count_);
    for (std::size_t i = 0; i < count_; ++i) {
        // The raw bits are hashed, so 0.0 and -0.0 count as different values.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(sorted[i].value);
        for (const std::uint32_t word : {sorted[i].tag, bits}) {
            for (int b = 0; b < 4; ++b) {
                bytes.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
            }
        }
    }
    return text::hash::siphash13(0, 0, bytes);
}

TextSettings TextSettings::create(std::span<const text::FontId> ids, float font_size) {
    TextSettings settings;
    // Ids past max_fonts are dropped without an error.
    for (std::size_t i = 0; i < ids.size() && i < max_fonts; ++i) {
        settings.font_ids[i] = ids[i];
    }
    settings.font_size = font_size;
    return settings;
}

} // namespace pictor::paint
