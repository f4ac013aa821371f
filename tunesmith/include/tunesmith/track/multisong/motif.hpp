#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <sectdoc/parse_error.hpp>

#include <tunesmith/song/note.hpp>

namespace tunesmith::track::multisong::motif {

// An indented motif line with nothing it may be.
enum class MotifBodyError {
    NonCurveIndent,
    CurveWithoutNote,
};

std::string to_string(MotifBodyError error);

// A named note list placed as a unit; the notes keep line order and have no sound.
struct Motif {
    std::vector<song::note::Note> notes;

    // Note lines, each optionally followed by indented "pitch"/"volume" curve lines; a failing line is a
    // line error with its index.
    static std::expected<Motif, sectdoc::ParseError> parse(std::span<const std::string> lines);
    void serialize(std::string &out) const;

    bool operator==(const Motif &) const = default;
};

} // namespace tunesmith::track::multisong::motif

template <>
struct fmt::formatter<tunesmith::track::multisong::motif::MotifBodyError> : fmt::formatter<std::string_view> {
    auto format(tunesmith::track::multisong::motif::MotifBodyError e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(tunesmith::track::multisong::motif::to_string(e),
                                                        ctx);
    }
};
