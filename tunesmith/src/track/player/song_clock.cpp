/*
 * Holds the rules of song time and jumps: seconds to beats, which parameter value counts, whether
 * a song loops by itself, and whether a jump's condition holds.
 */
#include <cmath>

#include <tunesmith/track/player/live_player.hpp>

namespace tunesmith::track::player::song_player {

float seconds_of(system::Seconds time) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    const auto whole = ns / 1'000'000'000;
    const auto rest = ns % 1'000'000'000;
    return static_cast<float>(whole) + static_cast<float>(rest) / 1e9f;
}

// The tempo changes evenly per beat, from `bpm` to `bpm * end_ratio` at `length`. At 120 bpm,
// ratio 2 and 8 beats, 2.77 s gives 8 * expm1(0.693) = 8. A ratio near 1 takes the linear form, as
// `k` would divide by almost 0.
float clock_beat_at(const song::Tempo &tempo, float seconds) {
    const float k = tempo.end_ratio - 1.0f;
    const float bps = tempo.bpm / 60.0f;
    if (std::fabs(k) < 0.0001f) {
        return bps * seconds;
    }
    return (tempo.length / k) * std::expm1(k * bps * seconds / tempo.length);
}

ParamMap effective_params(const ParamMap &declared, const ParamMap &params) {
    ParamMap merged = declared;
    for (const auto &[name, value] : params) {
        merged.insert_or_assign(name, value);
    }
    return merged;
}

// A skip at or past the end would leave the loop no frames.
bool loops_in_mixer(const multisong::Song &song, std::string_view name, float length) {
    if (song.jumps.size() != 1) {
        return false;
    }
    const auto &jump = song.jumps.front();
    return !jump.condition && !jump.tempo && jump.target == name && jump.skip < length;
}

bool Playback::test_condition(const multisong::JumpCondition &condition, std::uint32_t plays_count,
                              const ParamMap &first, const ParamMap &second) {
    // A parameter found in neither map counts as 0; `first` wins over `second`.
    float left = 0.0f;
    if (const auto *param = std::get_if<multisong::JumpCondition::Param>(&condition.source)) {
        if (auto it = first.find(param->name); it != first.end()) {
            left = it->second;
        } else if (auto it2 = second.find(param->name); it2 != second.end()) {
            left = it2->second;
        }
    } else if (std::holds_alternative<multisong::JumpCondition::Plays>(condition.source)) {
        left = static_cast<float>(plays_count);
    } else {
        // Each random test advances `rng`, so equal seeds give equal sequences.
        std::uint32_t x = rng;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        rng = x;
        left = static_cast<float>(x) * 0x1p-32f;
    }
    return multisong::compare(condition.comparison, left, condition.value);
}

} // namespace tunesmith::track::player::song_player
