#pragma once
// The emblem that a finished level's burst draws in: a ring, a five-pointed star and ten spokes,
// from the inside out.
#include <array>

#include <glyphweave/emblem.hpp>

namespace zoomfray::fx::bursts {

inline constexpr std::array<glyphweave::emblem::Figure, 3> FINISH_FIGURES{{
    {0, 0, 0.0f, 1.0f, 0.0f, 0.06f},    // ring
    {2, 5, 0.45f, 0.72f, 0.0f, 0.05f},  // star
    {4, 10, 1.15f, 1.45f, 0.0f, 0.04f}, // spokes
}};

inline constexpr glyphweave::emblem::Emblem FINISH_EMBLEM{FINISH_FIGURES};

} // namespace zoomfray::fx::bursts
