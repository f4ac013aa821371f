#pragma once
// One entry of the canvas's state stack, copied by value.
#include <optional>

#include <pictor/composite.hpp>
#include <pictor/geometry.hpp>
#include <pictor/renderer/params.hpp>

namespace pictor {

struct State {
    geometry::Transform2D transform;
    CompositeOperationState composite;
    float alpha = 1.0f;
    // Drawing outside it is discarded; none draws everywhere.
    std::optional<renderer::Scissor> scissor;

    friend bool operator==(const State &, const State &) = default;
};

} // namespace pictor
