// shapes-info FILE [ANIMATION FRAME]: the point names of a shape document in index order, its
// animations with their frame counts and durations, and the pose of one frame (the rest pose when
// no frame is named); or exactly one "Error: " line and exit status 1.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <vellum/assembly.hpp>

namespace {

int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

std::optional<std::size_t> frame_number(std::string_view text) {
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 4) {
        return fail("usage: shapes-info FILE [ANIMATION FRAME]");
    }
    const std::string path = argv[1];
    auto shapes = vellum::Shapes::load(path, vellum::imports::read_source);
    if (!shapes) {
        return fail(fmt::format("{}: {}", path, shapes.error()));
    }

    std::string pose_title = "rest";
    std::vector<quadrel::vector::Vector> pose;
    if (argc == 4) {
        const std::string animation_name = argv[2];
        auto animation = shapes->animations.find(animation_name);
        if (animation == shapes->animations.end()) {
            return fail(fmt::format("{}: no animation '{}'", path, animation_name));
        }
        auto frame = frame_number(argv[3]);
        const auto &frames = animation->second.frames;
        if (!frame || *frame >= frames.size()) {
            return fail(fmt::format("{}: animation '{}' has no frame '{}' (it has {})", path, animation_name,
                                    argv[3], frames.size()));
        }
        pose_title = fmt::format("{} frame {}", animation_name, *frame);
        pose = shapes->frame_points(frames[*frame]);
    } else {
        pose = shapes->base_points();
    }

    std::string out;
    out += fmt::format("points ({}):\n", shapes->points.size());
    std::size_t index = 0;
    for (const auto &[name, position] : shapes->points) {
        out += fmt::format("  {} {}\n", index++, name);
    }
    out += fmt::format("animations ({}):\n", shapes->animations.size());
    for (const auto &[name, animation] : shapes->animations) {
        out += fmt::format("  {}: {} frames, {} s\n", name, animation.frames.size(), animation.duration());
    }
    out += fmt::format("pose ({}):\n", pose_title);
    index = 0;
    for (const auto &[name, rest] : shapes->points) {
        const auto &at = pose[index++];
        out += fmt::format("  {} {} {}\n", name, at.x, at.y);
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
