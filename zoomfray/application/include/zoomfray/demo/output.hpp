#pragma once
// The files of a capture's output directory other than the frames' contents: the frames directory made
// and cleared, and the soundtrack and manifest replaced in one step.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zoomfray::demo::capture {

inline constexpr std::string_view frames_name = "frames";
inline constexpr std::string_view soundtrack_name = "soundtrack.f32le";
inline constexpr std::string_view manifest_name = "manifest.txt";

// A frame file's name: one or more ASCII digits, then ".png".
bool frame_file_name(std::string_view name);

// Frame N's file in the frames directory: N with at least six digits, zero-padded, and ".png".
std::filesystem::path frame_path(const std::filesystem::path &frames, std::uint32_t number);

// A frame file left half-written by a run that was stopped: a frame file's name, then ".tmp".
bool frame_temporary_name(std::string_view name);

// Makes DIR/"frames" with every missing parent and proves DIR and DIR/"frames" writable by creating
// and removing a probe file in each; nothing that was there is touched. "{action} {path} failed:
// {cause}" for the first failure, with "creating directory", "writing into directory" or "removing
// probe file".
std::expected<void, std::string> prove_output(const std::filesystem::path &directory);

// Removes the regular files in DIR/"frames" named like frames or their temporary siblings (never a
// link, a directory or anything else, never below it), then a soundtrack or manifest left in DIR by
// an earlier run (a file or a link; a directory stays). "{action} {path} failed: {cause}" for the
// first failure, with "reading", "removing old frame", "removing old soundtrack" or "removing old
// manifest".
std::expected<void, std::string> clear_output(const std::filesystem::path &directory);

// `prove_output`, then `clear_output`.
std::expected<void, std::string> prepare_output(const std::filesystem::path &directory);

// Writes the bytes to a synced temporary sibling of `path` and renames it over `path`;
// "{action} {path} failed: {cause}" when that fails.
std::expected<void, std::string> write_output(const std::filesystem::path &path, std::string_view bytes,
                                              std::string_view action);

} // namespace zoomfray::demo::capture
