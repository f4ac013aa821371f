#pragma once
// A canvas on the recording renderer, sized like the game's window.
#include <pictor/canvas.hpp>
#include <pictor/renderer/recording.hpp>

namespace pictor_test {

using RecordingCanvas = pictor::CanvasWith<pictor::renderer::recording::RecordingRenderer>;

inline RecordingCanvas make_canvas(std::uint32_t width = 1280, std::uint32_t height = 720) {
    RecordingCanvas canvas{pictor::renderer::recording::RecordingRenderer{}};
    canvas.set_size(width, height, 1.0f);
    return canvas;
}

} // namespace pictor_test
