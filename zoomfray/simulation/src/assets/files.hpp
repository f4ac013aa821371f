#pragma once
// Whole-file reads with the system's reason on failure.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace zoomfray::assets::files {

// The system's text for an errno value, as strerror gives it.
std::string os_error_text(int number);

// The whole file's bytes, or the reason it could not be read: a directory is "Is a directory", another
// file that is not regular (a FIFO, a device) "not a regular file", and one of more than `limit` bytes
// "larger than {limit} bytes".
std::expected<std::string, std::string> read_all(const std::filesystem::path &path, std::uint64_t limit);

} // namespace zoomfray::assets::files
