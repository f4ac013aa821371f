#pragma once
// The output of the audio render tools: interleaved stereo written as raw little-endian 32-bit floats.
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace rawstereo {

// Replaces `out` with the samples, then prints "frames N", "peak P" (the largest magnitude) and
// "fnv1a64 H" (64-bit FNV-1a of the bytes written), one a line. The error names the file and the cause.
std::expected<void, std::string> write(const std::filesystem::path &out, std::span<const float> stereo);

} // namespace rawstereo
