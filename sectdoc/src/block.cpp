#include <sectdoc/block.hpp>

#include <sectline/parser.hpp>
#include <sectline/text.hpp>

#include <algorithm>

namespace sectdoc {

namespace {

// Trims one node's own lines; returns how many were removed at the start (all of them for a node of
// blank lines only).
std::size_t trim_lines(std::vector<std::string> &lines) {
    auto blank = [](const std::string &line) { return sectline::is_blank(line); };
    auto first = std::find_if_not(lines.begin(), lines.end(), blank);
    std::size_t removed = static_cast<std::size_t>(first - lines.begin());
    lines.erase(lines.begin(), first);
    lines.erase(std::find_if_not(lines.rbegin(), lines.rend(), blank).base(), lines.end());
    return removed;
}

// Trims a whole subtree without recursion, so deep nesting cannot exhaust the stack.
void trim_tree(std::vector<Instance> &roots) {
    std::vector<Instance *> pending;
    for (auto &root : roots) {
        pending.push_back(&root);
    }
    while (!pending.empty()) {
        Instance *node = pending.back();
        pending.pop_back();
        node->line += trim_lines(node->lines);
        for (auto &child : node->children) {
            pending.push_back(&child);
        }
    }
}

} // namespace

void trim_blank_edges(Instance &instance) {
    instance.line += trim_lines(instance.lines);
    trim_tree(instance.children);
}

void trim_blank_edges(Block &block) {
    block.line += trim_lines(block.lines);
    trim_tree(block.children);
}

std::expected<SplitDocument, ParseError> split_document(std::string_view text) {
    SplitDocument document;
    sectline::Parser parser;
    // open[k] is the open instance at depth k + 1; each lives in the children of open[k - 1] (or of
    // the current block), which only grow after it has been closed, so the pointers stay valid.
    std::vector<Instance *> open;
    std::size_t number = 0;
    for (std::string_view line : sectline::split_lines(text)) {
        ++number;
        auto read = parser.line(line);
        if (!read) {
            return std::unexpected(ParseError::subheader_without_header());
        }
        if (auto *text_line = std::get_if<sectline::Parser::Text>(&*read)) {
            if (document.blocks.empty()) {
                document.preamble.emplace_back(text_line->line);
            } else if (open.empty()) {
                document.blocks.back().lines.emplace_back(text_line->line);
            } else {
                open.back()->lines.emplace_back(text_line->line);
            }
            continue;
        }
        std::size_t depth = std::get<sectline::Parser::Header>(*read).depth;
        const std::string &name = parser.path().back();
        if (depth == 0) {
            open.clear();
            document.blocks.push_back(Block{name, {}, {}, number + 1, std::nullopt});
            continue;
        }
        Block &block = document.blocks.back();
        if (!block.first_subheader_line) {
            block.first_subheader_line = number;
        }
        open.resize(depth - 1);
        auto &siblings = depth == 1 ? block.children : open.back()->children;
        siblings.push_back(Instance{name, {}, {}, number + 1});
        open.push_back(&siblings.back());
    }
    for (auto &block : document.blocks) {
        trim_blank_edges(block);
    }
    return document;
}

std::expected<void, ParseError> reject_stray_meta(std::span<const std::string> preamble) {
    for (const auto &line : preamble) {
        std::string_view trimmed = sectline::trim(line);
        if (!trimmed.empty() && !trimmed.starts_with('@')) {
            return std::unexpected(ParseError::stray_line(std::string(trimmed)));
        }
    }
    return {};
}

} // namespace sectdoc
