#pragma once
// UTF-8 decoding and the Unicode algorithms of shaping (ICU): bidi runs, line breaks, White_Space.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <hb.h>

namespace pictor::text {

struct DecodedChar {
    char32_t value;
    std::size_t byte_offset;
};

// Scalar values with their byte offsets; an invalid byte decodes as U+FFFD on its own.
std::vector<DecodedChar> decode_utf8(std::string_view text);

bool is_white_space(char32_t c);

struct BidiRun {
    std::size_t start; // byte range in the text
    std::size_t end;
    bool right_to_left;
};

// The runs of the first paragraph in visual order (paragraph level left-to-right); none for empty text.
std::vector<BidiRun> first_paragraph_runs(std::string_view text);

class LineBreaker;

// Reused per context: the line-break iterator and the shaper's buffer.
struct ShapingToolsBase {
    ShapingToolsBase();
    ShapingToolsBase(const ShapingToolsBase &) = delete;
    ShapingToolsBase &operator=(const ShapingToolsBase &) = delete;
    ~ShapingToolsBase();

    // Byte offsets of every line-break opportunity after the start, the end of the text included.
    std::vector<std::size_t> line_breaks(std::string_view text);

    hb_buffer_t *buffer = nullptr;
    std::unique_ptr<LineBreaker> breaker;
};

struct ShapingTools : ShapingToolsBase {};

} // namespace pictor::text
