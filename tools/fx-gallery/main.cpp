// fx-gallery OUT_DIR [SCENE…]: draws the effect scenes headless to OUT_DIR/SCENE.png and prints each path.
// fx-gallery --values: prints the value probes, one line each.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include <fxgallery/probes.hpp>
#include <fxgallery/scenes.hpp>

namespace {

int usage() {
    fmt::print(stderr, "Usage: fx-gallery OUT_DIR [SCENE...]\n       fx-gallery --values\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string first = argv[1];
    if (first == "--values") {
        if (argc != 2) {
            return usage();
        }
        for (const auto &probe : fxgallery::probes()) {
            fmt::print("{}\n", probe.line());
        }
        return 0;
    }
    if (first.starts_with("-")) {
        return usage();
    }
    std::vector<const fxgallery::Scene *> chosen;
    for (int i = 2; i < argc; ++i) {
        const fxgallery::Scene *scene = fxgallery::find_scene(argv[i]);
        if (scene == nullptr) {
            fmt::print(stderr, "Error: no scene named {}\n", argv[i]);
            return 1;
        }
        chosen.push_back(scene);
    }
    if (chosen.empty()) {
        for (const auto &scene : fxgallery::scenes()) {
            chosen.push_back(&scene);
        }
    }
    const std::filesystem::path out = first;
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        fmt::print(stderr, "Error: cannot create {}: {}\n", out.string(), error.message());
        return 1;
    }
    auto harness = testkit::CanvasHarness::create();
    if (!harness) {
        fmt::print(stderr, "Error: {}\n", harness.error());
        return 1;
    }
    for (const fxgallery::Scene *scene : chosen) {
        auto pixels = fxgallery::render(*harness, *scene);
        if (!pixels) {
            fmt::print(stderr, "Error: scene {}: {}\n", scene->name, pixels.error());
            return 1;
        }
        const std::filesystem::path path = out / (scene->name + ".png");
        if (auto written = testkit::write_png(*pixels, path); !written) {
            fmt::print(stderr, "Error: {}\n", written.error());
            return 1;
        }
        fmt::print("{}\n", path.string());
    }
    return 0;
}
