/*
 * Turns the text lines of a tuning into a song::Tuning. apply_tuning_line is called once per line
 * on the same tuning, so its effects build up: "equal" replaces the whole tuning, "period" sets
 * one field, and other lines append steps through parse_ratio. normalize_tuning works on the
 * finished step list and belongs after the last line, since it scales by the first step.
 */
#include <tunesmith/track/format/tuning_line.hpp>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::format {

// Accepts a plain number or a fraction split at the first slash: "3/2" gives 1.5.
std::expected<float, ParseError> parse_ratio(std::string_view token, std::size_t line) {
    const std::size_t slash = token.find('/');
    if (slash == std::string_view::npos) {
        return parse_float(token, line, "ratio");
    }
    auto numerator = parse_float(token.substr(0, slash), line, "ratio numerator");
    if (!numerator) {
        return numerator;
    }
    auto denominator = parse_float(token.substr(slash + 1), line, "ratio denominator");
    if (!denominator) {
        return denominator;
    }
    if (*denominator == 0.0f) {
        return std::unexpected(err(line, "ratio has zero denominator"));
    }
    return *numerator / *denominator;
}

std::expected<void, ParseError> apply_tuning_line(song::Tuning &tuning, std::string_view line,
                                                  std::size_t number) {
    Tokens tokens(line);
    const auto first = tokens.next();
    if (!first) {
        return std::unexpected(err(number, "empty tuning line"));
    }
    if (*first == "equal") {
        const auto count_text = tokens.next();
        if (!count_text) {
            return std::unexpected(err(number, "equal needs a step count"));
        }
        const auto count = parse_unsigned(*count_text);
        if (!count) {
            return std::unexpected(err(number, fmt::format("invalid step count '{}'", *count_text)));
        }
        if (*count > max_equal_steps) {
            return std::unexpected(err(number, fmt::format("step count '{}' is above the limit of {}",
                                                           *count_text, max_equal_steps)));
        }
        // Assigning the whole object drops steps and a period set by earlier lines.
        tuning = song::Tuning::equal(*count);
        return {};
    }
    if (*first == "period") {
        const auto ratio_text = tokens.next();
        if (!ratio_text) {
            return std::unexpected(err(number, "period needs a ratio"));
        }
        auto ratio = parse_ratio(*ratio_text, number);
        if (!ratio) {
            return std::unexpected(ratio.error());
        }
        tuning.period = *ratio;
        return {};
    }
    // The first token is itself a step, so the loop starts with it. "1 9/8" appends 1 and 1.125.
    for (auto token = first; token; token = tokens.next()) {
        auto ratio = parse_ratio(*token, number);
        if (!ratio) {
            return std::unexpected(ratio.error());
        }
        tuning.steps.push_back(*ratio);
    }
    return {};
}

// Makes the first step 1 and keeps the proportions: 2, 3, 4 becomes 1, 1.5, 2. An empty list
// becomes the single step 1, and a leading zero is left alone because it cannot be a divisor.
void normalize_tuning(std::vector<float> &steps) {
    if (steps.empty()) {
        steps.push_back(1.0f);
        return;
    }
    // Copied, because the loop overwrites the first element.
    const float first = steps.front();
    if (first != 0.0f && first != 1.0f) {
        for (float &step : steps) {
            step /= first;
        }
    }
}

} // namespace tunesmith::track::format
