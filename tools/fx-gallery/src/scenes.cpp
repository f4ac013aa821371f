/*
 * Holds the gallery's table of scenes, each with a name, a canvas size and a drawing function. A
 * scene is looked up by exact name, with null for an unknown one, and rendered through a harness
 * at its listed size.
 */
#include <fxgallery/scenes.hpp>

namespace fxgallery {

const std::vector<Scene> &scenes() {
    // Built on the first call and kept from then on, so pointers from find_scene stay valid.
    static const std::vector<Scene> list{
        {"geometry", 1280, 720, draw_geometry}, {"backdrop", 1280, 720, draw_backdrop},
        {"batch", 1280, 720, draw_batch},       {"mana-portal", 1280, 720, draw_mana_portal},
        {"bursts", 1920, 1080, draw_bursts},    {"bursts-low", 1920, 1080, draw_bursts_low},
        {"fighter", 1920, 720, draw_fighter},
    };
    return list;
}

const Scene *find_scene(const std::string &name) {
    for (const Scene &scene : scenes()) {
        if (scene.name == name) {
            return &scene;
        }
    }
    return nullptr;
}

std::expected<testkit::Pixels, std::string> render(const testkit::CanvasHarness &harness,
                                                   const Scene &scene) {
    return harness.render(scene.width, scene.height, scene.draw);
}

} // namespace fxgallery
