#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <tunesmith/song/jump_transition.hpp>
#include <tunesmith/track/multisong/song_position.hpp>

namespace tunesmith::track::multisong {

// The start tempo of a jump's target.
struct JumpTempo {
    enum class Mode {
        // `value` is the target's tempo in beats per minute.
        Absolute,
        // `value` is a factor on the playing song's end tempo, so a ramp carries on across the change.
        Carry,
    };
    Mode mode = Mode::Absolute;
    float value = 0.0f;

    static JumpTempo absolute(float bpm) { return {Mode::Absolute, bpm}; }
    static JumpTempo carry(float factor) { return {Mode::Carry, factor}; }

    bool operator==(const JumpTempo &) const = default;
};

// The comparisons of a condition, with their codes; the source stands on the left.
enum class Comparison : std::uint8_t {
    Less = 0,
    LessEqual = 1,
    Greater = 2,
    GreaterEqual = 3,
    Equal = 4,
    NotEqual = 5,
};

std::string_view comparison_symbol(Comparison comparison);
std::optional<Comparison> comparison_from_symbol(std::string_view symbol);
bool compare(Comparison comparison, float left, float right);

struct JumpCondition {
    // How often the playing song has reached its end.
    struct Plays {
        bool operator==(const Plays &) const = default;
    };
    // A fresh uniform random number in [0, 1) for each evaluation.
    struct Random {
        bool operator==(const Random &) const = default;
    };
    // A parameter's current value, else the song's default, else 0.
    struct Param {
        std::string name;
        bool operator==(const Param &) const = default;
    };

    std::variant<Plays, Random, Param> source;
    Comparison comparison = Comparison::Less;
    // For "plays" a whole number, stored as a float.
    float value = 0.0f;

    bool operator==(const JumpCondition &) const = default;
};

// A candidate for the song that follows.
struct Jump {
    std::string target;
    // Beat of the target at which it starts.
    float skip = 0.0f;
    // None keeps the target's own tempo.
    std::optional<JumpTempo> tempo;
    std::optional<song::JumpTransition> transition;
    // None: always taken.
    std::optional<JumpCondition> condition;

    bool operator==(const Jump &) const = default;
};

// A jump that fires while the song plays, when it reaches its position.
struct JumpAt : Jump {
    SongPosition position;

    bool operator==(const JumpAt &) const = default;
};

// Appends the clauses of a jump after its target, as the clause grammar reads them back.
void append_jump_clauses(std::string &out, const Jump &jump);

} // namespace tunesmith::track::multisong
