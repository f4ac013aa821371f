// Image textures: allocation, uploads and release.
#include <pictor/renderer/gpu.hpp>

#include <vector>

namespace pictor::renderer::gpu {

namespace {

::gpu::TextureFormat texture_format(image::PixelFormat format) {
    return format == image::PixelFormat::Gray8 ? ::gpu::TextureFormat::R8Unorm
                                               : ::gpu::TextureFormat::Rgba8Unorm;
}

// Comparing two booleans accepts gray into R8Unorm and any other kind into any other format. Gray
// into Rgba8Unorm gives true == false and is refused.
bool source_matches(image::ImageSource::Kind kind, ::gpu::TextureFormat format) {
    const bool gray = kind == image::ImageSource::Kind::Gray;
    return gray == (format == ::gpu::TextureFormat::R8Unorm);
}

} // namespace

std::size_t GpuRenderer::max_image_size() const {
    return device_.limits().max_texture_dimension_2d;
}

std::expected<Image, error::ErrorKind> GpuRenderer::alloc_image(const image::ImageInfo &info) {
    if (info.width == 0 || info.height == 0) {
        return std::unexpected(error::ErrorKind::InvalidImageSize);
    }
    // Tested before the casts to 32 bits below, so an oversized dimension is rejected rather than
    // truncated. A side exactly at the limit is accepted.
    if (info.width > max_image_size() || info.height > max_image_size()) {
        return std::unexpected(error::ErrorKind::InvalidImageSize);
    }
    ::gpu::Texture texture = device_.create_texture(
        {.label = "",
         .size = {std::uint32_t(info.width), std::uint32_t(info.height), 1},
         .mip_level_count = 1,
         .sample_count = 1,
         .dimension = ::gpu::TextureDimension::D2,
         .format = texture_format(info.format),
         .usage = ::gpu::TextureUsage::COPY_SRC | ::gpu::TextureUsage::COPY_DST |
                  ::gpu::TextureUsage::TEXTURE_BINDING | ::gpu::TextureUsage::RENDER_ATTACHMENT,
         .view_formats = {},
         .stored_like_surface = (info.flags & image::flags::SCREEN_COPY) != 0});
    // The handle is shared: copies of the returned Image refer to one GpuTexture, which
    // update_image and delete_image recover by downcasting.
    return Image{info, std::make_shared<GpuTexture>(std::move(texture))};
}

std::expected<void, error::ErrorKind>
GpuRenderer::update_image(Image &image, const image::ImageSource &source, std::size_t x, std::size_t y) {
    // The cast gives null both for an image without a texture and for one whose texture is of
    // another type.
    const auto *texture = dynamic_cast<const GpuTexture *>(image.texture.get());
    if (texture == nullptr) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    const ::gpu::Texture &t = texture->texture;
    if (source.width() == 0 || source.height() == 0 || !source.rows_fit()) {
        return std::unexpected(error::ErrorKind::InvalidImageSize);
    }
    // Subtracting from the texture size, instead of adding to the offset, keeps a huge x or y from
    // wrapping past the check; x > t.width() must come first so that t.width() - x cannot
    // underflow. With a width of 256 and x = 200, a source may be at most 56 wide.
    if (x > t.width() || source.width() > t.width() - x || y > t.height() ||
        source.height() > t.height() - y) {
        return std::unexpected(error::ErrorKind::ImageUpdateOutOfBounds);
    }
    if (!source_matches(source.kind(), t.format())) {
        return std::unexpected(error::ErrorKind::UnsupportedImageFormat);
    }
    // Rows packed to the source width, RGB widened to RGBA with alpha 255.
    const std::vector<std::uint8_t> bytes = source.packed_rows();
    // Must agree with the layout of packed_rows: a 10 pixel wide RGB source has rows of 40 bytes,
    // a gray one rows of 10.
    const std::uint32_t bytes_per_pixel = source.kind() == image::ImageSource::Kind::Gray ? 1 : 4;
    // Opened only after the last early return, so each push is matched by the pop below.
    device_.push_error_scope();
    queue_.write_texture({t, 0, {std::uint32_t(x), std::uint32_t(y), 0}, ::gpu::TextureAspect::All},
                         std::as_bytes(std::span(bytes)),
                         {0, std::uint32_t(bytes_per_pixel * source.width()), std::nullopt},
                         {std::uint32_t(source.width()), std::uint32_t(source.height()), 1});
    if (device_.pop_error_scope()) {
        return std::unexpected(error::ErrorKind::RendererFailure);
    }
    return {};
}

void GpuRenderer::delete_image(Image image) {
    if (const auto *texture = dynamic_cast<const GpuTexture *>(image.texture.get())) {
        // The stencil entry is keyed by the texture, so it is dropped here while the handle is
        // still at hand.
        image_stencils_.erase(texture->texture);
    }
}

} // namespace pictor::renderer::gpu
