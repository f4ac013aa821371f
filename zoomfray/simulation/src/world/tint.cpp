/*
 * Tints scenery by depth: colours are mixed toward a haze made from the lower sky colour, and
 * alpha falls for negative depths.
 */
#include <cmath>
#include <cstdint>
#include <tallyn/saturate.hpp>
#include <zoomfray/world/tint.hpp>

namespace zoomfray::world::scenery {

namespace {

// A NaN or anything below 0 gives 0, anything above 255 gives 255.
std::uint8_t clamp_byte(float value) {
    return tallyn::saturating_cast<std::uint8_t>(value);
}

// A keep of 1 gives own and 0 gives toward; toward 100, own 200 and keep 0.5 give 150.
std::uint8_t mix(std::uint8_t toward, std::uint8_t own, float keep) {
    const float t = toward;
    return clamp_byte(std::round(t + (static_cast<float>(own) - t) * keep));
}

} // namespace

Tint Tint::depth(float f, tincture::Color sky_bottom) {
    return {haze_color(sky_bottom), depth_keep(f), depth_fade(f)};
}

pictor::color::Color Tint::apply(tincture::Color c) const {
    const tincture::Color tinted{mix(color.r, c.r, keep), mix(color.g, c.g, keep), mix(color.b, c.b, keep),
                                 clamp_byte(static_cast<float>(c.a) * alpha)};
    return pictor::color::Color::from(tinted);
}

// Halving a byte gives at most 127, so the sums reach at most 162, 172 and 202 and the casts never
// wrap.
tincture::Color haze_color(tincture::Color sky_bottom) {
    return {static_cast<std::uint8_t>(sky_bottom.r / 2 + 35),
            static_cast<std::uint8_t>(sky_bottom.g / 2 + 45),
            static_cast<std::uint8_t>(sky_bottom.b / 2 + 75), sky_bottom.a};
}

// Depth -0.5 gives 0.5 and -1 gives 0.25.
float depth_fade(float d) {
    return d < 0.0f ? std::exp2(2.0f * d) : 1.0f;
}

// The sign is ignored: 1.25 and -1.25 both give 0.5.
float depth_keep(float d) {
    return 1.0f / (1.0f + 0.8f * std::fabs(d));
}

} // namespace zoomfray::world::scenery
