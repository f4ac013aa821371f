/*
 * Checks the decoder against a table of byte sequences on both sides of its limits, then the
 * whole-text functions built on it, and last that encoding and decoding agree. Expected values are
 * spelled as raw bytes, so the tests don't depend on the encoding of the source.
 */
#include <gtest/gtest.h>
#include <runewise/utf8.hpp>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

TEST(Decode, ValidCharactersAndTheLongestInvalidPrefix) {
    struct Case {
        std::string_view text;
        char32_t code;
        std::size_t length;
        bool valid;
    };
    // The sv suffix keeps the literal's full length, so the NUL case is one byte rather than empty
    // text. The broken fourth byte is written \x41 because a plain A would be read as another hex
    // digit of the escape before it.
    const Case cases[] = {
        {"A"sv, U'A', 1, true},
        {"\x00"sv, 0, 1, true},
        {"\xC2\x80"sv, 0x80, 2, true},
        {"\xDF\xBF"sv, 0x7FF, 2, true},
        {"\xE0\xA0\x80"sv, 0x800, 3, true},
        {"\xED\x9F\xBF"sv, 0xD7FF, 3, true},
        {"\xEE\x80\x80"sv, 0xE000, 3, true},
        {"\xF0\x90\x80\x80"sv, 0x10000, 4, true},
        {"\xF4\x8F\xBF\xBF"sv, 0x10FFFF, 4, true},
        {"\x80"sv, 0xFFFD, 1, false},             // a lone continuation byte
        {"\xC0\x80"sv, 0xFFFD, 1, false},         // overlong lead
        {"\xC1\xBF"sv, 0xFFFD, 1, false},         // overlong lead
        {"\xE0\x9F\xBF"sv, 0xFFFD, 1, false},     // overlong three-byte form
        {"\xED\xA0\x80"sv, 0xFFFD, 1, false},     // a surrogate
        {"\xF0\x8F\xBF\xBF"sv, 0xFFFD, 1, false}, // overlong four-byte form
        {"\xF4\x90\x80\x80"sv, 0xFFFD, 1, false}, // past U+10FFFF
        {"\xF5\x80\x80\x80"sv, 0xFFFD, 1, false}, // no such lead
        {"\xFF"sv, 0xFFFD, 1, false},
        {"\xE2\x82"sv, 0xFFFD, 2, false},         // cut short
        {"\xE2\x82Z"sv, 0xFFFD, 2, false},        // broken third byte
        {"\xF0\x9F\x98"sv, 0xFFFD, 3, false},     // cut short after three
        {"\xF0\x9F\x98\x41"sv, 0xFFFD, 3, false}, // broken fourth byte
        {"\xC3"sv, 0xFFFD, 1, false},
    };
    for (const Case &c : cases) {
        const runewise::Decoded d = runewise::decode(c.text, 0);
        // The text is attached to each check because the loop shares these lines among all cases,
        // and a failure would not show which one broke.
        EXPECT_EQ(d.code, c.code) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(d.length, c.length) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(d.valid, c.valid) << testing::PrintToString(std::string(c.text));
    }
    // Decoding starts at the given byte and never reads past the text.
    EXPECT_EQ(runewise::decode("ab\xC3\xA9"sv, 2).code, 0xE9u);
    // The view ends after C3 although A9 still follows in memory, so a decoder that ignored the
    // view's size would report 2.
    EXPECT_EQ(runewise::decode("ab\xC3\xA9"sv.substr(0, 3), 2).length, 1u);
}

TEST(Lossy, OneReplacementPerMaximalInvalidPrefixAndValidTextKept) {
    EXPECT_EQ(runewise::lossy("plain \xC3\xA9t\xC3\xA9"sv), "plain \xC3\xA9t\xC3\xA9");
    // E2 82 is one prefix cut off by Z, so it yields a single replacement and Z is kept.
    EXPECT_EQ(runewise::lossy("a\xE2\x82Z"sv), "a\xEF\xBF\xBDZ");
    // After E0 the second byte must be at least A0, so the prefix is E0 alone, and each 80 then
    // fails as a lead of its own: three replacements.
    EXPECT_EQ(runewise::lossy("\xE0\x80\x80"sv), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(runewise::lossy("\xF0\x9F\x98"sv), "\xEF\xBF\xBD");
    EXPECT_EQ(runewise::lossy(""sv), "");
    EXPECT_TRUE(runewise::is_valid("\xF0\x9F\x98\x80 ok"sv));
    EXPECT_FALSE(runewise::is_valid("ok \xED\xA0\x80"sv));
    EXPECT_TRUE(runewise::is_valid(""sv));
}

TEST(Append, EncodesWhatDecodeReadsBack) {
    // The values pair up around each change of encoded length: 7F and 80, 7FF and 800, FFFF and
    // 10000.
    for (const char32_t code : {U'\0', U'A', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                                char32_t{0xFFFD}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string out;
        runewise::append(out, code);
        const runewise::Decoded d = runewise::decode(out, 0);
        // U+FFFD is among the values, and decode also returns it for invalid input, so the code
        // alone would not prove success.
        EXPECT_TRUE(d.valid) << static_cast<unsigned>(code);
        EXPECT_EQ(d.code, code);
        // Equal lengths show that append wrote one character and no extra bytes.
        EXPECT_EQ(d.length, out.size());
    }
}

} // namespace
