/*
 * Measures the samples, replaces the file with their raw bytes and prints the figures only once
 * that has succeeded.
 */
#include <rawstereo/output.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include <keepsake/replace_file.hpp>

namespace rawstereo {

namespace {

// The floats go out as they lie in memory, which is the file's order only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and flip the upper 56
        // bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

std::expected<void, std::string> write(const std::filesystem::path &out, std::span<const float> stereo) {
    float peak = 0.0f;
    for (const float sample : stereo) {
        // A NaN sample leaves the peak as it was, since std::max keeps its first argument unless
        // that is less.
        peak = std::max(peak, std::fabs(sample));
    }
    const std::string_view bytes(reinterpret_cast<const char *>(stereo.data()), stereo.size_bytes());
    if (auto replaced = keepsake::replace_file(out, bytes, ".tmp"); !replaced) {
        return std::unexpected(
            fmt::format("{}: cannot write: {}", out.string(), std::strerror(replaced.error().error)));
    }
    // Two floats make a frame: 96000 samples print as 48000 frames.
    fmt::print("frames {}\npeak {:.6f}\nfnv1a64 {:016x}\n", stereo.size() / 2, peak, fnv1a64(bytes));
    return {};
}

} // namespace rawstereo
