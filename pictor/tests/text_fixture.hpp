/*
 * Loads whole font files into byte vectors for the text tests. Each named function only picks a
 * path, below the source tree or in the system font directory, and hands it to the one reader. A
 * file that can't be opened comes back as an empty vector, not as an error, so the problem first
 * shows when the bytes are registered as a font.
 */
#pragma once
// Font bytes for the text tests: the UI fonts of the repository, system test fonts, the variable fixture.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <testkit/paths.hpp>

namespace text_test {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg() the file size. A failed open counts as 0 and a tellg()
    // result of −1 is clamped on the next line, so the cast to size_t can't wrap into a huge
    // allocation.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline std::vector<std::uint8_t> rubik_light() {
    return read_bytes(testkit::source_dir() / "assets/fonts/Rubik-Light.ttf");
}
inline std::vector<std::uint8_t> rubik_extra_bold() {
    return read_bytes(testkit::source_dir() / "assets/fonts/Rubik-ExtraBold.ttf");
}
inline std::vector<std::uint8_t> rubik_variable() {
    return read_bytes(testkit::source_dir() / "pictor/tests/fonts/rubik-latin-wght-normal.woff2");
}
inline std::vector<std::uint8_t> dejavu_sans() {
    return read_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}
inline std::vector<std::uint8_t> noto_color_emoji() {
    return read_bytes("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
}

} // namespace text_test
