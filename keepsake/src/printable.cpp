/*
 * Builds an escaped copy of a text, one byte at a time.
 */
#include <keepsake/printable.hpp>

#include <fmt/format.h>

namespace keepsake {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes are negative and would pass the test below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            // Doubled so that a literal backslash cannot be mistaken for an escape.
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Two digits, padded: byte 0x07 gives \x07.
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace keepsake
