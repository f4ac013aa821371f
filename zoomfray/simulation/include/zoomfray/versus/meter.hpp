#pragma once
// A fighter's transformation meter: filled to 100 by dealing and taking damage, speed and wall-jump
// chains; a full meter lets the fighter transform for a few seconds.
#include <cstdint>

namespace zoomfray::versus::meter {

inline constexpr float full_charge = 100.0f;
// Seconds after a wall jump in which the next one extends the chain.
inline constexpr float chain_time = 1.5f;
// The longest wall-jump chain.
inline constexpr std::uint32_t max_chain = 4;

struct Meter {
    bool transformed = false;
    float left = 0.0f;        // seconds of transformation left
    float length = 0.0f;      // seconds the current transformation lasts
    float charge = 0.0f;      // 0 to 100
    std::uint32_t chain = 0;  // the current wall-jump chain, 1 to 4 once one has started
    float chain_timer = 0.0f; // seconds left to extend the chain

    // While transformed the time left of the transformation, else the charge, as 0..1.
    float ratio() const;
    // Adds to the charge, at most 100; nothing while transformed.
    void gain(float amount);
    // Called by the simulation when a fighter's movement mode turns WallJump: extends the chain when its
    // timer still runs (at most 4), else starts it at 1, restarts the timer and adds 5 × chain to the
    // charge. Returns 5 × chain, or the chain while transformed (no charge then).
    float wall_jumped();
    // Called by the simulation once per step of a fighter Fighting or Hovering: the chain timer runs down.
    void run_down(float dt);
    // Called by a knock-out: the chain and its timer end; the charge stays.
    void break_chain();

    friend constexpr bool operator==(const Meter &, const Meter &) = default;
};

} // namespace zoomfray::versus::meter
