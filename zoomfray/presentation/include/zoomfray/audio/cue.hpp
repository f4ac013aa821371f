#pragma once

#include <cstdint>

namespace zoomfray::audio {

// Every sound effect of the game, by number.
enum class CueKind : std::uint8_t {
    Tick = 0,
    Confirm = 1,
    Back = 2,
    Start = 3,
    Countdown = 4,
    Go = 5,
    Jump = 6,
    AirJump = 7,
    Land = 8,
    HardLand = 9,
    WallJump = 10,
    Slide = 11,
    PushOff = 12,
    Dash = 13,
    DashEnd = 14,
    GroundDash = 15,
    KickOver = 16,
    Kick = 17,
    Spin = 18,
    Bounce = 19,
    Skid = 20,
    LayerSwitch = 21,
    BellZap = 22,
    ZapWhoosh = 23,
    Launch = 24,
    Impact = 25,
    Knockback = 26,
    SpecialSwing = 27,
    ZapChimes = 28,
    FormPulseSpecial = 29,
    Swing = 30,
    HeavySwing = 31,
    Hit = 32,
    Hurt = 33,
    Checkpoint = 34,
    Out = 35,
    Finish = 36,
    Medal = 37,
    FormChange = 38,
    FormPulse = 39,
};

inline constexpr std::uint8_t cue_kind_count = 40;

// A cue to play: its kind and a variant byte that only Jump, Dash, Knockback and Medal read.
struct Cue {
    CueKind kind = CueKind::Tick;
    std::uint8_t variant = 0;

    bool operator==(const Cue &) const = default;
};

} // namespace zoomfray::audio
