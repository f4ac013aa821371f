#pragma once
// A red 20 × 40 box standing on its local origin: one fill per figure drawn, easy to find
// among a scene's draws.
#include <cstdint>

#include <quadrel/vector.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/character/character.hpp>

#include "animation_fixture.hpp"

namespace box_figure {

inline vellum::Shapes document() {
    return animation_fixture::document(R"(# Meta
@title Box

# Points
top_l -10 -40
top_r 10 -40
foot_r 10 0
foot_l -10 0

# Paths
## body
fill ff0000
draw M top_l L top_r L foot_r L foot_l Z
)");
}

// A character wearing the box, its pose already displayed.
inline zoomfray::character::Character character(quadrel::vector::Vector at, std::uint8_t layer = 0) {
    zoomfray::character::Character c(at, document());
    c.animator.display_pose = {{-10, -40}, {10, -40}, {10, 0}, {-10, 0}};
    c.state.layer = layer;
    return c;
}

} // namespace box_figure
