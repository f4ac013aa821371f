#pragma once
// Whole-file reads with the system's reason on failure.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace zoomfray::assets::files {

// "{reason} (os error {number})" for an errno value.
std::string os_error_text(int number);

// The whole file's bytes, or the reason it could not be read.
std::expected<std::string, std::string> read_all(const std::filesystem::path &path);

} // namespace zoomfray::assets::files
