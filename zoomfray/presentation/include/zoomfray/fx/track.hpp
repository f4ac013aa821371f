#pragma once
// Motion trackers: per fighter, where its body centre was over the last 0.3 s (for trails, streaks,
// dodge glow, speed lines and spells) and its last movement state, from which landing, take-off, air
// jump, dash, wall jump and salto bursts follow. Trackers only read characters.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/fx/bursts/burst.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::fx::track {

using quadrel::vector::Vector;

inline constexpr std::size_t MAX_SAMPLES = 24;
inline constexpr float SAMPLE_SPAN = 0.3f;   // seconds kept behind the newest sample
inline constexpr float TELEPORT = 256.0f;    // px between steps that restart the trail
inline constexpr float TAKEOFF_RISE = 24.0f; // px/s along up, exceeded
inline constexpr float LANDING_FALL = 48.0f; // px/s of fall, exceeded

struct Sample {
    Vector position; // body centre, world pixels
    float time = 0.0f;
    friend constexpr bool operator==(const Sample &, const Sample &) = default;
};

// What one observation saw of the fighter.
struct Observation {
    std::uint32_t jumps = 0;
    std::uint8_t mode = 0;
    bool grounded = false;
    bool dashing = false;
    bool salto = false;
    friend constexpr bool operator==(const Observation &, const Observation &) = default;
};

// A motion burst found during one track call, spawned at its end.
struct Pending {
    bursts::BurstKind kind;
    Vector position;
    Vector direction;
};

// The up axis from the orientation (c, s): (s, −c).
Vector up(const character::Character &character);
// The length of the velocity.
float speed(const character::Character &character);
// The body centre: the position 16 px along up.
Vector center(const character::Character &character);

class Tracker {
public:
    // Takes one sample at clock t and appends the motion bursts since the last observation.
    void observe(const character::Character &character, float t, std::vector<Pending> &pending);

    // Oldest first, one contiguous list.
    std::span<const Sample> samples() const { return samples_; }
    const std::optional<Observation> &last() const { return last_; }
    float max_fall() const { return max_fall_; }

private:
    std::vector<Sample> samples_; // at most MAX_SAMPLES: dropping from the front shifts at most 23
    std::optional<Observation> last_;
    float max_fall_ = 0.0f; // largest fall speed while airborne since last on ground
};

} // namespace zoomfray::fx::track
