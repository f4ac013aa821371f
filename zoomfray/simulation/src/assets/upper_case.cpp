// The full upper-case mapping (ß to SS), from ICU in the root locale.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <zoomfray/assets/unicode.hpp>

namespace zoomfray::assets::unicode {

std::u32string to_upper(char32_t code) {
    // Surrogates and values past the last code point have no UTF-16 form, so they come back
    // unchanged.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::u32string(1, code);
    }
    UChar source[2];
    int32_t source_length = 0;
    UBool error = false;
    U16_APPEND(source, source_length, 2, static_cast<UChar32>(code), error);
    UChar upper[8];
    UErrorCode status = U_ZERO_ERROR;
    // The length counts UTF-16 units, not characters, and a result that does not fit the buffer is
    // a failure, which returns the input.
    const int32_t length = u_strToUpper(upper, 8, source, source_length, "", &status);
    if (U_FAILURE(status) || error) {
        return std::u32string(1, code);
    }
    std::u32string out;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Joins surrogate pairs again: U+10428 goes in as two units and comes out as the single
        // U+10400.
        U16_NEXT(upper, i, length, c);
        out += static_cast<char32_t>(c);
    }
    return out;
}

} // namespace zoomfray::assets::unicode
