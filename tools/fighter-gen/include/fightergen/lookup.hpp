#pragma once
// How the game finds and samples a fighter's animations, for checking documents: the
// "{name}_{side}" lookup with its fallbacks, and the smoothstep blend between frames.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <vellum/shapes.hpp>

namespace fightergen {

// The key's fallback key, or nothing ("turn" has none at all, handled by `find`).
std::optional<std::string_view> fallback_of(std::string_view key);

// The name of the animation the game plays for a key on a side ("right" or "left"), or nothing.
std::optional<std::string> find(const vellum::Shapes &shapes, std::string_view key, std::string_view side);

// The pose at a time: looping (hold false) or clamped and held on the last frame.
std::vector<quadrel::vector::Vector> sample(const vellum::Shapes &shapes, const vellum::Animation &animation,
                                            float time, bool hold);

// Whether a key plays once and holds its last frame.
bool holds_last_frame(std::string_view key);

} // namespace fightergen
