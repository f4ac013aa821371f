/*
 * Splits directive text at Unicode whitespace and turns the pieces into numbers, bools and tokens
 * for the other parsers. Tokens walks a string_view from front to back, and next(), trim and the
 * split functions return views into the input, so the text must outlive what they return. Number
 * reading goes through read_float, which checks the syntax itself before it calls std::from_chars;
 * the parse_ functions that return std::expected add a message with the line and a label.
 * Malformed UTF-8 never stops a scan, it just counts as ordinary characters.
 */
#include <tunesmith/track/format/lexical.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tunesmith::track::format {

namespace {

struct Decoded {
    char32_t code;
    std::size_t length;
};

// Decodes one UTF-8 sequence; a malformed byte counts as one non-whitespace character.
Decoded decode_at(std::string_view text, std::size_t i) {
    // char may be signed, so bytes go through unsigned char before they are masked and compared.
    // The caller must pass an i below text.size().
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    // The leading bits of the first byte give the length, and the remaining bits start the code.
    // For C2 A0 the length is 2 and the code starts at 2; the second byte adds 0x20, giving (2 <<
    // 6) | 0x20 = 0xA0, a no-break space.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        code = b0 & 0x07;
    } else {
        // Reached by a continuation byte without a lead or by a byte from 0xF8 up. 0xFFFD is not
        // whitespace, and length 1 lets the scan resume at the very next byte.
        return {0xFFFD, 1};
    }
    // Must come before the loop, which would otherwise read past the end when a sequence is cut
    // off.
    if (i + length > text.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        code = (code << 6) | (b & 0x3F);
    }
    return {code, length};
}

// ASCII whitespace: tab, line feed, vertical tab, form feed, carriage return and space.
bool is_ascii_white_space(unsigned char b) {
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
}

// Byte length of the whitespace character starting at i, or 0.
std::size_t white_space_at(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        return is_ascii_white_space(b) ? 1 : 0;
    }
    const Decoded d = decode_at(text, i);
    return is_white_space(d.code) ? d.length : 0;
}

// Byte length of a whitespace character ending exactly at `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
    if (end == 0) {
        return 0;
    }
    // Steps back over continuation bytes (10xxxxxx) to find the lead byte, looking at four bytes
    // at most, the longest sequence decode_at accepts.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const Decoded d = decode_at(text, start);
    // The decoded character has to end exactly at end. For a space followed by a stray 0x80,
    // decoding starts at the space and covers one byte of two, so the result is 0 and trimming
    // stops there.
    return start + d.length == end && is_white_space(d.code) ? d.length : 0;
}

std::size_t first_white_space(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (is_ascii_white_space(b)) {
                return i;
            }
            ++i;
            continue;
        }
        const Decoded d = decode_at(text, i);
        if (is_white_space(d.code)) {
            return i;
        }
        // Moves by whole characters; text without whitespace yields its full size, which callers
        // can use directly as the token end.
        i += d.length;
    }
    return text.size();
}

std::string_view trim_start(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = white_space_at(text, i);
        if (n == 0) {
            break;
        }
        i += n;
    }
    return text.substr(i);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The size check comes first because this form of std::equal reads as many characters from b
    // as a has. Only ASCII letters are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
               };
               return lower(x) == lower(y);
           });
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal syntax; on success gives a decimal exponent estimate of the magnitude, used to tell
// overflow from underflow when a value lies beyond even the range of a double.
bool check_decimal(std::string_view body, long &magnitude) {
    std::size_t i = 0;
    // Leading zeros do not count towards the magnitude. "1234.5e3" gives 4 + 3 = 7, and "0.0012"
    // has two zeros before its first significant digit and gives -2.
    long significant_int_digits = 0;
    long fraction_zeros = 0;
    bool seen_nonzero = false;
    std::size_t digits = 0;
    while (i < body.size() && is_digit(body[i])) {
        seen_nonzero = seen_nonzero || body[i] != '0';
        if (seen_nonzero) {
            ++significant_int_digits;
        }
        ++i;
        ++digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) {
            if (!seen_nonzero && body[i] == '0') {
                ++fraction_zeros;
            }
            seen_nonzero = seen_nonzero || body[i] != '0';
            ++i;
            ++digits;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and "e5" do
    // not.
    if (digits == 0) {
        return false;
    }
    long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negative = body[i] == '-';
            ++i;
        }
        if (i == body.size()) {
            return false;
        }
        while (i < body.size() && is_digit(body[i])) {
            // The cap keeps long digit runs from overflowing long, and it is still far beyond the
            // exponent range of a double.
            exponent = std::min(exponent * 10 + (body[i] - '0'), 1000000L);
            ++i;
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    // Trailing characters make the whole text invalid, so "1.5x" is not read as 1.5.
    if (i != body.size()) {
        return false;
    }
    magnitude = (significant_int_digits > 0 ? significant_int_digits : -fraction_zeros) + exponent;
    return true;
}

std::optional<float> read_float(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    // std::from_chars does not take a leading plus, so the sign is handled here and applied at the
    // end. A second sign stays in body and fails check_decimal.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    const float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (equals_ignoring_case(body, "nan")) {
        // copysign sets the sign bit directly; multiplying a NaN by -1 is not a dependable way to
        // do that.
        return std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
    }
    long magnitude = 0;
    // Needed before std::from_chars, which stops quietly at the first character it cannot use and
    // knows forms, such as "nan(...)", that are not wanted here.
    if (!check_decimal(body, magnitude)) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    if (result.ec == std::errc{} && result.ptr == body.data() + body.size()) {
        return sign * value;
    }
    // Beyond the float range: overflow gives infinity, underflow zero.
    double wide = 0.0;
    const auto wide_result = std::from_chars(body.data(), body.data() + body.size(), wide);
    if (wide_result.ec == std::errc{}) {
        return sign * static_cast<float>(wide);
    }
    // Not even a double can hold the value, and from_chars does not say in which direction. 1e400
    // has magnitude 401 and becomes infinity; 1e-400 has -399 and becomes zero with the sign kept.
    return magnitude > 0 ? sign * std::numeric_limits<float>::infinity() : sign * 0.0f;
}

} // namespace

