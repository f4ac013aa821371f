#pragma once
// The slot map of every GPU image of a canvas.
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/image.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::image {

class ImageStore {
public:
    ImageStore() = default;
    ImageStore(const ImageStore &) = delete;
    ImageStore &operator=(const ImageStore &) = delete;
    ImageStore(ImageStore &&) = default;
    ImageStore &operator=(ImageStore &&) = default;

    // Asks the renderer for a texture and stores it. A zero-sized image is refused.
    std::expected<ImageId, error::ErrorKind> alloc(renderer::Renderer &renderer, const ImageInfo &info);
    // Uploads pixels at (x, y); refuses unknown ids, sources whose rows do not hold their pixels and
    // updates that reach outside the image.
    std::expected<void, error::ErrorKind> update(renderer::Renderer &renderer, ImageId id,
                                                 const ImageSource &source, std::size_t x, std::size_t y);
    // Frees the slot and hands the texture to the renderer; an id that is not live does nothing.
    void remove(renderer::Renderer &renderer, ImageId id);
    void clear(renderer::Renderer &renderer);

    const ImageInfo *info(ImageId id) const;
    const renderer::Image *get(ImageId id) const;
    renderer::Image *get(ImageId id);
    std::size_t len() const { return count_; }

private:
    struct Slot {
        std::uint32_t version = 0; // odd while occupied
        std::optional<renderer::Image> image;
        std::uint32_t next_free = 0;
    };
    static constexpr std::uint32_t no_free = UINT32_MAX;

    std::vector<Slot> slots_;
    std::uint32_t free_head_ = no_free;
    std::size_t count_ = 0;
};

} // namespace pictor::image
