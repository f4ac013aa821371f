#pragma once
// The canvas library's error kinds. Every kind displays as "canvas error".
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace pictor::error {

enum class ErrorKind : std::uint8_t {
    ImageNotFound,
    UnsupportedImageFormat,
    // A zero-sized image, or a source whose rows do not hold its pixels.
    InvalidImageSize,
    // An update that reaches outside the image.
    ImageUpdateOutOfBounds,
    // The renderer could not make or fill a texture.
    RendererFailure,
    // The renderer offers no screenshot.
    ScreenshotUnsupported,
};

std::string_view to_string(ErrorKind kind);

} // namespace pictor::error

template <> struct fmt::formatter<pictor::error::ErrorKind> : fmt::formatter<std::string_view> {
    auto format(pictor::error::ErrorKind kind, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(pictor::error::to_string(kind), ctx);
    }
};
