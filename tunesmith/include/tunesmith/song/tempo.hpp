#pragma once

namespace tunesmith::song {

// The tempo of a playing song: `bpm` at beat 0, changing linearly with the beat to `bpm` × `end_ratio` at
// beat `length`, and on with the same slope beyond it. Nothing here is checked; the player builds it with
// bpm ≥ 1, end_ratio ≥ 0.001 and length > 0.
struct Tempo {
    float bpm = 120.0f;
    float end_ratio = 1.0f;
    float length = 1.0f;

    // Seconds the ramp takes from beat 0 to `beat`.
    float seconds_at(float beat) const;
    // The beat reached after `seconds`; the inverse of `seconds_at`.
    float beat_at(float seconds) const;
    // Seconds from `start` to `start + beats`.
    float span_seconds(float start, float beats) const;

    bool operator==(const Tempo &) const = default;
};

} // namespace tunesmith::song
