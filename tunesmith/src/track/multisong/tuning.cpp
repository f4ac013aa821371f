/*
 * Reads a tuning from text and writes it in the shortest form that fits: 'equal n' for an equal
 * division of the octave, otherwise a list of steps, with a period line first if the period is not
 * 2. Reading starts from a period of 2 with no steps, applies the lines in order and normalizes
 * the steps once at the end. Tuning::parse() and Tuning::serialize() are the member versions of
 * the same two functions.
 */
#include <tunesmith/track/multisong/tuning.hpp>

#include <cmath>

#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/tuning_line.hpp>

namespace tunesmith::track::multisong::tuning {

namespace {
constexpr float period_epsilon = 1.1920929e-7f;
}

std::expected<song::Tuning, LineFailure> read(std::span<const std::string> lines) {
    song::Tuning tuning({}, 2.0f);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        if (auto applied = format::apply_tuning_line(tuning, text, index + 1); !applied) {
            // The line number travels beside the cause so that Tuning::parse() can build a section
            // error from the two.
            return std::unexpected(LineFailure{index + 1, std::move(applied.error())});
        }
    }
    format::normalize_tuning(tuning.steps);
    return tuning;
}

// Returns n if step i is 2^(i/n) for each i, so the first step must be 1. For n = 12, step 7 is
// expected at about 1.4983 with a tolerance of about 0.000015, so a pure fifth of 1.5 does not
// pass.
std::optional<std::uint32_t> equal_steps(const song::Tuning &tuning) {
    const std::size_t n = tuning.steps.size();
    if (!(std::fabs(tuning.period - 2.0f) <= period_epsilon) || n < 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double expected = std::pow(2.0, static_cast<double>(i) / static_cast<double>(n));
        // The tolerance is relative to the expected value, and the negated form makes a NaN step
        // fail.
        if (!(std::fabs(static_cast<double>(tuning.steps[i]) - expected) <= 1e-5 * expected)) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(n);
}

void serialize(const song::Tuning &tuning, std::string &out) {
    if (!(std::fabs(tuning.period - 2.0f) <= period_epsilon)) {
        out += "period " + format::format_number(tuning.period) + "\n";
    } else if (const auto n = equal_steps(tuning); n && *n <= format::max_equal_steps) {
        out += fmt::format("equal {}\n", *n);
        return;
    }
    std::string line;
    for (const float step : tuning.steps) {
        if (!line.empty()) {
            line += ' ';
        }
        line += format::format_number(step);
    }
    // With no steps this writes a blank line, which read() skips.
    out += line + "\n";
}

} // namespace tunesmith::track::multisong::tuning

namespace tunesmith::song {

std::expected<Tuning, sectdoc::ParseError> Tuning::parse(std::span<const std::string> lines) {
    auto tuning = track::multisong::tuning::read(lines);
    if (!tuning) {
        return std::unexpected(
            sectdoc::ParseError::section_at(tuning.error().line, std::move(tuning.error().cause)));
    }
    return std::move(*tuning);
}

void Tuning::serialize(std::string &out) const {
    track::multisong::tuning::serialize(*this, out);
}

} // namespace tunesmith::song
