/*
 * Converts a wave between section text, one vertex per line, and a list of points. Parsing trims
 * each line, skips blank ones and hands the rest to a vertex reader that also sees the points
 * accepted so far, so order can be checked as the list grows; the first bad line ends the parse.
 * Serializing writes the same layout back, leaving out a curve equal to the ease default that the
 * reader fills in.
 */
#include <tunesmith/track/multisong/wave.hpp>

#include <fmt/format.h>

#include <tunesmith/track/format/curves.hpp>
#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong::wave {

namespace {

std::expected<song::WavePoint, format::ParseError> read_point(std::string_view text, std::size_t line,
                                                              const std::vector<song::WavePoint> &points) {
    const auto tokens = format::split_tokens(text);
    if (tokens.size() < 2 || tokens.size() > 3) {
        return std::unexpected(format::err(line, "wave vertex needs '<x> <y>' plus an optional curve"));
    }
    auto x = format::parse_float(tokens[0], line, "wave x");
    if (!x) {
        return std::unexpected(x.error());
    }
    auto y = format::parse_float(tokens[1], line, "wave y");
    if (!y) {
        return std::unexpected(y.error());
    }
    if (*x < 0.0f || *x > 1.0f) {
        return std::unexpected(format::err(line, "wave x must be within 0..=1"));
    }
    // Equal x is accepted, so two vertices may share x = 0.5; 0.4 after 0.5 is an error.
    if (!points.empty() && *x < points.back().x) {
        return std::unexpected(format::err(line, "wave vertices must run in non-decreasing x"));
    }
    song::WavePoint point{*x, *y, song::Curve::ease()};
    if (tokens.size() == 3) {
        auto curve = format::sounds::parse_curve(tokens[2], line);
        if (!curve) {
            return std::unexpected(curve.error());
        }
        point.curve = *curve;
    }
    return point;
}

} // namespace

std::expected<Wave, sectdoc::ParseError> Wave::parse(std::span<const std::string> lines) {
    Wave wave;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Counted from 1 with blank lines included, so an error names the line's real place in the
        // section.
        const std::size_t line = index + 1;
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        auto point = read_point(text, line, wave.points);
        if (!point) {
            return std::unexpected(sectdoc::ParseError::section_at(line, std::move(point.error())));
        }
        wave.points.push_back(*point);
    }
    return wave;
}

void Wave::serialize(std::string &out) const {
    for (const auto &point : points) {
        out += fmt::format("{} {}", format::format_number(point.x), format::format_number(point.y));
        if (point.curve != song::Curve::ease()) {
            out += fmt::format(" {}", format::sounds::curve_word(point.curve));
        }
        out += '\n';
    }
}

} // namespace tunesmith::track::multisong::wave