// Expects a decoded code point, not a byte; 0x85 and 0xA0 also occur as continuation bytes inside
// other characters.
bool is_white_space(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The front is trimmed first, so blank text is already empty when the backward loop starts.
std::string_view trim(std::string_view text) {
    text = trim_start(text);
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t n = white_space_before(text, end);
        if (n == 0) {
            break;
        }
        end -= n;
    }
    return text.substr(0, end);
}

// "layer  Lead synth " gives the head "layer" and the rest "Lead synth". Text that begins with
// whitespace gives an empty head, and text without any gives an empty rest.
HeadAndRest split_first_whitespace(std::string_view text) {
    const std::size_t split = first_white_space(text);
    return {text.substr(0, split), trim(text.substr(split))};
}

// The separator after a token stays in rest_ until the next call trims it. Once the text is used
// up, further calls keep returning nullopt.
std::optional<std::string_view> Tokens::next() {
    rest_ = trim_start(rest_);
    if (rest_.empty()) {
        return std::nullopt;
    }
    const std::size_t end = first_white_space(rest_);
    const std::string_view token = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return token;
}

std::optional<std::string_view> Tokens::peek() const {
    // Advances a copy, so this object stays where it is and the following next() returns the same
    // token.
    Tokens copy = *this;
    return copy.next();
}

std::vector<std::string_view> split_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    Tokens stream(text);
    while (const auto token = stream.next()) {
        tokens.push_back(*token);
    }
    return tokens;
}

// Does not trim: the text must be exactly one number, and empty text is an error. "inf" and "nan"
// count as numbers, so callers that need a finite value or a range must test for it.
std::expected<float, ParseError> parse_float(std::string_view text, std::size_t line, std::string_view what) {
    if (const auto value = read_float(text)) {
        return *value;
    }
    return std::unexpected(err(line, fmt::format("invalid number for {}: '{}'", what, text)));
}

std::expected<float, ParseError> parse_next_float(Tokens &tokens, std::size_t line, std::string_view what) {
    const auto token = tokens.next();
    if (!token) {
        return std::unexpected(err(line, fmt::format("{} needs a value", what)));
    }
    return parse_float(*token, line, what);
}

// The words are case-sensitive, and empty text reads as false.
std::expected<bool, ParseError> parse_bool(std::string_view text, std::size_t line, std::string_view what) {
    if (text == "1" || text == "on" || text == "yes" || text == "true") {
        return true;
    }
    if (text == "0" || text == "no" || text == "off" || text == "false" || text.empty()) {
        return false;
    }
    return std::unexpected(err(line, fmt::format("invalid bool for {}: '{}'", what, text)));
}

std::optional<std::uint32_t> parse_unsigned(std::string_view text) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so value is at most 4294967295 before the next step and the
        // multiplication cannot overflow 64 bits. 4294967296 gives nullopt.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::expected<std::uint32_t, ParseError> parse_positive(std::string_view text, std::size_t line,
                                                        std::string_view what) {
    const auto value = parse_unsigned(text);
    // Malformed text, overflow and zero share one message.
    if (!value || *value == 0) {
        return std::unexpected(err(line, fmt::format("invalid positive integer for {}: '{}'", what, text)));
    }
    return *value;
}

std::optional<float> float_value(std::string_view text) {
    return read_float(text);
}

bool reads_as_float(std::string_view text) {
    return read_float(text).has_value();
}

// A directive starts at an "@" followed by a letter, which leaves ranges and multipliers alone:
// "@attack 0.1 @sample "a.wav" @40..60" gives two entries, "attack 0.1" and "sample "a.wav"
// @40..60". Text before the first start is left out.
std::vector<std::string_view> split_directives(std::string_view line) {
    const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::vector<std::size_t> starts;
    // Written as p + 1 < size so that an empty line does not wrap around and line[p + 1] stays in
    // bounds.
    for (std::size_t p = 0; p + 1 < line.size(); ++p) {
        if (line[p] == '@' && is_letter(line[p + 1])) {
            starts.push_back(p);
        }
    }
    std::vector<std::string_view> directives;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t begin = starts[k] + 1;
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : line.size();
        const std::string_view text = trim(line.substr(begin, end - begin));
        if (!text.empty()) {
            directives.push_back(text);
        }
    }
    return directives;
}

std::string format_number(float value) {
    // Without a precision, fmt writes the shortest decimal that reads back as the same float, so
    // 0.1f comes out as 0.1.
    return fmt::format("{}", value);
}

} // namespace tunesmith::track::format
