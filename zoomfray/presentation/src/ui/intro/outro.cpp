/*
 * Times the end of a match: beats to trigger, slow motion, a camera move onto the focus, and the
 * overlay's values. update advances the clock and hands out beats, while the other methods only
 * read the clock.
 */
#include <zoomfray/ui/intro/outro.hpp>

#include <algorithm>
#include <cmath>

#include <zoomfray/ui/transition/motion.hpp>

namespace zoomfray::ui::intro::outro {

namespace {

constexpr float epsilon = 1.1920929e-7f;

// The clock as the scale, camera and overlay read it: not below 0, and 0 when not finite.
float reading(float clock) {
    return std::isfinite(clock) ? std::max(clock, 0.0f) : 0.0f;
}

} // namespace

// A skip jumps to finish_at, and the step is still added afterwards. The cursor persists between
// calls, so each beat is returned once, and a long step can return several. beat_table must be
// sorted by time, since the scan stops at the first later beat.
std::vector<OutroBeat> Outro::update(float step, bool skip) {
    if (skip && clock < finish_at) {
        clock = finish_at;
    }
    if (std::isfinite(step) && step > 0.0f) {
        clock += step;
    }
    std::vector<OutroBeat> reached;
    while (cursor < beat_table.size() && beat_table[cursor].time <= clock) {
        reached.push_back(beat_table[cursor].beat);
        ++cursor;
    }
    return reached;
}

// Holds 0.18 until 0.5, then rises with a cube to 1 at 1.1; at 0.8, s is 0.5 and the scale 0.2825.
float Outro::time_scale() const {
    const float s = std::clamp((reading(clock) - 0.5f) / 0.6f, 0.0f, 1.0f);
    return 0.18f + 0.82f * s * s * s;
}

// The target radius is half the base until 0.45, then tightens to 0.42 of it by 2.0.
shot::CameraShot Outro::camera(const shot::CameraShot &base) const {
    const float c = reading(clock);
    const float t = transition::motion::ease_out(std::min(c / 0.45f, 1.0f));
    const float tighten = std::clamp((c - 0.45f) / 1.55f, 0.0f, 1.0f);
    const float from = std::log(std::max(base.radius, epsilon));
    const float to = std::log(std::max((0.5f - 0.08f * tighten) * base.radius, epsilon));
    return {base.center + (focus - base.center) * t, std::exp(from + t * (to - from)), base.roll};
}

OutroOverlay Outro::overlay() const {
    const float c = reading(clock);
    const float fade = 1.0f - std::min(c / 0.12f, 1.0f);
    return {c >= banner_at, c - banner_at, 0.7f * fade * fade,
            transition::motion::expo_out(std::min(c / 0.3f, 1.0f))};
}

} // namespace zoomfray::ui::intro::outro
