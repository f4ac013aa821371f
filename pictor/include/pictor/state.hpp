#pragma once
// One entry of the canvas's state stack, copied by value.
#include <pictor/composite.hpp>
#include <pictor/geometry.hpp>

namespace pictor {

struct State {
    geometry::Transform2D transform;
    CompositeOperationState composite;
    float alpha = 1.0f;

    friend bool operator==(const State &, const State &) = default;
};

} // namespace pictor
