// fx-gallery OUT_DIR [SCENE…]: draws the effect scenes headless to OUT_DIR/SCENE.png and prints each path.
// fx-gallery --values: prints the value probes, one line each.
#include <span>
#include <string>
#include <vector>

#include <fxgallery/probes.hpp>
#include <fxgallery/scenes.hpp>
#include <testkit/gallery_tool.hpp>

int main(int argc, char **argv) {
    std::vector<testkit::gallery_tool::Picture> pictures;
    for (const fxgallery::Scene &scene : fxgallery::scenes()) {
        pictures.push_back({scene.name, [&scene](const testkit::CanvasHarness &harness) {
                                return fxgallery::render(harness, scene);
                            }});
    }
    const auto values = [] {
        std::vector<std::string> lines;
        for (const auto &probe : fxgallery::probes()) {
            lines.push_back(probe.line());
        }
        return lines;
    };
    return testkit::gallery_tool::run(std::span(argv, std::size_t(argc)),
                                      "Usage: fx-gallery OUT_DIR [SCENE...]\n       fx-gallery --values\n",
                                      pictures, values);
}
