#pragma once
// A character's motion as the trace tools print and hash it.
#include <cstdint>
#include <pictor/text/hash.hpp>
#include <string>
#include <string_view>
#include <zoomfray/character/character.hpp>

namespace zoomfray::character::trace {

std::string_view mode_name(MovementMode mode);

// "step N x=X y=Y vx=VX vy=VY mode=MODE points=P,…" with three decimals; G ground, F free.
std::string step_line(std::uint64_t step, const Character &c);

// Feeds x, y, vx and vy as little-endian 32-bit floats.
void hash_motion(pictor::text::hash::Fnv1a &hash, const Character &c);

// 16 lowercase hex digits.
std::string hex(std::uint64_t hash);

} // namespace zoomfray::character::trace
