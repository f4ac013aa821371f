#pragma once
// The fixed canvas scenes of the gallery tool and of the golden-image tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <testkit/canvas.hpp>

namespace testkit::gallery {

// What a scene draws with: the canvas, the headless device and the frame's output texture (a
// scene may flush part of its work into `output` before the harness flushes the rest).
struct Frame {
    GpuCanvas &canvas;
    const framegrab::Headless &gpu;
    const ::gpu::Texture &output;
};

struct GalleryScene {
    std::string name;
    std::function<void(Frame &)> draw;
};

inline constexpr std::uint32_t SCENE_SIZE = 128;

const std::vector<GalleryScene> &scenes();

// Draws one scene into a SCENE_SIZE square, transparent at the start.
std::expected<Pixels, std::string> render(const CanvasHarness &harness, const GalleryScene &scene);

} // namespace testkit::gallery
