/*
 * Picks an animation by key and side, and computes its points at a given time. find yields the
 * name of an animation that exists in the shapes, trying ever more general substitutes, and sample
 * blends between the key frames of an animation. holds_last_frame answers, per key, the question
 * that sample takes as its hold argument.
 */
#include <fightergen/lookup.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fightergen {

std::optional<std::string_view> fallback_of(std::string_view key) {
    if (key == "cross" || key == "special")
        return "punch";
    if (key == "finisher")
        return "kick";
    if (key == "spike" || key == "special_down")
        return "aerial";
    if (key == "special_side")
        return "rush";
    if (key == "special_up")
        return "launcher";
    if (key == "salto" || key == "layer_back" || key == "layer_front")
        return "jump";
    return std::nullopt;
}

bool holds_last_frame(std::string_view key) {
    // Keys not listed here, unknown ones included, count as holding.
    for (std::string_view loops : {"idle", "walk", "run", "brake", "crouch", "slide", "wall_slide", "fall"}) {
        if (key == loops) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> find(const vellum::Shapes &shapes, std::string_view key, std::string_view side) {
    auto has = [&](const std::string &name) {
        return shapes.animations.find(name) != shapes.animations.end();
    };
    std::vector<std::string> names{fmt::format("{}_{}", key, side)};
    if (key != "turn") {
        if (auto fallback = fallback_of(key)) {
            names.push_back(fmt::format("{}_{}", *fallback, side));
        }
        names.push_back(std::string(key));
        names.push_back(fmt::format("idle_{}", side));
        names.push_back("idle");
    }
    for (const auto &name : names) {
        if (has(name)) {
            return name;
        }
    }
    return std::nullopt;
}

std::vector<quadrel::vector::Vector> sample(const vellum::Shapes &shapes, const vellum::Animation &animation,
                                            float time, bool hold) {
    const float total = animation.duration();
    // Written as a negation so that a NaN duration also ends up at the base points, and std::fmod
    // never divides by zero.
    if (animation.frames.empty() || !(total > 0.0f)) {
        return shapes.base_points();
    }
    float h = hold ? std::clamp(time, 0.0f, total) : std::fmod(time, total);
    // std::fmod keeps the sign of time: -0.25 in a clip of length 1 becomes 0.75.
    if (h < 0.0f) {
        h += total;
    }
    std::size_t k = 0;
    float start = 0.0f;
    // Stops at the last frame at the latest. With durations 0.2 and 0.3, h = 0.35 gives k = 1 and
    // start = 0.2.
    for (; k + 1 < animation.frames.size(); ++k) {
        if (h < start + animation.frames[k].duration) {
            break;
        }
        start += animation.frames[k].duration;
    }
    auto p = shapes.frame_points(animation.frames[k]);
    // A pose is reached at the start of its frame, so a held clip stays on the last one instead of
    // blending back to the first, as a loop does below.
    if (hold && k + 1 == animation.frames.size()) {
        return p;
    }
    auto q = shapes.frame_points(animation.frames[(k + 1) % animation.frames.size()]);
    const float d = animation.frames[k].duration;
    const float u = d > 0.0f ? std::clamp((h - start) / d, 0.0f, 1.0f) : 1.0f;
    // Eases in and out: u = 0.25 gives a weight of about 0.156, while 0 and 1 stay unchanged.
    const float w = u * u * (3.0f - 2.0f * u);
    const std::size_t n = std::min(p.size(), q.size());
    p.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = p[i] * (1.0f - w) + q[i] * w;
    }
    return p;
}

} // namespace fightergen
