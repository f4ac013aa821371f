/*
 * Maps a pitch, counted in scale steps, to a frequency ratio. The steps cover one period; ratio
 * splits the pitch into whole periods and a step within the period, and interpolates between
 * neighbouring steps for fractional pitches.
 */
#include <tunesmith/song/tuning.hpp>

#include <cmath>

namespace tunesmith::song {

Tuning::Tuning() : Tuning(equal(12)) {}

Tuning Tuning::equal(std::uint32_t count) {
    // A count of 0 is treated as 1, so the step list is never empty.
    const std::uint32_t n = count == 0 ? 1 : count;
    std::vector<float> steps;
    steps.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        steps.push_back(static_cast<float>(std::pow(2.0, static_cast<double>(i) / static_cast<double>(n))));
    }
    return Tuning(std::move(steps), 2.0f);
}

Tuning Tuning::from_ratios(float period, std::vector<float> ratios) {
    if (ratios.empty()) {
        return Tuning({1.0f}, period);
    }
    // Dividing by the first ratio makes step 0 equal 1. It is copied beforehand because the loop
    // overwrites it; a first ratio of 0 leaves the list as given.
    const float first = ratios.front() == 0.0f ? 1.0f : ratios.front();
    for (float &r : ratios) {
        r /= first;
    }
    return Tuning(std::move(ratios), period);
}

float Tuning::ratio(float pitch) const {
    const std::size_t count = steps.empty() ? 1 : steps.size();
    const float n = static_cast<float>(count);
    const auto step = [&](std::size_t i) { return i < steps.size() ? steps[i] : 1.0f; };

    // Rounding down keeps the remainder non-negative for pitches below 0: with 12 steps, pitch -1
    // gives k = -1 and r = 11, one period below step 11.
    const float k = std::floor(pitch / n);
    const float r = pitch - k * n;
    // A negative (or NaN) remainder reads step 0; an index past the list reads ratio 1.
    const float index = std::floor(r) >= 0.0f ? std::floor(r) : 0.0f;
    const bool valid = index < static_cast<float>(steps.size());
    const std::size_t i = valid ? static_cast<std::size_t>(index) : 0;
    const float s = valid ? steps[i] : 1.0f;
    const float base = std::pow(period, k) * s;
    const float f = r - index;
    if (f == 0.0f) {
        return base;
    }
    // The last step leads into the next period's step 0. In equal(12), pitch 11.5 lies between
    // 2^(11/12) and 2, giving 2^(11.5/12).
    const float next = valid && i + 1 < steps.size() ? steps[i + 1] : period * step(0);
    return base * std::pow(next / s, f);
}

} // namespace tunesmith::song
