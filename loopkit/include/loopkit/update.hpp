#pragma once
// The operation a frame loop calls once per frame on its application.
#include <concepts>

namespace loopkit {

// An application that advances by one frame period, given in seconds.
template <class A>
concept Update = requires(A &app, float frame_seconds) {
    { app.update(frame_seconds) } -> std::same_as<void>;
};

} // namespace loopkit
