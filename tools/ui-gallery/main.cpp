// ui-gallery OUT_DIR [SCENE…]: renders the UI scenes headless, one PNG each (all without names).
// ui-gallery --values: prints the probe values, one `NAME ARGS = RESULTS` line each.
#include <span>
#include <vector>

#include <testkit/gallery_tool.hpp>
#include <ui_gallery/scenes.hpp>

int main(int argc, char **argv) {
    std::vector<testkit::gallery_tool::Picture> pictures;
    for (const ui_gallery::Scene &scene : ui_gallery::scenes()) {
        pictures.push_back({scene.name, [&scene](const testkit::CanvasHarness &harness) {
                                return ui_gallery::render(harness, scene);
                            }});
    }
    return testkit::gallery_tool::run(std::span(argv, std::size_t(argc)),
                                      "Usage: ui-gallery OUT_DIR [SCENE…] | ui-gallery --values\n", pictures,
                                      ui_gallery::values);
}
