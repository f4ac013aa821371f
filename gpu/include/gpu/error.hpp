#pragma once
#include <fmt/format.h>

#include <string>

namespace gpu {

enum class ErrorKind {
    Validation, // a call broke a rule of the interface; the call had no effect
    NoAdapter,  // no adapter matched the request
    Device,     // a device or context could not be made or used
    Surface,    // the window surface cannot give or present a texture
    Map,        // a buffer mapping failed
};

// A failure of the GPU layer; `message` is the display text.
struct Error {
    ErrorKind kind = ErrorKind::Validation;
    std::string message{};
};

std::string to_string(const Error &error);

} // namespace gpu

template <> struct fmt::formatter<gpu::Error> : fmt::formatter<std::string> {
    auto format(const gpu::Error &error, format_context &ctx) const {
        return fmt::formatter<std::string>::format(gpu::to_string(error), ctx);
    }
};
