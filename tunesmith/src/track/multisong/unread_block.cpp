/*
 * Keeps a section's lines verbatim: parsing copies them uninterpreted and always succeeds, and
 * serializing writes each one back with a newline after it.
 */
#include <tunesmith/track/multisong/unread_block.hpp>

namespace tunesmith::track::multisong {

std::expected<UnreadBlock, sectdoc::ParseError> UnreadBlock::parse(std::span<const std::string> lines) {
    return UnreadBlock{{lines.begin(), lines.end()}};
}

void UnreadBlock::serialize(std::string &out) const {
    for (const auto &line : lines) {
        out += line;
        out += '\n';
    }
}

} // namespace tunesmith::track::multisong
