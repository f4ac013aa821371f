#include <framegrab/framegrab.hpp>

#include <memory>
#include <optional>

namespace framegrab {
namespace {

bool readable(gpu::TextureFormat format) {
    using gpu::TextureFormat;
    return format == TextureFormat::Rgba8Unorm || format == TextureFormat::Rgba8UnormSrgb ||
           format == TextureFormat::Bgra8Unorm || format == TextureFormat::Bgra8UnormSrgb;
}

bool is_bgra(gpu::TextureFormat format) {
    return format == gpu::TextureFormat::Bgra8Unorm || format == gpu::TextureFormat::Bgra8UnormSrgb;
}

} // namespace

std::uint32_t padded_row(std::uint32_t width) {
    return (width + 63) / 64 * 256;
}

std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format) {
    gpu::Buffer buffer;
    return read_image(device, queue, texture, width, height, format, buffer);
}

std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format, gpu::Buffer &kept) {
    if (!readable(format)) {
        return std::unexpected(Error::unsupported_format(format));
    }
    const std::uint32_t row = padded_row(width);
    const std::uint64_t size = std::uint64_t(row) * height;
    // GPU validation failures of the copy would leave the buffer zero: catch them in a scope, so
    // a failed read-back is not taken for a black frame.
    device.push_error_scope();
    if (!kept || kept.size() != size || kept.map_state() != gpu::MapState::Unmapped) {
        kept = device.create_buffer(
            {"framegrab_readback", size, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    }
    // Given back only once the read-back has succeeded.
    gpu::Buffer buffer = std::move(kept);
    kept = {};
    gpu::CommandEncoder encoder = device.create_command_encoder();
    encoder.copy_texture_to_buffer({texture, 0, {0, 0, 0}, gpu::TextureAspect::All},
                                   {buffer, {0, row, height}}, {width, height, 1});
    queue.submit(encoder.finish("framegrab_copy"));

    // The one-shot channel of the mapping, written once by the callback. It is shared: a callback
    // left pending by a failed poll may still run later.
    auto channel = std::make_shared<std::optional<std::expected<void, gpu::Error>>>();
    buffer.map_async(gpu::MapMode::Read, 0, std::nullopt,
                     [channel](std::expected<void, gpu::Error> result) { *channel = std::move(result); });
    auto polled = device.poll(true);
    auto invalid = device.pop_error_scope();
    if (!polled) {
        buffer.unmap();
        return std::unexpected(Error::poll(polled.error().message));
    }
    const auto &mapped = *channel;
    if (!mapped) {
        return std::unexpected(
            Error::map_read_buffer("the mapping completion channel closed without a result"));
    }
    if (!*mapped) {
        return std::unexpected(Error::map_read_buffer(mapped->error().message));
    }
    if (invalid) {
        buffer.unmap();
        return std::unexpected(Error::map_read_buffer(invalid->message));
    }
    auto bytes = buffer.get_mapped_range();
    // Appended row by row: the pixels are written once, never zeroed first.
    Image image{width, height, {}};
    const std::size_t packed = std::size_t(width) * 4;
    image.rgba.reserve(packed * height);
    const auto *source = reinterpret_cast<const std::uint8_t *>(bytes.data());
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t *line = source + std::size_t(row) * y;
        image.rgba.insert(image.rgba.end(), line, line + packed);
    }
    if (is_bgra(format)) {
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            std::swap(image.rgba[i], image.rgba[i + 2]);
        }
    }
    buffer.unmap();
    kept = std::move(buffer);
    return image;
}

std::expected<void, Error> save_png(const gpu::Device &device, const gpu::Queue &queue,
                                    const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                    gpu::TextureFormat format, const std::filesystem::path &path) {
    auto image = read_image(device, queue, texture, width, height, format);
    if (!image) {
        return std::unexpected(image.error());
    }
    return write_png(*image, path);
}

} // namespace framegrab
