#pragma once
// The theme colours every screen shares: player and layer colours, scaled alphas, damage colours.
#include <cstdint>

#include <pictor/color.hpp>

namespace zoomfray::ui::theme {

// An 8-bit RGBA colour packed in a word: red in the lowest byte, alpha in the highest.
using Packed = std::uint32_t;

constexpr Packed pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Packed(r) | Packed(g) << 8 | Packed(b) << 16 | Packed(a) << 24;
}
constexpr std::uint8_t red(Packed c) {
    return std::uint8_t(c);
}
constexpr std::uint8_t green(Packed c) {
    return std::uint8_t(c >> 8);
}
constexpr std::uint8_t blue(Packed c) {
    return std::uint8_t(c >> 16);
}
constexpr std::uint8_t alpha(Packed c) {
    return std::uint8_t(c >> 24);
}
// The colour with its alpha byte replaced.
constexpr Packed with_alpha_byte(Packed c, std::uint8_t a) {
    return (c & 0x00ffffffu) | Packed(a) << 24;
}

// By player or slot index modulo 4: red, blue, green, yellow.
Packed player_color(std::uint32_t index);
// By ground layer index modulo 3: amber, sky blue, violet; opaque (each user sets its own alpha).
Packed layer_color(std::uint32_t layer);

// The colour as canvas floats, its alpha byte multiplied by clamp(alpha, 0, 1) and truncated to a
// whole 8-bit step; a NaN alpha counts as 0.
pictor::color::Color with_alpha(Packed color, float alpha);
// The colour as canvas floats, as it stands.
inline pictor::color::Color to_color(Packed color) {
    return with_alpha(color, 1.0f);
}

// The colour of a damage percentage: light lilac at 0 (and below, and for NaN), through yellow and
// orange to red at 150 and above.
Packed damage_color(float percent);

} // namespace zoomfray::ui::theme
