#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/format/parse_error.hpp>

// The block grammar of the "Tunings" section.
namespace tunesmith::track::multisong::tuning {

// A failing line of a tuning block: its index within the block and the line reader's error.
struct LineFailure {
    std::size_t line = 0;
    format::ParseError cause;
};

// Reads a tuning block: "equal N", "period R" and lines of ratios, then normalises the steps.
std::expected<song::Tuning, LineFailure> read(std::span<const std::string> lines);

// n when the tuning is n ≥ 2 equal steps of the octave (within a relative 1e-5), else none.
std::optional<std::uint32_t> equal_steps(const song::Tuning &tuning);

// Appends the block body.
void serialize(const song::Tuning &tuning, std::string &out);

} // namespace tunesmith::track::multisong::tuning
