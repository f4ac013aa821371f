// ui-gallery OUT_DIR [SCENE…]: renders the UI scenes headless, one PNG each (all without names).
// ui-gallery --values: prints the probe values, one `NAME ARGS = RESULTS` line each.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include <ui_gallery/scenes.hpp>

int main(int argc, char **argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--values") {
        for (const std::string &line : ui_gallery::values()) {
            fmt::print("{}\n", line);
        }
        return 0;
    }
    if (argc < 2 || std::string_view(argv[1]).starts_with("-")) {
        fmt::print(stderr, "Usage: ui-gallery OUT_DIR [SCENE…] | ui-gallery --values\n");
        return 2;
    }
    std::vector<const ui_gallery::Scene *> chosen;
    for (int i = 2; i < argc; ++i) {
        const ui_gallery::Scene *found = nullptr;
        for (const auto &scene : ui_gallery::scenes()) {
            if (scene.name == argv[i]) {
                found = &scene;
            }
        }
        if (!found) {
            fmt::print(stderr, "Error: no scene named {}\n", argv[i]);
            return 1;
        }
        chosen.push_back(found);
    }
    if (chosen.empty()) {
        for (const auto &scene : ui_gallery::scenes()) {
            chosen.push_back(&scene);
        }
    }
    const std::filesystem::path out = argv[1];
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
    for (const ui_gallery::Scene *scene : chosen) {
        auto pixels = ui_gallery::render(*harness, *scene);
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
