#pragma once
// The key of a font registered with a text context.
#include <compare>
#include <cstdint>
#include <optional>

namespace pictor::text {

// A slot index and the version the font was registered under. Fonts are never removed, so an id stays
// valid for the life of its text context.
struct FontId {
    std::uint32_t index = 0;
    std::uint32_t version = 0;

    friend constexpr auto operator<=>(const FontId &, const FontId &) = default;
};

using OptionalFontId = std::optional<FontId>;

} // namespace pictor::text
