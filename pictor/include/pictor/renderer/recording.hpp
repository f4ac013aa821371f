#pragma once
// A renderer that keeps what it is given: frames, image uploads and deletions. For tests and benchmarks.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <pictor/image_store.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::renderer::recording {

// Pixels of one image: packed RGBA rows (gray images one byte per pixel), zero at creation.
class RecordingTexture : public Texture {
public:
    explicit RecordingTexture(const image::ImageInfo &info);
    image::ImageInfo info;
    std::vector<std::uint8_t> pixels;
};

struct RecordedFrame {
    std::uint32_t target_width = 0;
    std::uint32_t target_height = 0;
    std::vector<Vertex> vertices;
    std::vector<Command> commands;
};

class RecordingRenderer : public Renderer {
public:
    // Counts that outlive the renderer (it is dropped with its canvas).
    struct Counts {
        std::size_t allocated = 0;
        std::size_t deleted = 0;
        std::size_t updates = 0;
    };

    // The size of the screen texture a frame is drawn into.
    struct OutputTexture {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // Answers the number of commands of the frame.
    std::size_t render(OutputTexture target, const image::ImageStore &images,
                       std::span<const Vertex> vertices, std::vector<Command> commands);

    std::expected<Image, error::ErrorKind> alloc_image(const image::ImageInfo &info) override;
    std::expected<void, error::ErrorKind> update_image(Image &image, const image::ImageSource &source,
                                                       std::size_t x, std::size_t y) override;
    void delete_image(Image image) override;

    const std::vector<RecordedFrame> &frames() const { return frames_; }
    std::size_t allocated() const { return counts_->allocated; }
    std::size_t deleted() const { return counts_->deleted; }
    std::size_t updates() const { return counts_->updates; }
    std::shared_ptr<const Counts> counts() const { return counts_; }

    // Makes the next allocations or uploads fail, to exercise the failure paths.
    void fail_allocations(bool fail) { fail_alloc_ = fail; }
    void fail_uploads(bool fail) { fail_update_ = fail; }

    static const RecordingTexture *texture_of(const Image &image);

private:
    std::vector<RecordedFrame> frames_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
    bool fail_alloc_ = false;
    bool fail_update_ = false;
};

} // namespace pictor::renderer::recording
