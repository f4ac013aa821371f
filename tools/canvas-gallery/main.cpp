// canvas-gallery OUT_DIR: renders the gallery scenes headless, one PNG per scene.
#include <vector>

#include <fmt/format.h>

#include <testkit/gallery.hpp>
#include <testkit/gallery_tool.hpp>

int main(int argc, char **argv) {
    if (argc != 2) {
        fmt::print("Usage: canvas-gallery OUT_DIR\n");
        return 2;
    }
    std::vector<testkit::gallery_tool::Picture> pictures;
    for (const auto &scene : testkit::gallery::scenes()) {
        // Only a name and a callback are stored here; drawing waits until write_pictures supplies
        // a harness. The callback holds the scene by reference, so the scene must still exist
        // then.
        pictures.push_back({scene.name, [&scene](const testkit::CanvasHarness &harness) {
                                return testkit::gallery::render(harness, scene);
                            }});
    }
    // The result becomes the exit status.
    return testkit::gallery_tool::write_pictures(argv[1], pictures);
}
