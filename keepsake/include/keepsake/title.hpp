#pragma once
// The texts and paths a document shows to its editor.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace keepsake {

// "{*}{file name or Untitled} — {application}"; the file name converted lossily to UTF-8.
std::string title_text(bool dirty, const std::optional<std::filesystem::path> &path,
                       std::string_view application);

// The path's parent directory, else the working directory, else an empty path.
std::filesystem::path dialog_directory(const std::optional<std::filesystem::path> &path);

// Valid UTF-8 kept, every invalid byte replaced by U+FFFD.
std::string lossy_text(std::string_view bytes);

} // namespace keepsake
