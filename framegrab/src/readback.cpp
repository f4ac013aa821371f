/*
 * Copies a GPU texture into a CPU-readable buffer, waits for the mapping and hands the pixels on
 * as an owned RGBA image, as a view passed to a callback, or as a PNG file. The read paths all go
 * through map_copy, which takes the caller's buffer out of `kept`; the caller of map_copy reads
 * the mapped bytes, unmaps, and only then puts the buffer back. Rows in the buffer are padded, so
 * code reading them must step by padded_row and not by the pixel width.
 */
#include <framegrab/framegrab.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace framegrab {
namespace {

// Every accepted format has four one-byte channels, which padded_row and packed_rgba rely on. A
// new format of another pixel size would break both.
bool readable(gpu::TextureFormat format) {
    using gpu::TextureFormat;
    return format == TextureFormat::Rgba8Unorm || format == TextureFormat::Rgba8UnormSrgb ||
           format == TextureFormat::Bgra8Unorm || format == TextureFormat::Bgra8UnormSrgb;
}

bool is_bgra(gpu::TextureFormat format) {
    return format == gpu::TextureFormat::Bgra8Unorm || format == gpu::TextureFormat::Bgra8UnormSrgb;
}

} // namespace

// Bytes from one row to the next in the copy buffer: four per pixel, rounded up to the multiple of
// 256 that the texture copy requires. A width of 65 needs 260 bytes and gives 128 / 64 * 256 =
// 512.
std::uint32_t padded_row(std::uint32_t width) {
    return (width + 63) / 64 * 256;
}

std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format) {
    gpu::Buffer buffer;
    // The local buffer starts empty, so each call allocates one; passing a kept buffer avoids that
    // for repeated frames of one size.
    return read_image(device, queue, texture, width, height, format, buffer);
}

namespace {

// Copies the texture into `kept` (or a new buffer when it does not fit) and maps it. The mapped buffer
// is returned and `kept` left empty: it is given back only once the read-back has succeeded.
std::expected<gpu::Buffer, Error> map_copy(const gpu::Device &device, const gpu::Queue &queue,
                                           const gpu::Texture &texture, std::uint32_t width,
                                           std::uint32_t height, gpu::TextureFormat format,
                                           gpu::Buffer &kept) {
    // Checked before `kept` is touched, so an unsupported format leaves the caller's buffer in
    // place.
    if (!readable(format)) {
        return std::unexpected(Error::unsupported_format(format));
    }
    const std::uint32_t row = padded_row(width);
    // Multiplied in 64 bits: rows of 65536 bytes times 65536 rows would wrap to 0 in 32.
    const std::uint64_t size = std::uint64_t(row) * height;
    // GPU validation failures of the copy would leave the buffer zero: catch them in a scope, so
    // a failed read-back is not taken for a black frame.
    device.push_error_scope();
    // The size must match exactly, so a smaller frame also gets a new buffer. Widths 60 and 64
    // both pad to 256 bytes and can share one.
    if (!kept || kept.size() != size || kept.map_state() != gpu::MapState::Unmapped) {
        kept = device.create_buffer(
            {"framegrab_readback", size, gpu::BufferUsage::MAP_READ | gpu::BufferUsage::COPY_DST});
    }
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
    // Popped before any result is examined, so the scope is closed on the failure returns below
    // too.
    auto invalid = device.pop_error_scope();
    if (!polled) {
        buffer.unmap();
        return std::unexpected(Error::poll(polled.error().message));
    }
    // Two layers: an empty optional means the callback has not run, while a held error means the
    // mapping itself failed.
    const auto &mapped = *channel;
    if (!mapped) {
        return std::unexpected(
            Error::map_read_buffer("the mapping completion channel closed without a result"));
    }
    if (!*mapped) {
        return std::unexpected(Error::map_read_buffer(mapped->error().message));
    }
    // The mapping can succeed although the copy was rejected, so the scope's error still has to
    // discard the bytes.
    if (invalid) {
        buffer.unmap();
        return std::unexpected(Error::map_read_buffer(invalid->message));
    }
    return buffer;
}

// The mapped rows, packed and in RGBA order.
Image packed_rgba(const std::uint8_t *source, std::uint32_t width, std::uint32_t height,
                  gpu::TextureFormat format) {
    const std::uint32_t row = padded_row(width);
    // Appended row by row: the pixels are written once, never zeroed first.
    Image image{width, height, {}};
    const std::size_t packed = std::size_t(width) * 4;
    image.rgba.reserve(packed * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t *line = source + std::size_t(row) * y;
        // Takes only the pixels and drops the padding: at width 65, 260 bytes of each 512.
        image.rgba.insert(image.rgba.end(), line, line + packed);
    }
    if (is_bgra(format)) {
        // Swaps the first and third byte of each pixel; green and alpha already sit in place.
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            std::swap(image.rgba[i], image.rgba[i + 2]);
        }
    }
    return image;
}

const std::uint8_t *mapped_bytes(const gpu::Buffer &buffer) {
    return reinterpret_cast<const std::uint8_t *>(buffer.get_mapped_range().data());
}

} // namespace

std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format, gpu::Buffer &kept) {
    auto buffer = map_copy(device, queue, texture, width, height, format, kept);
    if (!buffer) {
        return std::unexpected(std::move(buffer.error()));
    }
    // The pixels are copied out before unmap, which ends access to the mapped range.
    Image image = packed_rgba(mapped_bytes(*buffer), width, height, format);
    buffer->unmap();
    kept = std::move(*buffer);
    return image;
}

// Calls `use` once, before returning, and only if the read-back succeeded. The view points into
// mapped memory or a local image, so it must not be kept after `use` returns.
std::expected<void, Error> read_in_place(const gpu::Device &device, const gpu::Queue &queue,
                                         const gpu::Texture &texture, std::uint32_t width,
                                         std::uint32_t height, gpu::TextureFormat format, gpu::Buffer &kept,
                                         const std::function<void(const ImageView &)> &use) {
    auto buffer = map_copy(device, queue, texture, width, height, format, kept);
    if (!buffer) {
        return std::unexpected(std::move(buffer.error()));
    }
    if (is_bgra(format)) {
        const Image image = packed_rgba(mapped_bytes(*buffer), width, height, format);
        use(ImageView(width, height, std::size_t(width) * 4, image.rgba.data()));
    } else {
        // No copy here: the view's stride carries the row padding, so `use` must step by it.
        use(ImageView(width, height, padded_row(width), mapped_bytes(*buffer)));
    }
    buffer->unmap();
    kept = std::move(*buffer);
    return {};
}

std::expected<void, Error> save_png(const gpu::Device &device, const gpu::Queue &queue,
                                    const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                    gpu::TextureFormat format, const std::filesystem::path &path) {
    gpu::Buffer buffer;
    std::expected<void, Error> written;
    // `written` starts as success and is replaced inside the callback, which runs before
    // read_in_place returns. A read-back error is reported first; otherwise the result is that of
    // write_png.
    auto read = read_in_place(device, queue, texture, width, height, format, buffer,
                              [&](const ImageView &image) { written = write_png(image, path); });
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    return written;
}

} // namespace framegrab
