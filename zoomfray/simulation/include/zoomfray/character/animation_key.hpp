#pragma once
// The closed set of animations the game asks a fighter's document for: twelve attacks, then the
// movement and situation animations. A key and a side name a document animation ("turn_left").
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <zoomfray/side.hpp>

namespace zoomfray::character::animation {

enum class AnimationKey : std::uint8_t {
    Punch = 0,
    Kick = 1,
    Launcher = 2,
    Aerial = 3,
    Rush = 4,
    Cross = 5,
    Finisher = 6,
    Spike = 7,
    Special = 8,
    SpecialSide = 9,
    SpecialUp = 10,
    SpecialDown = 11,
    Idle = 12,
    IdleLook = 13,
    IdleStretch = 14,
    Walk = 15,
    Run = 16,
    Brake = 17,
    Turn = 18,
    Crouch = 19,
    Slide = 20,
    WallSlide = 21,
    Jump = 22,
    Fall = 23,
    Land = 24,
    WallJump = 25,
    Dash = 26,
    Hurt = 27,
    Win = 28,
    Transform = 29,
    Salto = 30,
    LayerBack = 31,
    LayerFront = 32,
};

inline constexpr std::size_t key_count = 33;

// Every key in value order.
extern const std::array<AnimationKey, key_count> all_keys;

// The twelve attacks come first.
constexpr bool is_attack(AnimationKey key) {
    return static_cast<std::uint8_t>(key) < 12;
}

// The key's document name without a side ("special_up").
std::string_view text_name(AnimationKey key);

// The document name of the key on a side: "{text name}_{side word}".
std::string name(AnimationKey key, side::Side side);

// Whether the key plays once and then holds its last frame (else it loops).
bool holds_last_frame(AnimationKey key);

// The key tried next (with the same side) when a document lacks an animation; none for most keys.
std::optional<AnimationKey> fallback(AnimationKey key);

// The key of a document name without a side.
std::optional<AnimationKey> key_of(std::string_view text_name);

} // namespace zoomfray::character::animation
