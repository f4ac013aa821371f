#pragma once
// The operation a frame loop calls to have its application draw a frame onto a canvas.
#include <concepts>

namespace loopkit {

// An application that records one frame onto a canvas of type C.
template <class A, class C>
concept Render = requires(A &app, C &canvas) {
    { app.render(canvas) } -> std::same_as<void>;
};

} // namespace loopkit
