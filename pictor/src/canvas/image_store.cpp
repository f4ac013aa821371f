/*
 * Keeps renderer images in a vector of slots and hands out ids made of a slot index and a version.
 * An id is good only while its version equals the slot's, so an id kept after remove finds
 * nothing, even once the slot holds another image. Freed slots form a linked list through
 * next_free, starting at free_head_.
 */
#include <pictor/image_store.hpp>

namespace pictor::image {

std::expected<ImageId, error::ErrorKind> ImageStore::alloc(renderer::Renderer &renderer,
                                                           const ImageInfo &info) {
    if (info.width == 0 || info.height == 0) {
        return std::unexpected(error::ErrorKind::InvalidImageSize);
    }
    // The index no_free marks the end of the free list, so no slot may have it. Testing before
    // alloc_image means no texture has to be given back on this error.
    if (free_head_ == no_free && slots_.size() >= no_free) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    auto image = renderer.alloc_image(info);
    if (!image) {
        return std::unexpected(image.error());
    }
    image->info = info;
    std::uint32_t index;
    if (free_head_ != no_free) {
        index = free_head_;
        free_head_ = slots_[index].next_free;
        // Both remove and reuse raise the version: a new slot starts at 1, goes to 2 when freed
        // and to 3 when filled again.
        slots_[index].version += 1;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{1, std::nullopt, no_free});
    }
    slots_[index].image = std::move(*image);
    ++count_;
    return ImageId{slots_[index].version, index};
}

std::expected<void, error::ErrorKind> ImageStore::update(renderer::Renderer &renderer, ImageId id,
                                                         const ImageSource &source, std::size_t x,
                                                         std::size_t y) {
    renderer::Image *image = get(id);
    if (image == nullptr) {
        return std::unexpected(error::ErrorKind::ImageNotFound);
    }
    if (source.width() == 0 || source.height() == 0 || !source.rows_fit()) {
        return std::unexpected(error::ErrorKind::InvalidImageSize);
    }
    const ImageInfo &info = image->info;
    // Testing x first keeps info.width - x from wrapping below zero. With width 10 and x 8, a
    // source 3 wide is refused because 3 > 2.
    if (x > info.width || source.width() > info.width - x || y > info.height ||
        source.height() > info.height - y) {
        return std::unexpected(error::ErrorKind::ImageUpdateOutOfBounds);
    }
    return renderer.update_image(*image, source, x, y);
}

void ImageStore::remove(renderer::Renderer &renderer, ImageId id) {
    if (id.index >= slots_.size()) {
        return;
    }
    Slot &slot = slots_[id.index];
    if (slot.version != id.version || !slot.image) {
        return;
    }
    renderer::Image image = std::move(*slot.image);
    slot.image.reset();
    slot.version += 1;
    slot.next_free = free_head_;
    free_head_ = id.index;
    --count_;
    renderer.delete_image(std::move(image));
}

// The slots stay in the vector with raised versions, so ids from before the clear remain invalid.
void ImageStore::clear(renderer::Renderer &renderer) {
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
        if (slots_[index].image) {
            remove(renderer, ImageId{slots_[index].version, index});
        }
    }
}

const renderer::Image *ImageStore::get(ImageId id) const {
    if (id.index >= slots_.size()) {
        return nullptr;
    }
    const Slot &slot = slots_[id.index];
    if (slot.version != id.version || !slot.image) {
        return nullptr;
    }
    return &*slot.image;
}

renderer::Image *ImageStore::get(ImageId id) {
    return const_cast<renderer::Image *>(static_cast<const ImageStore &>(*this).get(id));
}

const ImageInfo *ImageStore::info(ImageId id) const {
    const renderer::Image *image = get(id);
    return image ? &image->info : nullptr;
}

} // namespace pictor::image
