/*
 * Writes 16-bit mono samples as a PCM WAV file: a 44-byte header, then the samples.
 */
#include <testkit/wav.hpp>

#include <fstream>

namespace testkit {

void write_wav(const std::filesystem::path &path, const std::vector<std::int16_t> &frames,
               std::uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian, so bytes are emitted lowest first whatever the host order.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<std::uint32_t>(frames.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 36 remaining header bytes plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second at two bytes per sample: 48000 gives 96000.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const auto f : frames) {
        u16(static_cast<std::uint16_t>(f));
    }
}

} // namespace testkit
