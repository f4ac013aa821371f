/*
 * Turns a PlayerError into a one-line message for people to read. to_string hands the variant in
 * `kind` to std::visit, which calls the Display overload for the alternative it holds. Nested
 * errors are rendered by their own means and placed at the end of the message.
 */
#include <tunesmith/track/player/player_error.hpp>

namespace tunesmith::track::player {

namespace {

// One call operator per kind of error. An alternative that no overload accepts makes the
// std::visit call in to_string fail to compile, so a new kind of error needs its message here.
struct Display {
    std::string operator()(const PlayerError::Sink &) const { return "could not create sink"; }
    std::string operator()(const PlayerError::UnknownSound &e) const {
        return fmt::format("unknown sound '{}'", e.name);
    }
    std::string operator()(const PlayerError::UnknownSong &e) const {
        return fmt::format("unknown song '{}'", e.name);
    }
    std::string operator()(const PlayerError::UnknownLayer &e) const {
        return fmt::format("unknown layer '{}'", e.name);
    }
    std::string operator()(const PlayerError::NoJump &e) const {
        // The index is the one the caller asked for, counted from 0, so with two jumps the first
        // index refused is 2.
        return fmt::format("no jump at index {}", e.index);
    }
    std::string operator()(const PlayerError::UnknownMotif &e) const {
        return fmt::format("unknown motif '{}'", e.name);
    }
    std::string operator()(const PlayerError::CyclicSubtrack &e) const {
        return fmt::format("cyclic subtrack '{}'", e.name);
    }
    std::string operator()(const PlayerError::UnknownReverb &e) const {
        return fmt::format("unknown reverb '{}'", e.name);
    }
    std::string operator()(const PlayerError::UnknownWave &e) const {
        return fmt::format("unknown wave '{}'", e.name);
    }
    std::string operator()(const PlayerError::UnknownVoice &e) const {
        return fmt::format("unknown voice '{}'", e.name);
    }
    std::string operator()(const PlayerError::InvalidNoteText &e) const {
        return fmt::format("invalid note text: {}", e.message);
    }
    std::string operator()(const PlayerError::VoiceNoteWithoutText &e) const {
        return fmt::format("note on voice sound '{}' has no text", e.name);
    }
    std::string operator()(const PlayerError::SpeechDisabled &e) const {
        return fmt::format("sound '{}' is a voice sound; enable the 'speech' feature", e.sound);
    }
    std::string operator()(const PlayerError::OpenAudioFile &e) const {
        // Here the cause is an object with its own message(), whereas the decode error below is
        // formatted as it stands.
        return fmt::format("could not open audio file '{}': {}", e.path.string(), e.error.message());
    }
    std::string operator()(const PlayerError::DecodeAudioFile &e) const {
        return fmt::format("could not decode audio file '{}': {}", e.path.string(), e.error);
    }
    std::string operator()(const PlayerError::Read &e) const {
        return fmt::format("read error: {}", e.error.message());
    }
    std::string operator()(const PlayerError::Document &e) const {
        // The document error has several forms of its own, so its text comes from the format
        // module's to_string.
        return fmt::format("document error: {}", format::to_string(e.error));
    }
    std::string operator()(const PlayerError::LayerTooLarge &e) const {
        return fmt::format("layer '{}' is too large to render: {}", e.layer, e.reason);
    }
};

} // namespace

// The Display object holds no state, so a temporary is enough for each call.
std::string to_string(const PlayerError &error) {
    return std::visit(Display{}, error.kind);
}

} // namespace tunesmith::track::player
