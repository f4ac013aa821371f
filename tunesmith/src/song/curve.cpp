/*
 * Evaluates point lists, either as an envelope that holds its end values or as one period of a
 * cyclic wave. Both look for the pair of points around the position and let interpolate bend the
 * fraction between them by the left point's curve. The ramp builders produce lists in the same
 * form, where an empty list means no change.
 */
#include <tunesmith/song/curve.hpp>

#include <cmath>
#include <numbers>

namespace tunesmith::song {

// At t = 0.5 the eases give 0.5 (both), about 0.293 (in only) and about 0.707 (out only); the ends
// stay at 0 and 1.
float Curve::eased(float t) const {
    constexpr float pi = std::numbers::pi_v<float>;
    if (ease_in && ease_out) {
        return (1.0f - std::cos(pi * t)) / 2.0f;
    }
    if (ease_in) {
        return 1.0f - std::cos(pi * t / 2.0f);
    }
    if (ease_out) {
        return std::sin(pi * t / 2.0f);
    }
    return t;
}

float interpolate(const WavePoint &a, const WavePoint &b, float t) {
    return std::fma(b.y - a.y, a.curve.eased(t), a.y);
}

float sample_envelope(const std::vector<WavePoint> &points, float x) {
    if (points.empty()) {
        return 0.0f;
    }
    // The negated comparison also sends a NaN x to the first value.
    if (points.size() == 1 || !(x > points.front().x)) {
        return points.front().y;
    }
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const WavePoint &a = points[k];
        const WavePoint &b = points[k + 1];
        // Strict, so where two points share an x the later one wins: with (0.5, 1) then (0.5, 0),
        // x = 0.5 gives 0.
        if (x < b.x) {
            const float width = b.x - a.x;
            const float t = width > 0.0f ? (x - a.x) / width : 1.0f;
            return interpolate(a, b, t);
        }
    }
    return points.back().y;
}

float sample_wave_at(const std::vector<WavePoint> &points, float phase) {
    if (points.empty()) {
        return 0.0f;
    }
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const WavePoint &a = points[k];
        const WavePoint &b = points[k + 1];
        if (a.x <= phase && phase < b.x) {
            return interpolate(a, b, (phase - a.x) / (b.x - a.x));
        }
    }
    // Before the first point or at or after the last: the segment from the last point to the first
    // point of the next period.
    const WavePoint &last = points.back();
    const WavePoint &first = points.front();
    // For points at 0.25 and 0.75, phase 0.1 becomes 1.1 in a gap 0.5 wide, so t = 0.7.
    const float divisor = first.x + 1.0f - last.x;
    const float x = phase < first.x ? phase + 1.0f : phase;
    const float t = divisor > 0.0f ? (x - last.x) / divisor : 1.0f;
    return interpolate(last, first, t);
}

std::vector<float> sample_wave(const std::vector<WavePoint> &points, std::size_t n) {
    if (points.empty()) {
        return {};
    }
    if (points.size() == 1) {
        return std::vector<float>(n, points.front().y);
    }
    std::vector<float> table;
    table.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The phase stops short of 1, which is phase 0 of the next period: n = 4 reads 0, 0.25,
        // 0.5 and 0.75.
        table.push_back(sample_wave_at(points, static_cast<float>(i) / static_cast<float>(n)));
    }
    return table;
}

std::vector<WavePoint> ramp_curve(float target, Curve curve) {
    if (target == 0.0f) {
        return {};
    }
    return {{0.0f, 0.0f, curve}, {1.0f, target, Curve::linear()}};
}

std::vector<WavePoint> volume_ramp(float factor, Curve curve) {
    if (factor == 1.0f) {
        return {};
    }
    return {{0.0f, 1.0f, curve}, {1.0f, factor, Curve::linear()}};
}

} // namespace tunesmith::song
