/*
 * Converts between UTF-8 bytes and code points. Both whole-text functions walk the input through
 * decode, stepping by the length it reports, which is at least 1 even for invalid input, so the
 * walks end. They differ at an invalid sequence: is_valid stops there, while lossy writes the
 * replacement through append and goes on.
 */
#include <runewise/utf8.hpp>

namespace runewise {
namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

Decoded decode(std::string_view text, std::size_t at) {
    // Plain char may be signed, so without the cast bytes from 0x80 up could compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t code = 0;
    // The allowed range of the second byte narrows for E0, ED, F0 and F4, which rules out
    // overlong forms, surrogates and code points past U+10FFFF at the earliest byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 fall through to the invalid branch, since two-byte forms led by them could only
    // encode values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {replacement, 1, false};
    }
    // At a failure i counts the bytes accepted so far, and the offending byte is left for the next
    // call: E2 82 5A gives length 2, and 5A is then decoded as Z.
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            return {replacement, i, false};
        }
        const unsigned char next = byte(at + i);
        const bool in_range = i == 1 ? (next >= low && next <= high) : is_continuation(next);
        if (!in_range) {
            return {replacement, i, false};
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length, true};
}

bool is_valid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode(text, at);
        if (!d.valid) {
            return false;
        }
        at += d.length;
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    std::string out;
    // Only a starting size: one invalid byte becomes three bytes of output, so the result can
    // outgrow it.
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decode(bytes, at);
        if (d.valid) {
            out.append(bytes.substr(at, d.length));
        } else {
            append(out, replacement);
        }
        at += d.length;
    }
    return out;
}

// The size of the code picks the form, the shortest that fits. Surrogates and values past U+10FFFF
// are not checked for here.
void append(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace runewise
