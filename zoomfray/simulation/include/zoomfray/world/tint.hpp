#pragma once
// How world drawing adjusts stored colours: drawn toward a tint colour, alpha scaled.
#include <pictor/color.hpp>
#include <tincture/color.hpp>

namespace zoomfray::world::scenery {

struct Tint {
    // Red, green and blue are what colours are drawn toward; the alpha byte is not used.
    tincture::Color color{0, 0, 0, 0};
    // The weight of the colour's own red, green and blue.
    float keep = 1.0f;
    // The factor of the colour's alpha.
    float alpha = 1.0f;

    // Leaves every colour as stored.
    static Tint neutral() { return {}; }
    // Toward the haze of sky_bottom, keeping 1 / (1 + 0.8·|f|), alpha 2^(2f) in front (f < 0).
    static Tint depth(float f, tincture::Color sky_bottom);

    // Each of r, g, b: round(t + (c − t)·keep), half away from zero, clamped to 0..255; alpha:
    // α·alpha clamped to 0..255 and truncated; then divided by 255.
    pictor::color::Color apply(tincture::Color c) const;

    friend bool operator==(const Tint &, const Tint &) = default;
};

// The floor of the mean of a colour and (70, 90, 150) per channel; its alpha kept.
tincture::Color haze_color(tincture::Color sky_bottom);

// The fade of a relative depth: 2^(2d) in front (d < 0), else 1.
float depth_fade(float d);
// The weight a layer at relative depth d keeps of its own colour: 1 / (1 + 0.8·|d|).
float depth_keep(float d);

} // namespace zoomfray::world::scenery
