/*
 * A plain value of four floats, used by paints and clears; the factories store their arguments as
 * given, without clamping, so keeping channels in range is up to the caller.
 */
#pragma once
// Straight (not premultiplied) RGBA colour, each channel in 0..1.
#include <tincture/color.hpp>

namespace pictor::color {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
    static constexpr Color rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color transparent() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // A parsed colour's channels divided by 255.
    static constexpr Color from(tincture::Color c) {
        const auto f = c.to_f32();
        return {f[0], f[1], f[2], f[3]};
    }

    // Compares channel by channel: two fully transparent colours with different r, g or b are
    // unequal, and so is a NaN channel to itself.
    friend constexpr bool operator==(const Color &, const Color &) = default;
};

} // namespace pictor::color
