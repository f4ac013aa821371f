#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/parse_error.hpp>

namespace tunesmith::song {

// Maps a pitch, counted in steps from a root, to a frequency ratio: pitch p is step p mod n of period
// floor(p / n); between steps the ratio is interpolated geometrically.
struct Tuning {
    // Ratio of each step of one period to the root; the first is 1 after reading unless it was 0.
    std::vector<float> steps;
    // Ratio from one period to the next (2 is the octave).
    float period = 2.0f;

    // Twelve equal steps of the octave.
    Tuning();
    Tuning(std::vector<float> steps, float period) : steps(std::move(steps)), period(period) {}

    // n steps 2^(i/n) with period 2; a count of 0 is taken as 1.
    static Tuning equal(std::uint32_t count);
    // The ratios each divided by the first (a first ratio of 0 divides by 1); the single step 1 when empty.
    static Tuning from_ratios(float period, std::vector<float> ratios);

    float ratio(float pitch) const;

    // Reads a "## <name>" block of the Tunings section; a failing line is a line error with its index
    // within the block around the line reader's error.
    static std::expected<Tuning, sectdoc::ParseError> parse(std::span<const std::string> lines);
    // Appends the block body.
    void serialize(std::string &out) const;

    bool operator==(const Tuning &) const = default;
};

} // namespace tunesmith::song
