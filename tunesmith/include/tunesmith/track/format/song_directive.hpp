/*
 * Carries one directive of a song block as a typed value: the parser picks a variant alternative
 * or returns a `ParseError`. It is given a single directive and no song, so rules that span lines,
 * such as unique marker names, can't be checked in it.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include <tunesmith/track/format/parse_error.hpp>
#include <tunesmith/track/multisong/jump.hpp>
#include <tunesmith/track/multisong/song_position.hpp>

namespace tunesmith::track::format {

// One parsed directive line of a song block.
struct SongDirective {
    struct FixedTempo {
        float bpm = 120.0f;
        // Relative to `bpm`: 120 with 1.5 ends at 180, and 1 keeps the tempo steady.
        float end_ratio = 1.0f;
        bool operator==(const FixedTempo &) const = default;
    };
    struct TempoBinding {
        std::string param;
        float scale = 1.0f;
        bool operator==(const TempoBinding &) const = default;
    };
    struct Length {
        float beats = 0.0f;
        bool operator==(const Length &) const = default;
    };
    struct Layer {
        std::string name;
        bool operator==(const Layer &) const = default;
    };
    struct Signature {
        std::uint32_t beats_per_bar = 4;
        std::uint32_t beat_unit = 4;
        bool operator==(const Signature &) const = default;
    };
    struct Param {
        std::string name;
        float default_value = 0.0f;
        bool operator==(const Param &) const = default;
    };
    struct Seed {
        std::uint32_t seed = 0;
        bool operator==(const Seed &) const = default;
    };
    // Has no fields, so any two compare equal.
    struct Import {
        bool operator==(const Import &) const = default;
    };

    // A default-constructed directive holds the first alternative. `JumpAt` derives from `Jump`,
    // so a visitor without its own `JumpAt` overload would take one as a plain `Jump` and miss its
    // position.
    std::variant<FixedTempo, TempoBinding, Length, Layer, multisong::Marker, Signature, Param, Seed,
                 multisong::Jump, multisong::JumpAt, Import>
        kind;

    bool operator==(const SongDirective &) const = default;
};

// Reads one directive: its name without the "@", the trimmed rest of the line and the line's index.
std::expected<SongDirective, ParseError> parse_song_directive(std::string_view name, std::string_view rest,
                                                              std::size_t line);

} // namespace tunesmith::track::format
