/*
 * Translates between curve words and song::Curve values and parses comma-separated curve points.
 * Both readers rely on curve_of: parse_curve turns an unknown word into an error, while
 * curve_token treats it as absent so that it can be read as something else. curve_word is the
 * reverse mapping and must keep the same four words for written text to read back.
 */
#include <tunesmith/track/format/curves.hpp>

namespace tunesmith::track::format {

namespace sounds {

namespace {
std::optional<song::Curve> curve_of(std::string_view word) {
    if (word == "linear") {
        return song::Curve{false, false};
    }
    if (word == "ease-in") {
        return song::Curve{true, false};
    }
    if (word == "ease-out") {
        return song::Curve{false, true};
    }
    if (word == "ease") {
        return song::Curve{true, true};
    }
    return std::nullopt;
}
} // namespace

std::expected<song::Curve, ParseError> parse_curve(std::string_view token, std::size_t line) {
    if (const auto curve = curve_of(token)) {
        return *curve;
    }
    return std::unexpected(
        err(line, fmt::format("unknown curve '{}' (expected linear, ease-in, ease-out or ease)", token)));
}

// Consumes the token only if it is a curve word, which lets callers with an optional curve go on
// reading from the same place.
std::optional<song::Curve> curve_token(Tokens &tokens) {
    const auto token = tokens.peek();
    if (!token) {
        return std::nullopt;
    }
    const auto curve = curve_of(*token);
    if (curve) {
        tokens.next();
    }
    return curve;
}

// The test for both flags comes first; otherwise 'ease' would be written as 'ease-in'.
std::string_view curve_word(song::Curve curve) {
    if (curve.ease_in && curve.ease_out) {
        return "ease";
    }
    if (curve.ease_in) {
        return "ease-in";
    }
    if (curve.ease_out) {
        return "ease-out";
    }
    return "linear";
}

} // namespace sounds

std::expected<std::vector<song::WavePoint>, ParseError> parse_wave_points(std::string_view text,
                                                                          std::size_t line) {
    std::vector<song::WavePoint> points;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const auto tokens = split_tokens(part);
        // An empty part has no tokens, so empty text and a trailing comma are both errors and a
        // successful result holds at least one point. '0 0, 1 2 ease' gives two points, the first
        // with WavePoint's default curve.
        if (tokens.size() < 2 || tokens.size() > 3) {
            return std::unexpected(err(line, "envelope point needs '<x> <y> [curve]'"));
        }
        song::WavePoint point;
        auto x = parse_float(tokens[0], line, "envelope x");
        if (!x) {
            return std::unexpected(x.error());
        }
        auto y = parse_float(tokens[1], line, "envelope y");
        if (!y) {
            return std::unexpected(y.error());
        }
        point.x = *x;
        point.y = *y;
        if (tokens.size() == 3) {
            auto curve = sounds::parse_curve(tokens[2], line);
            if (!curve) {
                return std::unexpected(curve.error());
            }
            point.curve = *curve;
        }
        points.push_back(point);
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return points;
}

} // namespace tunesmith::track::format
