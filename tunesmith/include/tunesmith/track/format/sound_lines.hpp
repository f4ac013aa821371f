#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

#include <tunesmith/song/sound.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/parse_error.hpp>

// The two kinds of line of a sound block.
namespace tunesmith::track::format::sounds {

// "name[@multiplier] weight [duty width]" or "wave[@multiplier] name weight".
std::expected<void, ParseError> apply_harmonic_line(song::sound::Sound &sound, std::string_view line,
                                                    std::size_t line_number);

// One "@" directive: its name without "@" and its trimmed argument text.
std::expected<void, ParseError> apply_sound_directive(song::sound::Sound &sound, std::string_view name,
                                                      std::string_view argument, std::size_t line_number);

// Seconds (label "duration") and an optional curve word, ease by default.
std::expected<song::sound::EnvelopeStage, ParseError>
parse_envelope(std::string_view seconds, std::optional<std::string_view> curve, std::size_t line_number);

// Rate, depth and an optional shape; `directive` names the messages.
std::expected<song::sound::Lfo, ParseError> parse_lfo(std::optional<std::string_view> rate, Tokens &tokens,
                                                      std::string_view directive, std::size_t line_number);

} // namespace tunesmith::track::format::sounds
