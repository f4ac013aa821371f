#pragma once
// Inputs that stand for several files: parts split at NUL bytes, the first part the root file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string> split_parts(const std::uint8_t *data, std::size_t size, std::size_t most) {
    std::vector<std::string> parts;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    while (parts.size() + 1 < most) {
        const std::size_t cut = rest.find('\0');
        if (cut == std::string_view::npos) {
            break;
        }
        parts.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
    }
    parts.emplace_back(rest);
    return parts;
}

// The text as one string.
inline std::string_view text_of(const std::uint8_t *data, std::size_t size) {
    return {reinterpret_cast<const char *>(data), size};
}

} // namespace fuzz
