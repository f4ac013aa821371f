/*
 * Reads and writes a snapshot, a map from parameter names to values with one '<param> <value>'
 * pair per line. Blank lines are skipped, and the first malformed line ends the parse with its
 * number.
 */
#include <tunesmith/track/multisong/snapshot.hpp>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong::snapshot {

std::expected<Snapshot, sectdoc::ParseError> Snapshot::parse(std::span<const std::string> lines) {
    Snapshot snapshot;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        const auto [name, rest] = format::split_first_whitespace(text);
        // A name as long as the whole trimmed line means that no value follows: 'cutoff' is
        // refused here, while 'cutoff 0.5' goes on.
        if (name.size() == text.size()) {
            return std::unexpected(
                sectdoc::ParseError::section(format::err(line, "snapshot entry needs '<param> <value>'")));
        }
        const auto value = format::float_value(rest);
        if (!value) {
            return std::unexpected(sectdoc::ParseError::section(
                format::err(line, fmt::format("invalid snapshot value '{}'", rest))));
        }
        // A parameter listed twice keeps its last value.
        snapshot.values.insert_or_assign(std::string(name), *value);
    }
    return snapshot;
}

void Snapshot::serialize(std::string &out) const {
    for (const auto &[name, value] : values) {
        out += fmt::format("{} {}\n", name, format::format_number(value));
    }
}

} // namespace tunesmith::track::multisong::snapshot
