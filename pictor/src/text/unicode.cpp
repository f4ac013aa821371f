/*
 * Decodes UTF-8 and runs ICU's bidi and line-break algorithms on it. ICU works on UTF-16 while
 * callers use byte offsets, so Utf16 converts the text and keeps a table that leads each result
 * back to a byte. ICU reads the converted units through a pointer, so they have to outlive its use
 * of them. ICU failures are not reported as errors: bidi then yields no runs, and line breaking
 * yields only the end of the text.
 */
#include "text/unicode.hpp"

#include <algorithm>

#include <runewise/utf8.hpp>

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace pictor::text {

std::vector<DecodedChar> decode_utf8(std::string_view text) {
    std::vector<DecodedChar> out;
    // No character takes less than one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const runewise::Decoded d = runewise::decode(text, i);
        // Shaping replaces each byte of an invalid sequence on its own, not the sequence as a whole.
        out.push_back({d.code, i});
        i += d.valid ? d.length : 1;
    }
    return out;
}

// Uses the Unicode White_Space property, which also covers characters such as the no-break space
// U+00A0.
bool is_white_space(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

namespace {

// UTF-16 of a text with the byte offset of every code unit (and of the end).
struct Utf16 {
    std::vector<UChar> units;
    // Holds one entry more than units. For an "a", a four-byte character and a "b" it is 0, 1, 1,
    // 5, 6: both halves of the surrogate pair point to the start of their character.
    std::vector<std::size_t> byte_of_unit;

    explicit Utf16(std::string_view text) {
        const std::vector<DecodedChar> chars = decode_utf8(text);
        units.reserve(chars.size() + 1);
        byte_of_unit.reserve(chars.size() + 2);
        for (const DecodedChar &c : chars) {
            const auto v = static_cast<UChar32>(c.value);
            if (v < 0x10000) {
                units.push_back(static_cast<UChar>(v));
                byte_of_unit.push_back(c.byte_offset);
            } else {
                units.push_back(U16_LEAD(v));
                units.push_back(U16_TRAIL(v));
                byte_of_unit.push_back(c.byte_offset);
                byte_of_unit.push_back(c.byte_offset);
            }
        }
        // The end offset lets an exclusive limit equal to length() be looked up like any other
        // index.
        byte_of_unit.push_back(text.size());
    }
    std::int32_t length() const { return static_cast<std::int32_t>(units.size()); }
};

struct BidiCloser {
    void operator()(UBiDi *b) const { ubidi_close(b); }
};

} // namespace

// Treats the first paragraph as a single line and returns its runs from left to right as
// displayed, in byte offsets. Text after the first paragraph separator yields nothing.
std::vector<BidiRun> first_paragraph_runs(std::string_view text) {
    std::vector<BidiRun> runs;
    if (text.empty()) {
        return runs;
    }
    // Declared before the ICU objects so that it is destroyed after them; para keeps a pointer to
    // these units.
    const Utf16 u(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> para(ubidi_openSized(u.length(), 0, &status));
    if (U_FAILURE(status)) {
        return runs;
    }
    ubidi_setPara(para.get(), u.units.data(), u.length(), UBIDI_LTR, nullptr, &status);
    if (U_FAILURE(status)) {
        return runs;
    }
    std::int32_t start = 0;
    std::int32_t limit = 0;
    ubidi_getParagraphByIndex(para.get(), 0, &start, &limit, nullptr, &status);
    if (U_FAILURE(status) || limit <= start) {
        return runs;
    }
    // Visual order is defined per line, so a line object spanning the paragraph is needed. It
    // refers to para, which therefore has to live longer.
    std::unique_ptr<UBiDi, BidiCloser> line(ubidi_openSized(limit - start, 0, &status));
    if (U_FAILURE(status)) {
        return runs;
    }
    ubidi_setLine(para.get(), start, limit, line.get(), &status);
    if (U_FAILURE(status)) {
        return runs;
    }
    const std::int32_t count = ubidi_countRuns(line.get(), &status);
    if (U_FAILURE(status)) {
        return runs;
    }
    runs.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t logical = 0;
        std::int32_t length = 0;
        ubidi_getVisualRun(line.get(), i, &logical, &length);
        // The run's position is relative to the line, while levels and the byte table are indexed
        // from the start of the text.
        const std::int32_t first = start + logical;
        const std::int32_t last = first + length;
        // Odd embedding levels run right to left, even ones left to right.
        const bool rtl = (ubidi_getLevelAt(para.get(), first) & 1) != 0;
        runs.push_back({u.byte_of_unit[static_cast<std::size_t>(first)],
                        u.byte_of_unit[static_cast<std::size_t>(last)], rtl});
    }
    return runs;
}

// Owns one ICU line-break iterator, opened once because opening is costly compared with setting a
// new text. Copying is disabled, as two owners would close the same iterator.
class LineBreaker {
public:
    LineBreaker() {
        UErrorCode status = U_ZERO_ERROR;
        iterator_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            // A null iterator records the failure; line_breaks checks for it.
            iterator_ = nullptr;
        }
    }
    LineBreaker(const LineBreaker &) = delete;
    LineBreaker &operator=(const LineBreaker &) = delete;
    ~LineBreaker() {
        if (iterator_ != nullptr) {
            ubrk_close(iterator_);
        }
    }
    UBreakIterator *get() { return iterator_; }

private:
    UBreakIterator *iterator_ = nullptr;
};

ShapingToolsBase::ShapingToolsBase() : buffer(hb_buffer_create()), breaker(std::make_unique<LineBreaker>()) {}

// Defined here because destroying breaker needs the complete LineBreaker type, which the header
// only declares.
ShapingToolsBase::~ShapingToolsBase() {
    hb_buffer_destroy(buffer);
}

std::vector<std::size_t> ShapingToolsBase::line_breaks(std::string_view text) {
    std::vector<std::size_t> out;
    if (text.empty()) {
        return out;
    }
    const Utf16 u(text);
    UBreakIterator *it = breaker->get();
    UErrorCode status = U_ZERO_ERROR;
    if (it != nullptr) {
        ubrk_setText(it, u.units.data(), u.length(), &status);
    }
    if (it == nullptr || U_FAILURE(status)) {
        // Without a working iterator the whole text counts as one piece.
        out.push_back(text.size());
        return out;
    }
    for (std::int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it)) {
        // ICU reports the start of the text as a boundary too; it is skipped because callers begin
        // at 0 themselves.
        if (p > 0) {
            out.push_back(u.byte_of_unit[static_cast<std::size_t>(p)]);
        }
    }
    // Callers depend on the last offset being the end of the text, so it is added if the iterator
    // did not deliver it.
    if (out.empty() || out.back() != text.size()) {
        out.push_back(text.size());
    }
    // The iterator keeps a pointer to the units; detach it before they go.
    static constexpr UChar empty[1] = {0};
    status = U_ZERO_ERROR;
    ubrk_setText(it, empty, 0, &status);
    return out;
}

} // namespace pictor::text
