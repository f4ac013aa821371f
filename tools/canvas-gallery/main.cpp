// canvas-gallery OUT_DIR: renders the gallery scenes headless, one PNG per scene.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include <keepsake/printable.hpp>
#include <testkit/gallery.hpp>

int main(int argc, char **argv) {
    if (argc != 2) {
        fmt::print("Usage: canvas-gallery OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        fmt::print(stderr, "Error: cannot create {}: {}\n", keepsake::printable(out.string()),
                   error.message());
        return 1;
    }
    auto harness = testkit::CanvasHarness::create();
    if (!harness) {
        fmt::print(stderr, "Error: {}\n", harness.error());
        return 1;
    }
    for (const auto &scene : testkit::gallery::scenes()) {
        auto pixels = testkit::gallery::render(*harness, scene);
        if (!pixels) {
            fmt::print(stderr, "Error: scene {}: {}\n", scene.name, pixels.error());
            return 1;
        }
        const std::filesystem::path path = out / (scene.name + ".png");
        if (auto written = testkit::write_png(*pixels, path); !written) {
            fmt::print(stderr, "Error: {}\n", keepsake::printable(written.error()));
            return 1;
        }
        fmt::print("{}\n", keepsake::printable(path.string()));
    }
    return 0;
}
