#pragma once
// Sounds of the fighters' own motion: each frame's body state compared with the previous one gives cues,
// and a limiter keeps several fighters from stacking the same sound.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <quadrel/vector.hpp>

#include <zoomfray/audio/cue.hpp>

namespace zoomfray::character {
class Character;
} // namespace zoomfray::character

namespace zoomfray::audio::motion {

// What the motion sounds read of one character in one frame.
struct Frame {
    // The snapshot of a character after its step of length dt.
    static Frame of(const character::Character &character, float dt);

    quadrel::vector::Vector up{0.0f, -1.0f};
    quadrel::vector::Vector velocity{0.0f, 0.0f};
    float dt = 0.0f;
    // velocity · up
    float rise = 0.0f;
    // |velocity|
    float speed = 0.0f;
    // Jumps used since the character last stood on the ground.
    std::uint32_t jumps = 0;
    // Movement mode: 2 entered by a skid, 5 on a wall, 8 the window of a wall jump.
    std::uint8_t mode = 0;
    std::uint8_t last_mode = 0;
    std::uint8_t layer = 0;
    // 1 while dashing; else 2 while a ground dash is within its limit; else 0.
    std::uint8_t dash = 0;
    bool grounded = false;
    bool sliding = false;
    bool kicking = false;
    // The strength of a jump started in the last movement step; 255 for none.
    std::uint8_t jump_strength = 255;
    bool pushing_off = false;
    bool spin_ability = false;
    bool stunned = false;
};

// The memory of one listener slot.
struct Observer {
    float peak_fall = 0.0f;
    std::optional<Frame> previous;
    bool was_pushing_off = false;
    bool spinning = false;
};

// A cue the limiter let through: kind, slot, limiter clock and the scale it played at.
struct Recent {
    std::size_t kind = 0;
    std::size_t slot = 0;
    float time = 0.0f;
    float scale = 0.0f;
};

struct Limiter {
    std::vector<Recent> recent;
    float clock = 0.0f;

    // The scale a cue of this kind from this slot may play at, or none when it is dropped; a cue that
    // passes is remembered.
    std::optional<float> admit(CueKind kind, std::size_t slot, float scale);
};

inline constexpr std::size_t slots = 4;

class Bank {
public:
    // Moves the limiter's clock on and forgets cues half a second old.
    void advance(float dt);
    // Clears the memory of every slot not in the list.
    void keep(std::span<const std::size_t> present);
    // The cues of one slot's frame with the scales they pass the limiter at; nothing for a slot above 3.
    std::vector<std::pair<Cue, float>> step(std::size_t slot, const Frame &frame, float gain);

    const Limiter &limiter() const { return limiter_; }
    const Observer &observer(std::size_t slot) const { return observers_.at(slot); }

private:
    Limiter limiter_;
    std::array<Observer, slots> observers_{};
};

// The loudness of the wall-scrape voice for a frame, 0 to 1.
float scrape_level(const Frame &frame);

} // namespace zoomfray::audio::motion
