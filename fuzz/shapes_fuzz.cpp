// Shape documents: the root file and up to three imports, each the next part of the input, handed out
// in the order the loader asks for them (whatever the import paths say); a loaded document is posed at
// the first frame of every animation.
#include "parts.hpp"

#include <map>
#include <vellum/shapes.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto parts = fuzz::split_parts(data, size, 4);
    std::map<std::string, std::size_t> handed;
    const auto reader = [&](const std::filesystem::path &path, bool) -> std::optional<std::string> {
        const auto [at, added] = handed.try_emplace(path.string(), handed.size());
        if (at->second >= parts.size()) {
            return std::nullopt;
        }
        return parts[at->second];
    };
    auto shapes = vellum::Shapes::load("d/root.shapes", reader);
    if (!shapes) {
        (void)vellum::to_string(shapes.error());
        return 0;
    }
    (void)shapes->base_points();
    for (const auto &[name, animation] : shapes->animations) {
        if (!animation.frames.empty()) {
            (void)shapes->frame_points(animation.frames.front());
        }
    }
    return 0;
}
