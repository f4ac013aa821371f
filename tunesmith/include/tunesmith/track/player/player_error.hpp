/*
 * Carries a rendering or playback failure as one value, the error side of the `std::expected`
 * results in the player headers. A failing step builds one of the small structs, which converts
 * implicitly into `PlayerError` and lands in its variant. Readers either inspect `kind` for the
 * case and its data or turn the whole into text with `to_string`, which the fmt formatter also
 * uses. Names and paths are held by value, so an error can outlive the document and cross threads.
 */
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include <tunesmith/track/format/parse_error.hpp>

namespace tunesmith::track::player {

// Every failure of rendering and playback, each with a fixed display text.
struct PlayerError {
    struct Sink {
        bool operator==(const Sink &) const = default;
    };
    struct UnknownSound {
        std::string name;
        bool operator==(const UnknownSound &) const = default;
    };
    struct UnknownSong {
        std::string name;
        bool operator==(const UnknownSong &) const = default;
    };
    struct UnknownLayer {
        std::string name;
        bool operator==(const UnknownLayer &) const = default;
    };
    struct NoJump {
        std::size_t index = 0;
        bool operator==(const NoJump &) const = default;
    };
    struct UnknownMotif {
        std::string name;
        bool operator==(const UnknownMotif &) const = default;
    };
    // Reported for a loop such as layer A placing B and B placing A, which `flatten_into` detects
    // through its `chain`.
    struct CyclicSubtrack {
        std::string name;
        bool operator==(const CyclicSubtrack &) const = default;
    };
    struct UnknownReverb {
        std::string name;
        bool operator==(const UnknownReverb &) const = default;
    };
    struct UnknownWave {
        std::string name;
        bool operator==(const UnknownWave &) const = default;
    };
    struct UnknownVoice {
        std::string name;
        bool operator==(const UnknownVoice &) const = default;
    };
    struct InvalidNoteText {
        std::string message;
        bool operator==(const InvalidNoteText &) const = default;
    };
    struct VoiceNoteWithoutText {
        std::string name;
        bool operator==(const VoiceNoteWithoutText &) const = default;
    };
    struct SpeechDisabled {
        std::string sound;
        bool operator==(const SpeechDisabled &) const = default;
    };
    // Equality compares the path element by element without touching the disk, so "a/b.wav" and
    // "a/./b.wav" count as different.
    struct OpenAudioFile {
        std::filesystem::path path;
        std::error_code error;
        bool operator==(const OpenAudioFile &) const = default;
    };
    // `error` is the decoder's own display text.
    struct DecodeAudioFile {
        std::filesystem::path path;
        std::string error;
        bool operator==(const DecodeAudioFile &) const = default;
    };
    struct Read {
        std::error_code error;
        bool operator==(const Read &) const = default;
    };
    struct Document {
        format::ParseError error;
        bool operator==(const Document &) const = default;
    };
    // A layer whose placements expand beyond what a render holds (`reason` says which bound).
    struct LayerTooLarge {
        std::string layer;
        // The bounds are `max_placed_notes` (1 << 18 = 262144) and `max_subtrack_depth` (4096).
        std::string reason;
        bool operator==(const LayerTooLarge &) const = default;
    };

    using Kind =
        std::variant<Sink, UnknownSound, UnknownSong, UnknownLayer, NoJump, UnknownMotif, CyclicSubtrack,
                     UnknownReverb, UnknownWave, UnknownVoice, InvalidNoteText, VoiceNoteWithoutText,
                     SpeechDisabled, OpenAudioFile, DecodeAudioFile, Read, Document, LayerTooLarge>;
    Kind kind;

    // Left implicit so that a failing function can return `std::unexpected(UnknownSong{name})`
    // directly. Without the constraint, copying a non-const `PlayerError` would choose this
    // template over the copy constructor and fail to compile.
    template <typename K>
    requires std::is_constructible_v<Kind, K &&> PlayerError(K &&k) : kind(std::forward<K>(k)) {}

    // Compares the alternative first, then its data: `UnknownSong{"a"}` differs from
    // `UnknownLayer{"a"}`. A new alternative needs its own `==` for this to compile.
    bool operator==(const PlayerError &) const = default;
};

std::string to_string(const PlayerError &error);

} // namespace tunesmith::track::player

// Inheriting the string_view formatter brings its `parse`, so width and alignment work, as in
// "{:>40}".
template <> struct fmt::formatter<tunesmith::track::player::PlayerError> : fmt::formatter<std::string_view> {
    // The temporary string lives until the full expression ends, so the view passed on stays valid
    // while it is written.
    auto format(const tunesmith::track::player::PlayerError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(tunesmith::track::player::to_string(e), ctx);
    }
};
