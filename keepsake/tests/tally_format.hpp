/*
 * Turns bytes into a Tally and back through the static load and store of Format, which the
 * document tests pass to keepsake::Document. Loading is strict: every line, the last one included,
 * has to end in a newline, and the first fault ends the load with a FormatError. Text written by
 * store loads back to an equal Tally.
 */
#pragma once
// A small text format for the tests: "tally" on the first line, then one integer per line.
// The older header "tally-v0" still loads; storing always writes the current one.
#include <charconv>
#include <cstdint>
#include <expected>
#include <fmt/format.h>
#include <keepsake/files.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

struct Tally {
    std::vector<int> numbers;
    friend bool operator==(const Tally &, const Tally &) = default;
};

struct FormatError {
    std::string message;
    friend bool operator==(const FormatError &, const FormatError &) = default;
};

struct Format {
    using Value = Tally;
    using Error = FormatError;
    static constexpr std::uint64_t max_bytes = 1 << 20;

    static std::expected<Tally, FormatError> load(std::span<const std::uint8_t> bytes) {
        std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        const auto end_of_header = text.find('\n');
        // The header needs its newline too: "tally" alone is refused, while "tally" with a newline
        // loads as an empty Tally.
        if (end_of_header == std::string_view::npos) {
            return std::unexpected(FormatError{"not a tally file"});
        }
        const std::string_view header = text.substr(0, end_of_header);
        if (header != "tally" && header != "tally-v0") {
            return std::unexpected(FormatError{"not a tally file"});
        }
        text.remove_prefix(end_of_header + 1);
        Tally tally;
        for (int line = 2; !text.empty(); ++line) {
            const auto end = text.find('\n');
            if (end == std::string_view::npos) {
                return std::unexpected(FormatError{fmt::format("line {}: no line end", line)});
            }
            const std::string_view field = text.substr(0, end);
            int number = 0;
            const auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), number);
            // from_chars stops at the first character it cannot use, so rest has to reach the
            // field's end: "12x" parses as 12 but is refused. A value outside the range of int
            // sets error and is refused as well, while "-3" loads.
            if (error != std::errc() || rest != field.data() + field.size() || field.empty()) {
                return std::unexpected(FormatError{fmt::format("line {}: not a number", line)});
            }
            tally.numbers.push_back(number);
            text.remove_prefix(end + 1);
        }
        return tally;
    }

    static keepsake::Bytes store(const Tally &tally) {
        std::string text = "tally\n";
        for (int number : tally.numbers) {
            text += fmt::format("{}\n", number);
        }
        return keepsake::Bytes(text.begin(), text.end());
    }
};

inline keepsake::Bytes bytes_of(std::string_view text) {
    return keepsake::Bytes(text.begin(), text.end());
}

} // namespace tally

// Inheriting the string_view formatter also brings its parsing of width and alignment.
template <> struct fmt::formatter<tally::FormatError> : fmt::formatter<std::string_view> {
    auto format(const tally::FormatError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message, ctx);
    }
};
