#pragma once
// The block tree of a sectioned text: the preamble (text lines before the first header), level-1
// blocks and their nested instances, each with the 1-based document line of its first kept line.
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sectdoc/parse_error.hpp>

namespace sectdoc {

// A header of level 2 or deeper and its content.
struct Instance {
    std::string name;
    std::vector<std::string> lines; // text lines directly under the header, as read
    std::vector<Instance> children; // the headers one level deeper inside it
    std::size_t line = 0;           // document line of the first kept line

    bool operator==(const Instance &) const = default;
};

// A level-1 header and everything up to the next level-1 header.
struct Block {
    std::string name;
    std::vector<std::string> lines;
    std::vector<Instance> children;
    std::size_t line = 0;
    std::optional<std::size_t> first_subheader_line; // line of the first deeper header inside it

    bool operator==(const Block &) const = default;
};

// A top-level block that no typed section claimed.
struct UnknownSection {
    std::string name;
    std::vector<std::string> lines;
    std::vector<Instance> children;

    bool operator==(const UnknownSection &) const = default;
};

struct SplitDocument {
    std::vector<std::string> preamble; // kept exactly as read, blank lines included
    std::vector<Block> blocks;
};

// Splits a text into its preamble and its edge-trimmed blocks, or fails with `SubheaderWithoutHeader`.
std::expected<SplitDocument, ParseError> split_document(std::string_view text);

// Removes blank lines at both ends of the instance and of every instance inside it; blank lines
// removed at the start advance its line.
void trim_blank_edges(Instance &instance);
void trim_blank_edges(Block &block);

// The strict preamble check: the first line that is not blank and does not begin with "@" once trimmed
// fails with `StrayLine`.
std::expected<void, ParseError> reject_stray_meta(std::span<const std::string> preamble);

} // namespace sectdoc
