#pragma once
// The file operations under a document: whole reads, atomic writes and numbered backups.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace keepsake {

using Bytes = std::vector<std::uint8_t>;

// The whole file if it is a regular file (after links) of at most `limit` bytes, or why not: the
// system's reason, EISDIR for a directory, not_regular_file() for a FIFO, device or socket (refused
// without waiting on it) and EFBIG (std::errc::file_too_large) above the limit.
std::expected<Bytes, std::error_code> read_file(const std::filesystem::path &path, std::uint64_t limit);

// The error of a read of a FIFO, device or socket; its message is "not a regular file".
std::error_code not_regular_file();

// The path's text with the decimal digits of `n` appended: level.world and 1 give level.world1.
std::filesystem::path backup_path(const std::filesystem::path &path, std::size_t n);

// Shifts backups 1..count-1 up by one and copies the file to backup 1. Failures are ignored; nothing
// happens when count is 0 or the file does not exist.
void rotate_backups(const std::filesystem::path &path, std::size_t count);

// Writes the bytes to a sibling "<path>.new.XXXXXX", syncs it and renames it over the path. On failure the
// old file is left as it was and the sibling is removed.
std::expected<void, std::error_code> write_atomic(const std::filesystem::path &path,
                                                  std::span<const std::uint8_t> bytes);

} // namespace keepsake
