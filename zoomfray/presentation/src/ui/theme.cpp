/*
 * Holds the fixed palettes and converts packed byte colours for drawing. Player and layer colours
 * are picked by index, wrapping around, while the damage colour is blended between neighbouring
 * stops. All functions are pure and depend only on their arguments and the constant tables.
 */
#include <zoomfray/ui/theme.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include <tallyn/saturate.hpp>

namespace zoomfray::ui::theme {

namespace {

constexpr std::array<Packed, 4> player_colors{pack(224, 64, 72), pack(64, 144, 240), pack(80, 208, 112),
                                              pack(240, 200, 64)};
constexpr std::array<Packed, 3> layer_colors{pack(255, 214, 120), pack(120, 220, 255), pack(220, 140, 255)};

struct DamageStop {
    float percent;
    Packed color;
};
// Percents must rise strictly: damage_color searches in order and divides by the difference of
// neighbours.
constexpr std::array<DamageStop, 4> damage_stops{{{0, pack(242, 240, 255)},
                                                  {50, pack(255, 208, 64)},
                                                  {100, pack(255, 138, 30)},
                                                  {150, pack(240, 64, 92)}}};

// clamp(v, 0, 1) with NaN taken as 0.
float unit(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

std::uint8_t blend(std::uint8_t from, std::uint8_t to, float t) {
    const float v = std::round(float(from) + (float(to) - float(from)) * t);
    // The clamp comes before the cast because converting an out-of-range float to a byte is
    // undefined.
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

Packed player_color(std::uint32_t index) {
    return player_colors[index % player_colors.size()];
}

Packed layer_color(std::uint32_t layer) {
    return layer_colors[layer % layer_colors.size()];
}

// Scales the colour's own alpha rather than replacing it, and rounds the product to a byte step
// before dividing by 255.
pictor::color::Color with_alpha(Packed color, float alpha) {
    const auto a = tallyn::saturating_cast<std::uint8_t>(unit(alpha) * float(theme::alpha(color)));
    return {float(red(color)) / 255.0f, float(green(color)) / 255.0f, float(blue(color)) / 255.0f,
            float(a) / 255.0f};
}

Packed damage_color(float percent) {
    // Written as a negated comparison so that NaN, like zero and below, gives the first stop.
    if (!(percent > 0.0f)) {
        return damage_stops.front().color;
    }
    for (std::size_t i = 1; i < damage_stops.size(); ++i) {
        const DamageStop &from = damage_stops[i - 1];
        const DamageStop &to = damage_stops[i];
        if (percent <= to.percent) {
            // At 75 percent the stops are 50 and 100 and t is 0.5, which gives (255, 173, 47).
            const float t = std::clamp((percent - from.percent) / (to.percent - from.percent), 0.0f, 1.0f);
            return pack(blend(red(from.color), red(to.color), t),
                        blend(green(from.color), green(to.color), t),
                        blend(blue(from.color), blue(to.color), t));
        }
    }
    return damage_stops.back().color;
}

} // namespace zoomfray::ui::theme
