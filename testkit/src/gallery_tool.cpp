/*
 * Renders named test pictures to PNG files from a command line. The entry point settles which mode
 * the arguments ask for, copies the requested pictures into a list and passes it to the writer,
 * which creates the folder, opens one canvas harness and uses it for every picture in turn. The
 * first failure ends the run, and files written before it stay on disk. Results go to stdout and
 * errors to stderr, with exit code 0 for success, 1 for a failure and 2 for wrong usage.
 */
#include <testkit/gallery_tool.hpp>

#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include <keepsake/printable.hpp>

namespace testkit::gallery_tool {

int write_pictures(const std::filesystem::path &out, std::span<const Picture> pictures) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        fmt::print(stderr, "Error: cannot create {}: {}\n", keepsake::printable(out.string()),
                   error.message());
        return 1;
    }
    auto harness = CanvasHarness::create();
    if (!harness) {
        fmt::print(stderr, "Error: {}\n", harness.error());
        return 1;
    }
    for (const Picture &picture : pictures) {
        auto pixels = picture.render(*harness);
        if (!pixels) {
            fmt::print(stderr, "Error: scene {}: {}\n", picture.name, pixels.error());
            return 1;
        }
        const std::filesystem::path path = out / (picture.name + ".png");
        if (auto written = write_png(*pixels, path); !written) {
            fmt::print(stderr, "Error: {}\n", keepsake::printable(written.error()));
            return 1;
        }
        fmt::print("{}\n", keepsake::printable(path.string()));
    }
    return 0;
}

int run(std::span<char *const> args, std::string_view usage, std::span<const Picture> pictures,
        const std::function<std::vector<std::string>()> &values) {
    // Recognised only as the sole argument: "--values x" falls through to the usage text because
    // its first argument starts with a dash.
    if (args.size() == 2 && std::string_view(args[1]) == "--values") {
        for (const std::string &line : values()) {
            fmt::print("{}\n", line);
        }
        return 0;
    }
    if (args.size() < 2 || std::string_view(args[1]).starts_with("-")) {
        fmt::print(stderr, "{}", usage);
        return 2;
    }
    std::vector<Picture> chosen;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const Picture *found = nullptr;
        for (const Picture &picture : pictures) {
            if (picture.name == args[i]) {
                found = &picture;
                break;
            }
        }
        // Names are resolved before anything is drawn, so a misspelt one leaves no partial output.
        if (found == nullptr) {
            fmt::print(stderr, "Error: no scene named {}\n", keepsake::printable(args[i]));
            return 1;
        }
        chosen.push_back(*found);
    }
    // No names after the folder means the whole gallery.
    if (chosen.empty()) {
        return write_pictures(args[1], pictures);
    }
    return write_pictures(args[1], chosen);
}

} // namespace testkit::gallery_tool
