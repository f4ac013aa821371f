#pragma once
// The layer-switch hint boxes a campaign run floats over its hint markers, and the tint that flashes
// over the view after the player changes layer.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/frame.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::run {
class Run;
}

namespace zoomfray::ui::screens {

using quadrel::vector::Vector;

inline constexpr std::array<std::string_view, 4> hint_captions{"PgUp", "PgDn", "R-stick up", "R-stick down"};

// A hint key's width for a caption measuring m pixels: max(m + 20, 52).
float hint_key_width(float measured);
// The lowest top a hint box may have: 56 px above the highest top of the heads-up cards.
float hint_bottom(Vector size);
// The box's top for a hint at window height y: min(max(y, 170), bottom) − 40 + 3 sin(2 clock). A
// bottom above 170 clamps as written; below it (a window under about 354 px high) the bottom wins.
float hint_top(float y, float bottom, float clock);

struct HintKey {
    std::string_view caption;
    float left = 0.0f;
    float width = 0.0f;
    std::uint32_t layer = 0; // whose colour outlines it
};

struct HintBox {
    float centre_x = 0.0f;
    float top = 0.0f;
    float width = 0.0f; // the panel's
    float separator_x = 0.0f;
    std::array<HintKey, 4> keys;
};

// The box for a hint at window point `at` (none unless −200 <= x < width + 200) with the keys of
// the measured widths, for the player's layer: up keys in the layer above's colour, down keys in the
// layer below's (layer 0's on layer 0).
std::optional<HintBox> hint_box(Vector at, Vector size, float clock, const std::array<float, 4> &widths,
                                std::uint32_t layer);

// A box over every hint marker of the player's layer that lies near the view.
void draw_hints(pictor::Canvas &canvas, const Frame &frame, const run::Run &run);

// The tint's alpha byte: clamp(48 × timer / 0.35, 0, 255) in a world of two layers or more, else 0.
std::uint8_t layer_tint_alpha(std::size_t layers, float timer);
// The whole view in the player's layer colour at that alpha.
void draw_layer_tint(pictor::Canvas &canvas, Vector size, const run::Run &run);

} // namespace zoomfray::ui::screens
