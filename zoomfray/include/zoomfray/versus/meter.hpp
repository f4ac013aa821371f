#pragma once
// A fighter's transformation meter: filled to 100 by dealing and taking damage, speed and wall-jump
// chains; a full meter lets the fighter transform for a few seconds.
#include <cstdint>

namespace zoomfray::versus::meter {

inline constexpr float full_charge = 100.0f;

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

    friend constexpr bool operator==(const Meter &, const Meter &) = default;
};

} // namespace zoomfray::versus::meter
