#pragma once
// The effect scenes of fx-gallery and of its golden test, each drawn headless into its own picture.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <pictor/canvas.hpp>
#include <testkit/canvas.hpp>

namespace fxgallery {

struct Scene {
    std::string name;
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    std::function<void(pictor::Canvas &)> draw;
};

// Every scene, in print order; a new scene adds its entry to the list in scenes.cpp.
const std::vector<Scene> &scenes();
// The scene of that name, or none.
const Scene *find_scene(const std::string &name);

std::expected<testkit::Pixels, std::string> render(const testkit::CanvasHarness &harness, const Scene &scene);

// The scenes themselves.
void draw_geometry(pictor::Canvas &canvas);
void draw_backdrop(pictor::Canvas &canvas);
void draw_batch(pictor::Canvas &canvas);
void draw_mana_portal(pictor::Canvas &canvas);
void draw_bursts(pictor::Canvas &canvas);
void draw_bursts_low(pictor::Canvas &canvas);
void draw_fighter(pictor::Canvas &canvas);

} // namespace fxgallery
