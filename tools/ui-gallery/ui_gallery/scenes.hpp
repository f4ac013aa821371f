#pragma once
// The UI gallery: scenes of the slanted-panel kit, the slash wipe and the fixture match view, drawn
// headless, and the probe values of `ui-gallery --values`.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <testkit/canvas.hpp>

namespace ui_gallery {

// One part of a scene, drawn on its own canvas and placed at (x, y).
struct Cell {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    testkit::Scene draw;
};

struct Scene {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Cell> cells;
};

const std::vector<Scene> &scenes();
// The captured-frame overlay's scenes, part of scenes().
std::vector<Scene> overlay_scenes();

// Draws every cell and places it in one picture of the scene's size, transparent elsewhere.
std::expected<testkit::Pixels, std::string> render(const testkit::CanvasHarness &harness, const Scene &scene);

// One line per probe: `NAME ARGS = RESULTS`.
std::vector<std::string> values();

} // namespace ui_gallery
