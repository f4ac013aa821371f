#pragma once
// A renderer that takes each frame and drops it, keeping only its size: benchmarks time the canvas's own
// work with it (the recording renderer keeps every frame).
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <pictor/image_store.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::renderer::discarding {

class DiscardingRenderer : public Renderer {
public:
    struct OutputTexture {};

    // Answers the number of vertices and commands of the frame.
    std::size_t render(OutputTexture, const image::ImageStore &, std::span<const Vertex> vertices,
                       std::vector<Command> commands) {
        last_vertices = vertices.size();
        last_commands = commands.size();
        return vertices.size() + commands.size();
    }
    std::expected<Image, error::ErrorKind> alloc_image(const image::ImageInfo &info) override {
        return Image{info, std::make_shared<Texture>()};
    }
    std::expected<void, error::ErrorKind> update_image(Image &, const image::ImageSource &, std::size_t,
                                                       std::size_t) override {
        return {};
    }
    void delete_image(Image) override {}

    std::size_t last_vertices = 0;
    std::size_t last_commands = 0;
};

} // namespace pictor::renderer::discarding
