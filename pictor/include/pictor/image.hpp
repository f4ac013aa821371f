#pragma once
// Image ids, descriptions and pixel sources of the canvas's image store.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include <pictor/error.hpp>

namespace pictor::image {

// A slot index and the slot's generation; the version is odd while the slot is occupied.
struct ImageId {
    std::uint32_t version = 0;
    std::uint32_t index = 0;

    friend constexpr bool operator==(const ImageId &, const ImageId &) = default;
};

using ImageFlags = std::uint32_t;
namespace flags {
inline constexpr ImageFlags GENERATE_MIPMAPS = 1;
inline constexpr ImageFlags REPEAT_X = 2;
inline constexpr ImageFlags REPEAT_Y = 4;
inline constexpr ImageFlags FLIP_Y = 8;
inline constexpr ImageFlags PREMULTIPLIED = 16;
inline constexpr ImageFlags NEAREST = 32;
// Drawn into as the screen target is (top row first) and stored like it, so that copy_image puts it
// onto the screen as a plain copy of its texels; sampled, it shows upside down.
inline constexpr ImageFlags SCREEN_COPY = 64;
} // namespace flags

enum class PixelFormat : std::uint8_t { Rgb8 = 0, Rgba8 = 1, Gray8 = 2 };

struct ImageInfo {
    std::size_t width = 0;
    std::size_t height = 0;
    ImageFlags flags = 0;
    PixelFormat format = PixelFormat::Rgba8;

    friend constexpr bool operator==(const ImageInfo &, const ImageInfo &) = default;
};

// The pixel layout a decoder reports.
enum class DecodedLayout : std::uint8_t { Gray8, Rgb8, Rgba8, Other };

// A decoded image as a decoder hands it over; the bytes stay the caller's.
struct DecodedImage {
    DecodedLayout layout = DecodedLayout::Other;
    std::size_t width = 0;
    std::size_t height = 0;
    std::span<const std::uint8_t> bytes;
};

// Pixel rows owned by the caller; stride counts pixels.
class ImageSource {
public:
    enum class Kind : std::uint8_t { Rgb, Rgba, Gray };

    static ImageSource rgb(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                           std::size_t stride);
    static ImageSource rgba(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                            std::size_t stride);
    static ImageSource gray(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                            std::size_t stride);
    // Gray, RGB or RGBA of 8 bits; any other layout is the unsupported-format error.
    static std::expected<ImageSource, error::ErrorKind> try_from(const DecodedImage &decoded);

    Kind kind() const { return kind_; }
    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t stride() const { return stride_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t bytes_per_pixel() const;

    // True when the rows really hold width pixels each: stride ≥ width and enough bytes.
    bool rows_fit() const;
    // The pixels as tightly packed rows of RGBA (Rgb gets alpha 255) or gray bytes, honouring the stride.
    std::vector<std::uint8_t> packed_rows() const;

private:
    ImageSource(Kind kind, std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                std::size_t stride)
        : kind_(kind), bytes_(bytes), width_(width), height_(height), stride_(stride) {}

    Kind kind_;
    std::span<const std::uint8_t> bytes_;
    std::size_t width_;
    std::size_t height_;
    std::size_t stride_;
};

} // namespace pictor::image
