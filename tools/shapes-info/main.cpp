// shapes-info FILE ANIMATION FRAME: the point names of a shape document in index order, its
// animations with their frame counts and durations, and the pose of one frame.
// shapes-info DOC...: the same with the rest pose for each document, then, for every animation key
// the game asks for, the animation it finds on the right and on the left side.
// A document that does not load gives exactly one "Error: " line, and exit status 1 at the end.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include <vellum/assembly.hpp>
#include <zoomfray/character/animation.hpp>

namespace {

int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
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

bool ends_with_shapes(std::string_view text) {
    constexpr std::string_view suffix = ".shapes";
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string listing(const vellum::Shapes &shapes, std::string_view pose_title,
                    const std::vector<quadrel::vector::Vector> &pose) {
    std::string out;
    out += fmt::format("points ({}):\n", shapes.points.size());
    std::size_t index = 0;
    for (const auto &[name, position] : shapes.points) {
        out += fmt::format("  {} {}\n", index++, name);
    }
    out += fmt::format("animations ({}):\n", shapes.animations.size());
    for (const auto &[name, animation] : shapes.animations) {
        out += fmt::format("  {}: {} frames, {} s\n", name, animation.frames.size(), animation.duration());
    }
    out += fmt::format("pose ({}):\n", pose_title);
    index = 0;
    for (const auto &[name, rest] : shapes.points) {
        if (index >= pose.size()) {
            break;
        }
        const auto &at = pose[index++];
        out += fmt::format("  {} {} {}\n", name, at.x, at.y);
    }
    return out;
}

// Every key with the animation it finds on each side, and how many find one on both.
std::string keys(const vellum::Shapes &shapes) {
    std::string out;
    std::size_t resolved = 0;
    namespace animation = zoomfray::character::animation;
    for (const auto key : animation::all_keys) {
        std::string line = fmt::format("  {}:", animation::text_name(key));
        bool both = true;
        for (const auto side : {zoomfray::side::Side::Right, zoomfray::side::Side::Left}) {
            const auto found = animation::lookup(shapes, side, key);
            const auto word = zoomfray::side::word(side);
            both = both && found.has_value();
            line += found ? fmt::format(" {} {}", word, found->name) : fmt::format(" {} none", word);
        }
        resolved += both ? 1 : 0;
        out += line + "\n";
    }
    return fmt::format("keys ({} of {} resolve for both sides):\n", resolved, animation::key_count) + out;
}

int one_frame(const std::string &path, const std::string &animation_name, std::string_view frame_text) {
    auto shapes = vellum::Shapes::load(path, vellum::imports::read_source);
    if (!shapes) {
        return fail(fmt::format("{}: {}", path, shapes.error()));
    }
    auto animation = shapes->animations.find(animation_name);
    if (animation == shapes->animations.end()) {
        return fail(fmt::format("{}: no animation '{}'", path, animation_name));
    }
    auto frame = frame_number(frame_text);
    const auto &frames = animation->second.frames;
    if (!frame || *frame >= frames.size()) {
        return fail(fmt::format("{}: animation '{}' has no frame '{}' (it has {})", path, animation_name,
                                frame_text, frames.size()));
    }
    std::string out = listing(*shapes, fmt::format("{} frame {}", animation_name, *frame),
                              shapes->frame_points(frames[*frame]));
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        return fail("usage: shapes-info FILE ANIMATION FRAME | shapes-info DOC...");
    }
    if (argc == 4 && !ends_with_shapes(argv[2]) && frame_number(argv[3])) {
        return one_frame(argv[1], argv[2], argv[3]);
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        auto shapes = vellum::Shapes::load(path, vellum::imports::read_source);
        if (!shapes) {
            status = fail(fmt::format("{}: {}", path, shapes.error()));
            continue;
        }
        std::string out = argc > 2 ? fmt::format("{}:\n", keepsake::printable(path)) : std::string();
        out += listing(*shapes, "rest", shapes->base_points());
        out += keys(*shapes);
        std::fputs(out.c_str(), stdout);
    }
    return std::fflush(stdout) == 0 ? status : 1;
}
