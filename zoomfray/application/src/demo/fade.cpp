// The black fade at a captured clip's start and end.
#include <algorithm>
#include <zoomfray/demo/scenario.hpp>

namespace zoomfray::demo::scenario {

float fade_alpha(std::uint64_t frame, std::uint64_t frames, float fps, float fade_in, float fade_out) {
    const float t = float(frame) / fps;
    const float r = float(frames > frame + 1 ? frames - (frame + 1) : 0) / fps;
    const float a = fade_in > 0.0f ? 1.0f - t / fade_in : 0.0f;
    const float b = fade_out > 0.0f ? 1.0f - r / fade_out : 0.0f;
    const float fade = b > a ? b : a; // a when b is not a number
    return fade > 0.0f ? std::min(fade, 1.0f) : 0.0f;
}

} // namespace zoomfray::demo::scenario
