#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testkit {

// A mono 16-bit PCM WAV file of the given frames (little-endian, as the format wants).
void write_wav(const std::filesystem::path &path, const std::vector<std::int16_t> &frames,
               std::uint32_t rate = 44100);

} // namespace testkit
