#pragma once
// Offscreen rendering on a headless GPU device, read-back of a texture's pixels and PNG frames.
#include <framegrab/error.hpp>

#include <gpu/device.hpp>
#include <gpu/instance.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <vector>

namespace framegrab {

// An offscreen render target: the texture, its default view, its size and format.
struct Target {
    gpu::Texture texture{};
    gpu::TextureView view{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm;
};

// Read-back pixels: width x height RGBA, 4 bytes each (R, G, B, A), rows top to bottom, packed.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba{};
};

// Pixels held elsewhere, read in place: RGBA rows top to bottom, each `stride` bytes after the last
// (at least width x 4).
struct ImageView {
    ImageView(std::uint32_t width, std::uint32_t height, std::size_t stride, const std::uint8_t *rgba)
        : width(width), height(height), stride(stride), rgba(rgba) {}

    std::uint32_t width;
    std::uint32_t height;
    std::size_t stride;
    const std::uint8_t *rgba;
};

// A GPU context without a window. Device and queue are shared handles, so a renderer can hold
// them as well.
class Headless {
public:
    // Uses the GPU layer's environment variables (ZOOMFRAY_GPU_ADAPTER, _BACKEND, _POWER).
    // The layer's requests complete at once, so this returns when the device is ready.
    static std::expected<Headless, Error> create();
    static std::expected<Headless, Error> create(const gpu::Environment &environment);
    // The same, for callers that wait for completion on their own thread.
    static std::expected<Headless, Error> blocking() { return create(); }

    // A texture "framegrab_target" of the size and format, usage COPY_SRC | COPY_DST | RENDER_ATTACHMENT.
    Target target(std::uint32_t width, std::uint32_t height, gpu::TextureFormat format) const;
    // Reads back through a buffer kept from one call to the next while the size stays, so that a
    // loop reading frames makes no buffer per frame.
    std::expected<Image, Error> read_image(const Target &target) const;
    // The same through that buffer, lending the pixels in place (see the free read_in_place).
    std::expected<void, Error> read_in_place(const Target &target,
                                             const std::function<void(const ImageView &)> &use) const;

    gpu::Instance instance;
    gpu::Adapter adapter;
    gpu::Device device;
    gpu::Queue queue;

private:
    mutable gpu::Buffer readback_{};
};

// Bytes per row of the read-back buffer: width x 4 rounded up to a multiple of 256.
std::uint32_t padded_row(std::uint32_t width);

// Copies the texture into a mapped buffer and returns its pixels as RGBA. Formats other than
// Rgba8Unorm, Rgba8UnormSrgb, Bgra8Unorm and Bgra8UnormSrgb fail before any GPU work.
std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format);
// The same through `kept`: used when it is a read-back buffer of the size this read-back needs,
// replaced by a new one otherwise; emptied when the read-back fails, so that a buffer left mapped
// or pending is never used again.
std::expected<Image, Error> read_image(const gpu::Device &device, const gpu::Queue &queue,
                                       const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                       gpu::TextureFormat format, gpu::Buffer &kept);

// Reads back as read_image does through `kept`, then calls `use` once with the pixels where they lie in
// the mapped buffer (BGRA textures: in a converted copy), valid only during the call; no call when
// the read-back fails.
std::expected<void, Error> read_in_place(const gpu::Device &device, const gpu::Queue &queue,
                                         const gpu::Texture &texture, std::uint32_t width,
                                         std::uint32_t height, gpu::TextureFormat format, gpu::Buffer &kept,
                                         const std::function<void(const ImageView &)> &use);

// Reads the texture back and writes it as an 8-bit RGBA, non-interlaced PNG file.
std::expected<void, Error> save_png(const gpu::Device &device, const gpu::Queue &queue,
                                    const gpu::Texture &texture, std::uint32_t width, std::uint32_t height,
                                    gpu::TextureFormat format, const std::filesystem::path &path);

// Writes pixels as a PNG file with a fast encoder of its own (no row filters; matches only with the
// pixel before and the pixel above). The same pixels always give the same bytes. Every failure is
// reported: opening as Write, a size a PNG file cannot hold and every write and the close as Encode.
std::expected<void, Error> write_png(const Image &image, const std::filesystem::path &path);
// The same from pixels read in place; a stride shorter than a row is an Encode failure.
std::expected<void, Error> write_png(const ImageView &image, const std::filesystem::path &path);

} // namespace framegrab
