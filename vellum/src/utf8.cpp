/*
 * Checks and repairs UTF-8 by taking one sequence at a time off the front of the text. A single
 * scanner serves both public functions: the sign of its result says whether the bytes are well
 * formed, and its size says how many to skip. That size is at least one, which is what makes both
 * loops end. The scanner reads the first byte unconditionally, so it must be given non-empty text.
 */
#include "utf8.hpp"

#include <cstddef>

namespace vellum::detail {

namespace {

// The length of the well-formed sequence at the start of the text, or, as a negative number, the
// length of the ill-formed prefix to replace (at least one byte).
long sequence(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // These bounds apply to the second byte only. The special leads narrow them to shut out
    // overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) {
            return -static_cast<long>(i);
        }
        unsigned char c = byte(i);
        bool ok = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!ok) {
            // The offending byte is left for the next call: E2 41 gives -1, so the 'A' survives.
            return -static_cast<long>(i);
        }
    }
    return static_cast<long>(length);
}

} // namespace

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        long n = sequence(text);
        if (n < 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        long n = sequence(text);
        if (n > 0) {
            out.append(text.substr(0, static_cast<std::size_t>(n)));
            text.remove_prefix(static_cast<std::size_t>(n));
        } else {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(static_cast<std::size_t>(-n));
        }
    }
    return out;
}

} // namespace vellum::detail
