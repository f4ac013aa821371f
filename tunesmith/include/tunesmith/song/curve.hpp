#pragma once

#include <vector>

namespace tunesmith::song {

// The shape of one breakpoint segment: "linear" (no flags), "ease-in", "ease-out" or "ease" (both).
struct Curve {
    bool ease_in = false;
    bool ease_out = false;

    static constexpr Curve linear() { return {false, false}; }
    static constexpr Curve ease() { return {true, true}; }

    // The eased position for a segment position t in 0..1.
    float eased(float t) const;

    bool operator==(const Curve &) const = default;
};

// One breakpoint; `curve` shapes the segment that starts here.
struct WavePoint {
    float x = 0.0f;
    float y = 0.0f;
    Curve curve = Curve::ease();

    bool operator==(const WavePoint &) const = default;
};

// The value between breakpoints a and b at segment position t, with a's curve.
float interpolate(const WavePoint &a, const WavePoint &b, float t);

// Reads a breakpoint list at x: the first value before it, the last after it.
float sample_envelope(const std::vector<WavePoint> &points, float x);

// Reads a user wave at a phase in 0..1 as one period that wraps from the last point back to the first.
float sample_wave_at(const std::vector<WavePoint> &points, float phase);

// The table of a user wave with n entries; empty without points.
std::vector<float> sample_wave(const std::vector<WavePoint> &points, std::size_t n);

// (0, 0, curve) and (1, target, linear); empty when the target is exactly 0.
std::vector<WavePoint> ramp_curve(float target, Curve curve);
// (0, 1, curve) and (1, factor, linear); empty when the factor is exactly 1.
std::vector<WavePoint> volume_ramp(float factor, Curve curve);

} // namespace tunesmith::song
