#pragma once
// The arithmetic shared by the per-sample and the block paths of the voice: both must give the same bits.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include <tunesmith/song/curve.hpp>

namespace tunesmith::synth::voice_math {

constexpr double two_pi = 2.0 * std::numbers::pi;

// trunc(x) through an integer conversion where that is exact (|x| below 2^52), keeping the sign of zero.
inline double whole_part(double x) {
    if (std::fabs(x) < 0x1p52) {
        return std::copysign(static_cast<double>(static_cast<std::int64_t>(x)), x);
    }
    return std::trunc(x);
}

// The angle less its whole turns, keeping its sign as fmod does; cheaper than fmod, and exact to well
// under a millionth of a radian for any note length. Past 2^52 turns the product loses the turn, so fmod
// keeps those angles (of pitches far above hearing) within one turn as well.
inline double reduce_angle(double theta) {
    const double reduced = theta - whole_part(theta * (1.0 / two_pi)) * two_pi;
    return std::fabs(reduced) < two_pi ? reduced : std::fmod(theta, two_pi);
}

// A phase step below half a turn: the frequency lies below Nyquist. What lies above (or is NaN or
// infinite) is silent and leaves the phase where it was.
inline bool below_nyquist(double step) {
    return std::fabs(step) < std::numbers::pi;
}

// The table read of `table_sample` for an angle already within one turn either side of 0, without its
// general-purpose fmod: the same interpolation, also from the last entry back to the first.
inline float read_reduced(const std::vector<float> &table, float theta) {
    if (table.empty()) {
        return 0.0f;
    }
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    float u = theta;
    if (u < 0.0f) {
        u += turn;
    }
    if (u >= turn) {
        u -= turn;
    }
    const std::size_t n = table.size();
    const float pos = static_cast<float>(static_cast<std::int64_t>(n)) * u / turn;
    std::size_t i = 0;
    if (pos >= 0.0f && pos < 0x1p23f) {
        // Below 2^23 truncation is the floor, and the integer compare is the float one.
        i = std::min(static_cast<std::size_t>(static_cast<std::int32_t>(pos)), n - 1);
    } else {
        // A NaN position (from an infinite or NaN angle) must not become an index; it stays NaN below.
        const float whole = pos >= 0.0f ? std::floor(pos) : 0.0f;
        i = whole < static_cast<float>(n - 1) ? static_cast<std::size_t>(whole) : n - 1;
    }
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    return table[i] + (table[j] - table[i]) * (pos - static_cast<float>(static_cast<std::int64_t>(i)));
}

// A modulator's angle at sample n, in double so that long notes keep their modulation rate; `speed` is
// 2π × the rate.
inline float lfo_angle(double speed, std::uint64_t n, std::uint32_t fs) {
    const double angle = speed * static_cast<double>(n) / static_cast<double>(fs);
    return static_cast<float>(reduce_angle(angle));
}

// The segment search of `sample_envelope` for a position beyond the first point, resumed at `cursor`: the
// first segment whose end lies beyond x can only move forward as x grows, whatever the order of the points.
inline float read_segment(const std::vector<song::WavePoint> &points, std::size_t &cursor, float x) {
    for (std::size_t k = cursor; k + 1 < points.size(); ++k) {
        const song::WavePoint &a = points[k];
        const song::WavePoint &b = points[k + 1];
        if (x < b.x) {
            cursor = k;
            const float width = b.x - a.x;
            const float t = width > 0.0f ? (x - a.x) / width : 1.0f;
            return song::interpolate(a, b, t);
        }
    }
    cursor = points.size() - 1;
    return points.back().y;
}

// `sample_envelope` for positions that never decrease.
inline float read_curve(const std::vector<song::WavePoint> &points, std::size_t &cursor, float x) {
    if (points.size() < 2 || !(x > points.front().x)) {
        return points.empty() ? 0.0f : points.front().y;
    }
    return read_segment(points, cursor, x);
}

} // namespace tunesmith::synth::voice_math
