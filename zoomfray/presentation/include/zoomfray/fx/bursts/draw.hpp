#pragma once
// Drawing the live bursts once per frame: each kind's fixed recipe of rings, dots, streaks, sparks and
// magic-batch extras, computed from the burst alone and scaled by the effect quality. The geometry of
// one colour group goes into five paths and one batch flush.
#include <array>
#include <cstdint>
#include <span>

#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/color.hpp>
#include <zoomfray/fx/bursts/burst.hpp>
#include <zoomfray/fx/quality.hpp>

namespace zoomfray::fx::bursts {

using pictor::color::Color;

inline constexpr std::size_t GROUP_COUNT = 6;

// Pixels at view scale 1, by kind.
inline constexpr std::array<float, KIND_COUNT> BASE_SIZES{28, 20, 28, 48,  40, 80, 160, 56, 56, 20, 40,
                                                          18, 28, 36, 128, 96, 40, 48,  72, 48, 36, 28};
// Colour group by kind: 0 pale lavender, 1 the accent, 2 gold, 3 teal, 4 pale steel, 5 red.
inline constexpr std::array<std::uint8_t, KIND_COUNT> GROUPS{0, 1, 1, 1, 1, 3, 2, 1, 1, 2, 2,
                                                             4, 5, 2, 2, 1, 1, 2, 2, 0, 4, 1};

// The colour of a group; group 1 (and any unknown one) is the accent.
Color group_color(std::uint8_t group, Color accent);
// How many of the newest bursts are drawn: 8, 16 or 24.
std::size_t drawn_count(Quality quality);

// Draws the bursts (oldest first) in screen units through the view; the batch is cleared and flushed
// once per colour group that has a drawn burst. A burst no longer alive draws nothing.
void draw(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, const kinema::transform::Transform &view,
          std::span<const Burst> bursts, Color accent, Quality quality);

} // namespace zoomfray::fx::bursts
