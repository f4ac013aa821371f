#pragma once
// The sketch of where a pad leads: the edges of the target layer's ground near the pad, stroked in
// the pad's colour, brighter the nearer the player stands and the nearer an edge lies to the pad.
#include <cstdint>
#include <vector>

#include <kinema/transform.hpp>
#include <pictor/color.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/quality.hpp>
#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/markers.hpp>

namespace pictor {
class Canvas;
}
namespace zoomfray::character {
class Character;
}

namespace zoomfray::fx::pad_preview {

using quadrel::vector::Vector;

// Edges farther than this from the pad, world units, are not sketched.
inline constexpr float REACH = 384.0f;
// The player's distance, world units, at which a pad's nearness reaches 0.
inline constexpr float NEAR = 256.0f;

struct Segment {
    Vector from;
    Vector to;
    float weight = 0.0f; // 1 at the pad, 0 at REACH from it
};

// The layer a pad leads to: its kind byte.
inline std::uint8_t target(const world::markers::Pad &pad) {
    return pad.kind;
}
// The pad's colour, opaque, by its target layer modulo 3: amber, sky blue, violet (the layer colours).
pictor::color::Color colour(std::uint8_t target);

// 1 − clamp(distance / 256, 0, 1) between the two points.
float nearness(Vector player, Vector pad);
// The same for the character's position and the pad's.
float nearness(const character::Character &character, const world::markers::Pad &pad);

// The edges of the layer's ground within REACH of p, in ground order: each object's consecutive
// pairs, and a Solid object's closing edge back to its first point.
std::vector<Segment> segments(const world::GroundLayer &layer, Vector p);

// How many segments a pad shows at a quality: 34, 62 or 96.
std::uint32_t segment_cap(Quality quality);
// A segment's alpha byte: weight × 96 × min(nearness, 1) × (0.85 + 0.15 sin(2.5 time)), rounded.
std::uint8_t alpha_byte(float weight, float nearness, float time);

// The pad's segments on the target layer, strongest first up to the cap, through the target layer's
// view; nothing at nearness 0 or below.
void draw(pictor::Canvas &canvas, const kinema::transform::Transform &view, const world::GroundLayer &layer,
          const world::markers::Pad &pad, float nearness, float time, Quality quality);

} // namespace zoomfray::fx::pad_preview
