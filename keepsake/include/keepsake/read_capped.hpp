#pragma once
// Whole reads of named files that a user hands over: only regular files, and only up to a size cap.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace keepsake {

// The size caps of the files read whole, by kind.
inline constexpr std::uint64_t max_document_bytes = std::uint64_t{16} << 20; // shapes, tracks, scripts
inline constexpr std::uint64_t max_world_bytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t max_save_bytes = std::uint64_t{1} << 20;

struct ReadFailure {
    enum class Kind {
        // Opening or reading failed; `error` is the errno.
        System,
        // A directory, FIFO, device or socket.
        NotRegular,
        // More than `limit` bytes.
        TooLarge,
    };
    Kind kind = Kind::System;
    int error = 0;
    std::uint64_t limit = 0;
};

// Why the read failed, without the path: "not a regular file", "larger than {limit} bytes" or the
// system's reason.
std::string reason(const ReadFailure &failure);

// The line naming the path: "{path}: not a regular file",
// "{path}: larger than {limit} bytes" or "{path}: cannot read: {reason}".
std::string to_string(const ReadFailure &failure, const std::filesystem::path &path);

// The whole file, if it is a regular file (after links) of at most `limit` bytes. A FIFO or device is
// refused without waiting on it.
std::expected<std::string, ReadFailure> read_capped(const std::filesystem::path &path, std::uint64_t limit);

} // namespace keepsake
