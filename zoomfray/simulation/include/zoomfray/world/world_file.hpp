#pragma once
// World files on disk: read whole, replaced atomically.
#include <expected>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <zoomfray/world/world.hpp>

namespace zoomfray::world {

// Why a world file could not be read or written; the message is the text to show.
class FileError {
public:
    explicit FileError(std::string message) : message_(std::move(message)) {}
    const std::string &message() const { return message_; }

    friend bool operator==(const FileError &, const FileError &) = default;

private:
    std::string message_;
};

std::string to_string(const FileError &error);

// The file's bytes read whole, then World::load. The error is the system's reason for a failed
// read, "{path}: not a regular file" for a FIFO or device, "{path}: larger than {cap} bytes" past
// keepsake::max_world_bytes, or the loader's message unchanged.
std::expected<World, FileError> read_world_file(const std::filesystem::path &path);

// The stored bytes go to a sibling "<name>.new.XXXXXX", which is flushed, synced and renamed over the
// target, so the target holds either the old or the new world, never a part of one.
std::expected<void, FileError> write_world_file(const World &world, const std::filesystem::path &path);

} // namespace zoomfray::world

template <> struct fmt::formatter<zoomfray::world::FileError> : fmt::formatter<std::string_view> {
    auto format(const zoomfray::world::FileError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message(), ctx);
    }
};
