#pragma once
// What the animator reads of a document: point names, the pose of a key at a time, lengths, hard cuts
// and the rest pose. `ShapePoses` reads them from a shape document.
#include <concepts>
#include <span>
#include <string_view>
#include <vector>

#include <vellum/shapes.hpp>

#include <zoomfray/character/animation.hpp>

namespace zoomfray::character::animator {

template <class S>
concept PoseSource = requires(const S &source, side::Side side, animation::AnimationKey key, float time) {
    { source.point_names() } -> std::same_as<std::vector<std::string_view>>;
    { source.pose(side, key, time) } -> std::same_as<animation::Pose>;
    { source.length(side, key) } -> std::same_as<float>;
    { source.hard_cuts(side, key) } -> std::same_as<std::vector<animation::Cut>>;
    { source.rest_pose() } -> std::same_as<animation::Pose>;
};

class ShapePoses {
public:
    explicit ShapePoses(const vellum::Shapes &shapes) : shapes_(shapes) {}

    // The point names in document order; a pose holds one position per name in this order.
    std::vector<std::string_view> point_names() const;
    // The key's animation sampled at `time`, held or looping by the key; the rest pose when missing.
    animation::Pose pose(side::Side side, animation::AnimationKey key, float time) const;
    // The key's animation length; 0 when missing.
    float length(side::Side side, animation::AnimationKey key) const;
    // The key's hard cuts; none when missing.
    std::vector<animation::Cut> hard_cuts(side::Side side, animation::AnimationKey key) const;
    animation::Pose rest_pose() const { return shapes_.base_points(); }

private:
    const vellum::Shapes &shapes_;
};

static_assert(PoseSource<ShapePoses>);

} // namespace zoomfray::character::animator
