/*
 * Describes pixel bytes by kind, width, height and stride, checks that the bytes reach far enough,
 * and copies them out without row padding. The stride counts pixels, not bytes. The factories
 * store what they are given unchecked; packed_rows calls rows_fit before it touches a byte.
 */
#include <pictor/image.hpp>

#include <limits>

namespace pictor::image {

ImageSource ImageSource::rgb(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                             std::size_t stride) {
    return {Kind::Rgb, bytes, width, height, stride};
}

ImageSource ImageSource::rgba(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                              std::size_t stride) {
    return {Kind::Rgba, bytes, width, height, stride};
}

ImageSource ImageSource::gray(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height,
                              std::size_t stride) {
    return {Kind::Gray, bytes, width, height, stride};
}

// Decoded rows are taken as tightly packed, so the width doubles as the stride. A layout outside
// the three handled ones becomes an error.
std::expected<ImageSource, error::ErrorKind> ImageSource::try_from(const DecodedImage &decoded) {
    switch (decoded.layout) {
    case DecodedLayout::Gray8:
        return gray(decoded.bytes, decoded.width, decoded.height, decoded.width);
    case DecodedLayout::Rgb8:
        return rgb(decoded.bytes, decoded.width, decoded.height, decoded.width);
    case DecodedLayout::Rgba8:
        return rgba(decoded.bytes, decoded.width, decoded.height, decoded.width);
    case DecodedLayout::Other:
        break;
    }
    return std::unexpected(error::ErrorKind::UnsupportedImageFormat);
}

std::size_t ImageSource::bytes_per_pixel() const {
    switch (kind_) {
    case Kind::Rgb:
        return 3;
    case Kind::Rgba:
        return 4;
    case Kind::Gray:
        return 1;
    }
    return 4;
}

// The last row needs no padding: Rgb with width 2, height 3 and stride 4 needs 2 · 4 · 3 + 2 · 3 =
// 30 bytes, not 36. An image without pixels fits any buffer.
bool ImageSource::rows_fit() const {
    if (width_ == 0 || height_ == 0) {
        return true;
    }
    if (stride_ < width_) {
        return false;
    }
    constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
    const std::size_t bpp = bytes_per_pixel();
    // Bytes needed: (height − 1) rows of stride, then one row of width, without overflow.
    if (stride_ > max / bpp || height_ - 1 > max / (stride_ * bpp)) {
        return false;
    }
    const std::size_t before_last = (height_ - 1) * stride_ * bpp;
    if (width_ * bpp > max - before_last) {
        return false;
    }
    return bytes_.size() >= before_last + width_ * bpp;
}

// Returns an empty vector both for an image without pixels and for one whose bytes fall short. Rgb
// pixels gain an alpha of 255, so the output has 4 bytes per pixel, or 1 for Gray.
std::vector<std::uint8_t> ImageSource::packed_rows() const {
    std::vector<std::uint8_t> out;
    if (!rows_fit() || width_ == 0 || height_ == 0) {
        return out;
    }
    const std::size_t in_bpp = bytes_per_pixel();
    const std::size_t out_bpp = kind_ == Kind::Gray ? 1 : 4;
    out.reserve(width_ * height_ * out_bpp);
    for (std::size_t row = 0; row < height_; ++row) {
        const std::uint8_t *p = bytes_.data() + row * stride_ * in_bpp;
        if (kind_ == Kind::Rgb) {
            for (std::size_t x = 0; x < width_; ++x) {
                out.insert(out.end(), {p[3 * x], p[3 * x + 1], p[3 * x + 2], std::uint8_t{255}});
            }
        } else {
            out.insert(out.end(), p, p + width_ * in_bpp);
        }
    }
    return out;
}

} // namespace pictor::image
