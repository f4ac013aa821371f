/*
 * Answers questions about clips from a character's shapes: point names, the pose at a time, the
 * length and the hard cuts. A clip is looked up by side and key on each call, and a missing one
 * yields a harmless default instead of an error.
 */
#include <zoomfray/character/animator_pose_source.hpp>

namespace zoomfray::character::animator {

std::vector<std::string_view> ShapePoses::point_names() const {
    std::vector<std::string_view> names;
    names.reserve(shapes_.points.size());
    for (const auto &[name, position] : shapes_.points) {
        names.emplace_back(name);
    }
    return names;
}

// A missing clip gives the base points, so callers still get a pose to blend or compare.
animation::Pose ShapePoses::pose(side::Side side, animation::AnimationKey key, float time) const {
    const auto *found = animation::find(shapes_, side, key);
    if (found == nullptr) {
        return shapes_.base_points();
    }
    return animation::sample(shapes_, *found, time, animation::holds_last_frame(key));
}

// Length 0 stands for a missing clip, which callers test before dividing or sampling.
float ShapePoses::length(side::Side side, animation::AnimationKey key) const {
    const auto *found = animation::find(shapes_, side, key);
    return found == nullptr ? 0.0f : animation::animation_length(*found);
}

std::vector<animation::Cut> ShapePoses::hard_cuts(side::Side side, animation::AnimationKey key) const {
    const auto *found = animation::find(shapes_, side, key);
    return found == nullptr ? std::vector<animation::Cut>{} : animation::hard_cuts(shapes_, *found);
}

} // namespace zoomfray::character::animator
