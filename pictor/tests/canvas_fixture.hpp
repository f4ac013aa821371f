#pragma once
// A canvas on the recording renderer, sized like the game's window.
#include <pictor/canvas.hpp>
#include <testkit/recording.hpp>

namespace pictor_test {

using testkit::RecordingCanvas;

inline RecordingCanvas make_canvas(std::uint32_t width = 1280, std::uint32_t height = 720) {
    return testkit::recording_canvas(width, height);
}

} // namespace pictor_test
