#pragma once
// A canvas on the recording renderer: what drawing code recorded, read back without a GPU.
#include <cstdint>

#include <pictor/canvas.hpp>
#include <pictor/renderer/recording.hpp>

namespace testkit {

using RecordingCanvas = pictor::CanvasWith<pictor::renderer::recording::RecordingRenderer>;

// A fresh recording canvas of the size at pixel ratio 1.
inline RecordingCanvas recording_canvas(std::uint32_t width = 1280, std::uint32_t height = 720) {
    RecordingCanvas canvas{pictor::renderer::recording::RecordingRenderer{}};
    canvas.set_size(width, height, 1.0f);
    return canvas;
}

} // namespace testkit
