#pragma once
// The straddle detector: a body whose spine crosses a thin edge is pushed to its head's side.
#include <optional>
#include <span>
#include <zoomfray/character/state.hpp>
#include <zoomfray/character/terrain.hpp>

namespace zoomfray::character::contact {

// `root` is the first body point's state; `points` the body points in the world, feet and head first.
// Flip ground is never straddled.
std::optional<quadrel::vector::Vector> straddle_push(const terrain::Terrain &terrain,
                                                     const std::optional<state::PointState> &root,
                                                     std::span<const quadrel::vector::Vector> points);

} // namespace zoomfray::character::contact
