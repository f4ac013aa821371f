/*
 * Finds the clip for a side and a key in a shapes document and turns a time within it into a pose.
 * lookup tries a chain of names and find reduces its result to a pointer; sample then walks the
 * frame durations and blends two neighbouring frames. The other functions are formulas for clip
 * jumps, the default attack cancel rule, trail ghosts and the salto's lag. No state is kept
 * between calls, and the animation pointers lead into the document passed in, which must outlive
 * them.
 */
#include <zoomfray/character/animation.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "character/animation_math.hpp"

namespace zoomfray::character::animation {

namespace {

using animation::math::clamp_to;
using animation::math::largest_move;
using animation::math::smoothstep;

// Builds "{a}_{b}" in a fixed buffer so lookups allocate nothing. The longest name is 18 characters.
class NameBuffer {
public:
    // The view points into this buffer and holds until the next join. Text that does not fit in
    // the 48 characters is cut.
    std::string_view join(std::string_view a, std::string_view b) {
        const std::size_t n = std::min(a.size(), capacity);
        std::copy_n(a.data(), n, text_.data());
        std::size_t at = n;
        if (at < capacity) {
            text_[at++] = '_';
        }
        const std::size_t m = std::min(b.size(), capacity - at);
        std::copy_n(b.data(), m, text_.data() + at);
        return {text_.data(), at + m};
    }

private:
    static constexpr std::size_t capacity = 48;
    std::array<char, capacity> text_{};
};

std::optional<Found> entry(const vellum::Shapes &shapes, std::string_view name) {
    const auto it = shapes.animations.find(name);
    if (it == shapes.animations.end()) {
        return std::nullopt;
    }
    return Found{it->first, &it->second};
}

} // namespace

// Tries the key with its side, the fallback with the side, the bare key, idle with the side and
// plain idle. Each view is used up before the buffer is filled again. The fallback is followed for
// one step, not as a chain.
std::optional<Found> lookup(const vellum::Shapes &shapes, side::Side side, AnimationKey key) {
    NameBuffer buffer;
    const std::string_view word = side::word(side);
    if (auto found = entry(shapes, buffer.join(text_name(key), word))) {
        return found;
    }
    // Turn takes no substitute, so a caller can tell that the document has no turn clip and choose
    // another key.
    if (key == AnimationKey::Turn) {
        return std::nullopt;
    }
    if (const auto next = fallback(key)) {
        if (auto found = entry(shapes, buffer.join(text_name(*next), word))) {
            return found;
        }
    }
    if (auto found = entry(shapes, text_name(key))) {
        return found;
    }
    if (auto found = entry(shapes, buffer.join("idle", word))) {
        return found;
    }
    return entry(shapes, "idle");
}

const vellum::Animation *find(const vellum::Shapes &shapes, side::Side side, AnimationKey key) {
    const auto found = lookup(shapes, side, key);
    return found ? found->animation : nullptr;
}

float animation_length(const vellum::Animation &animation) {
    return animation.duration();
}

Pose sample(const vellum::Shapes &shapes, const vellum::Animation &animation, float time, bool hold) {
    const auto &frames = animation.frames;
    const float total = animation_length(animation);
    // The negated test also catches a total that is not a number, which fmod could not use.
    if (frames.empty() || !(total > 0.0f)) {
        return shapes.base_points();
    }
    float h = 0.0f;
    if (hold) {
        h = clamp_to(time, 0.0f, total);
    } else {
        h = std::fmod(time, total);
        // fmod keeps the sign of the time: -0.25 in a clip of length 1 gives -0.25 and becomes
        // 0.75.
        if (h < 0.0f) {
            h += total;
        }
    }
    // The frame holding h; the last one when h reaches the end (or is not a number).
    std::size_t k = 0;
    float start = 0.0f;
    for (; k + 1 < frames.size(); ++k) {
        if (h < start + frames[k].duration) {
            break;
        }
        start += frames[k].duration;
    }
    Pose p = shapes.frame_points(frames[k]);
    // A held clip rests on its last frame; a looping one blends from there to frame 0 through the
    // modulo below.
    if (hold && k + 1 == frames.size()) {
        return p;
    }
    const Pose q = shapes.frame_points(frames[(k + 1) % frames.size()]);
    const float d = frames[k].duration;
    // A frame of no length has already reached the next pose.
    const float u = d > 0.0f ? clamp_to((h - start) / d, 0.0f, 1.0f) : 1.0f;
    // At h 0.3 in a frame that starts at 0.2 and lasts 0.4, u is 0.25 and w about 0.16, so the
    // pose leaves its frame slowly.
    const float w = smoothstep(u);
    const std::size_t n = std::min(p.size(), q.size());
    p.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = p[i] * (1.0f - w) + q[i] * w;
    }
    return p;
}

std::vector<Cut> hard_cuts(const vellum::Shapes &shapes, const vellum::Animation &animation) {
    std::vector<Cut> cuts;
    const auto &frames = animation.frames;
    float start = 0.0f;
    Pose current = frames.empty() ? Pose{} : shapes.frame_points(frames[0]);
    for (std::size_t k = 0; k + 1 < frames.size(); ++k) {
        Pose next = shapes.frame_points(frames[k + 1]);
        const float d = frames[k].duration;
        // A frame counts as a cut when a point would move faster than 2000: 50 within 0.02 is
        // 2500. Frames of no length are skipped to avoid the division, and the way from the last
        // frame back to the first is not looked at.
        if (d > 0.0f && largest_move(current, next) / d > 2000.0f) {
            cuts.push_back({start, start + d});
        }
        start += d;
        current = std::move(next);
    }
    return cuts;
}

std::optional<AnimationKey> rush_cancels(std::optional<animator::AttackState> state, AnimationKey requested) {
    if (!state) {
        return requested;
    }
    // With an attack running, a Rush passes once the windup is over, unless the attack is a Rush
    // itself; other requests get nothing.
    if (requested == AnimationKey::Rush && state->key != AnimationKey::Rush &&
        state->phase != animator::AttackPhase::Windup) {
        return requested;
    }
    return std::nullopt;
}

std::optional<Ghost> trail_ghost(unsigned index, float speed) {
    if (index < 1 || index > 6) {
        return std::nullopt;
    }
    // No ghost up to speed 64, full strength from 256. A speed that is not a number is clamped to
    // 0 and gives none.
    const float t = clamp_to((speed - 64.0f) / 192.0f, 0.0f, 1.0f);
    if (!(t > 0.0f)) {
        return std::nullopt;
    }
    const float f = static_cast<float>(index) / 7.0f;
    // The squared sine is strongest at the middle indexes 3 and 4 and fades towards both ends.
    const float s = std::sin(std::numbers::pi_v<float> * f);
    return Ghost{-0.05f * f, 0.2f * s * s * smoothstep(t)};
}

float salto_lag(float amount, float progress) {
    const float p = clamp_to(progress, 0.0f, 1.0f);
    // The lag grows with progress up to 0.35, then the smooth step catches up: at 0.675 c is 0.5
    // and the lag 0.175 of the amount, and at 1 it is 0.
    const float c = clamp_to((p - 0.35f) / 0.65f, 0.0f, 1.0f);
    return amount * (p - smoothstep(c));
}

} // namespace zoomfray::character::animation
