/*
 * Reads and writes subtitle tracks, one subtitle per line with the beat first and the text after
 * it. The single-line parser reports a bad beat with its line number, and SubtitleTrack::parse()
 * wraps that error for the section and sorts the finished track by beat.
 */
#include <tunesmith/track/multisong/subtitle.hpp>

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::format {

// Expects a line that is already trimmed. Only the beat is required: '8 Hello there' gives beat 8
// with the text 'Hello there', and '8' alone gives an empty text.
std::expected<song::Subtitle, ParseError> parse_subtitle_line(std::string_view line, std::size_t index) {
    const auto [head, rest] = split_first_whitespace(line);
    auto beat = parse_float(head, index, "subtitle beat");
    if (!beat) {
        return std::unexpected(beat.error());
    }
    return song::Subtitle{std::string(rest), *beat};
}

} // namespace tunesmith::track::format

namespace tunesmith::track::multisong::subtitle {

namespace {
// Maps float bits to an unsigned key that sorts in numeric order, with -0.0 just before 0.0 and a
// defined place for NaN.
std::uint32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
} // namespace

std::expected<SubtitleTrack, sectdoc::ParseError> SubtitleTrack::parse(std::span<const std::string> lines) {
    SubtitleTrack track;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        auto subtitle = format::parse_subtitle_line(text, index + 1);
        if (!subtitle) {
            return std::unexpected(sectdoc::ParseError::section(std::move(subtitle.error())));
        }
        track.subtitles.push_back(std::move(*subtitle));
    }
    // Lines may come in any order. Subtitles on the same beat keep the order in which they were
    // written.
    std::ranges::stable_sort(track.subtitles, {},
                             [](const song::Subtitle &s) { return total_order_key(s.beat); });
    return track;
}

void SubtitleTrack::serialize(std::string &out) const {
    for (const auto &subtitle : subtitles) {
        // An empty text gets a line of its own form, so that no trailing space follows the beat.
        if (subtitle.text.empty()) {
            out += format::format_number(subtitle.beat) + "\n";
        } else {
            out += fmt::format("{} {}\n", format::format_number(subtitle.beat), subtitle.text);
        }
    }
}

} // namespace tunesmith::track::multisong::subtitle
