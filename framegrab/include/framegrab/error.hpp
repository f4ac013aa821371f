#pragma once
#include <gpu/format.hpp>

#include <filesystem>
#include <fmt/format.h>
#include <string>

namespace framegrab {

enum class ErrorKind { NoAdapter, DeviceCreation, Poll, MapReadBuffer, UnsupportedFormat, Write, Encode };

// A failure of offscreen rendering or PNG writing. `text` is what the variant carries (the
// underlying error's text); `format` belongs to UnsupportedFormat, `path` to Write.
struct Error {
    ErrorKind kind = ErrorKind::Encode;
    std::string text{};
    gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm;
    std::filesystem::path path{};

    static Error no_adapter(std::string text) { return {ErrorKind::NoAdapter, std::move(text)}; }
    static Error device_creation(std::string text) { return {ErrorKind::DeviceCreation, std::move(text)}; }
    static Error poll(std::string text) { return {ErrorKind::Poll, std::move(text)}; }
    static Error map_read_buffer(std::string text) { return {ErrorKind::MapReadBuffer, std::move(text)}; }
    static Error unsupported_format(gpu::TextureFormat format) {
        return {ErrorKind::UnsupportedFormat, {}, format};
    }
    static Error write(std::filesystem::path path, std::string io_error) {
        return {ErrorKind::Write, std::move(io_error), gpu::TextureFormat::Rgba8Unorm, std::move(path)};
    }
    static Error encode(std::string text) { return {ErrorKind::Encode, std::move(text)}; }
};

// The display text, e.g. "failed to write out/1.png: No such file or directory".
std::string to_string(const Error &error);

} // namespace framegrab

template <> struct fmt::formatter<framegrab::Error> : fmt::formatter<std::string> {
    auto format(const framegrab::Error &error, format_context &ctx) const {
        return fmt::formatter<std::string>::format(framegrab::to_string(error), ctx);
    }
};
