#pragma once
// Baked multi-stop gradient textures, kept while their stop lists keep being drawn.
#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <vector>

#include <pictor/error.hpp>
#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>
#include <pictor/renderer/renderer.hpp>

namespace pictor::gradient_store {

inline constexpr std::size_t gradient_width = 256;

// 256 premultiplied RGBA pixels; pixel i stands for position i / 256. Before the first stop the first
// colour holds, past the last stop the last colour.
std::array<std::uint8_t, 4 * gradient_width> bake(const paint::MultiStopGradient &gradient);

class GradientStore {
public:
    // The texture of a stop list: moved from `previous`, found in `current`, or made and baked.
    std::expected<image::ImageId, error::ErrorKind> lookup_or_add(const paint::MultiStopGradient &key,
                                                                  image::ImageStore &images,
                                                                  renderer::Renderer &renderer);
    // Textures not looked up since the last flush become spares for new stop lists (spares unused for a
    // frame are deleted); `current` becomes `previous`.
    void release_old_gradients(image::ImageStore &images, renderer::Renderer &renderer);

    std::size_t current_len() const { return current_.size(); }
    std::size_t previous_len() const { return previous_.size(); }
    std::size_t spare_len() const { return spare_.size(); }

private:
    std::map<paint::MultiStopGradient, image::ImageId> current_;
    std::map<paint::MultiStopGradient, image::ImageId> previous_;
    // Textures of stop lists no longer drawn, refilled for new ones.
    std::vector<image::ImageId> spare_;
};

} // namespace pictor::gradient_store
