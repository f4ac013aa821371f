/*
 * Prepares and runs the secondary motion of pose points. Point names decide the fade rate and
 * whether a point gets a spring; step_springs then moves those springs against the body's speed
 * and adds their offsets to the pose. Spring indices come from the name list, so names must be in
 * the order of the pose's points. Two further helpers inspect the Turn clips through ShapePoses.
 */
#include <zoomfray/character/animator_springs.hpp>

#include <cmath>
#include <initializer_list>

#include <zoomfray/character/animator_pose_source.hpp>

#include "character/animation_math.hpp"

namespace zoomfray::character::animator {

namespace {

using animation::math::clamp_to;

bool contains_any(std::string_view name, std::initializer_list<std::string_view> parts) {
    for (const auto part : parts) {
        if (name.find(part) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool poses_match(const animation::Pose &a, const animation::Pose &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A coordinate that is not a number fails the comparison.
        if (!(std::fabs(a[i].x - b[i].x) <= 0.001f) || !(std::fabs(a[i].y - b[i].y) <= 0.001f)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Matches parts of names, first group first: a name holding both "boot" and "cuff" gets 1.25. A
// higher rate finishes a cross-fade sooner.
float point_rate(std::string_view name) {
    if (contains_any(name, {"foot", "knee", "leg", "boot", "shoe", "sneaker", "slipper", "paw"})) {
        return 1.25f;
    }
    if (contains_any(name, {"hand", "elbow", "fist", "cane", "cuff"})) {
        return 1.1f;
    }
    return 1.0f;
}

// Reads the digits after "_sec": "hair_sec2" gives 2. Without the marker there is no spring; with
// no digits, zero or a value above 255 the order is 1, so a returned order lies between 1 and 255.
std::optional<float> spring_order(std::string_view name) {
    const std::size_t at = name.find("_sec");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    unsigned value = 0;
    bool any = false;
    for (std::size_t i = at + 4; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        any = true;
        // Once past 255 the run no longer reads as a byte; stop growing so it cannot wrap.
        if (value <= 255) {
            value = value * 10 + static_cast<unsigned>(name[i] - '0');
        }
    }
    if (!any || value > 255 || value == 0) {
        return 1.0f;
    }
    return static_cast<float>(value);
}

Layout layout(std::span<const std::string_view> names) {
    Layout out;
    out.rates.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.rates.push_back(point_rate(names[i]));
        if (const auto order = spring_order(names[i])) {
            out.springs.push_back(Spring{i, {0.0f, 0.0f}, {0.0f, 0.0f}, *order});
        }
    }
    return out;
}

// True when both Turn clips exist and show the same pose through their closing stretch. Both are
// sampled at times taken from the right clip: for 0.5 seconds, at 0.5, 0.48, 0.46 and 0.44.
bool has_half_turn(const vellum::Shapes &shapes) {
    const ShapePoses poses(shapes);
    using animation::AnimationKey;
    const float right = poses.length(side::Side::Right, AnimationKey::Turn);
    const float left = poses.length(side::Side::Left, AnimationKey::Turn);
    if (!(right > 0.0f) || !(left > 0.0f)) {
        return false;
    }
    for (const float f : {1.0f, 0.96f, 0.92f, 0.88f}) {
        const auto a = poses.pose(side::Side::Right, AnimationKey::Turn, f * right);
        const auto b = poses.pose(side::Side::Left, AnimationKey::Turn, f * right);
        if (!poses_match(a, b)) {
            return false;
        }
    }
    return true;
}

std::vector<TurnCut> turn_cuts(const vellum::Shapes &shapes) {
    const ShapePoses poses(shapes);
    std::vector<TurnCut> cuts;
    for (const auto side : {side::Side::Right, side::Side::Left}) {
        for (const auto &cut : poses.hard_cuts(side, animation::AnimationKey::Turn)) {
            cuts.push_back({side, cut.start, cut.end});
        }
    }
    return cuts;
}

// Caps the step at about a thirtieth of a second, because a long frame could make the stiff
// springs overshoot and grow.
float spring_step(float dt) {
    return std::fmin(dt, 0.0333333f);
}

void step_springs(std::span<Spring> springs, float forward_speed, float up_speed, float dt,
                  std::span<quadrel::vector::Vector> pose) {
    const float h = spring_step(dt);
    for (auto &spring : springs) {
        const float k = spring.order;
        const float lim = 3.0f * k;
        const float a = 0.025f * k;
        // The target trails behind the movement. For order 1 a forward speed of 100 gives -2.5,
        // while 200 would give -5 and is held at -3. Higher orders trail farther, in slope and in
        // limit.
        const quadrel::vector::Vector target{clamp_to(-forward_speed * a, -lim, lim),
                                             clamp_to(-up_speed * a, -lim, lim)};
        // Higher orders are softer: order 1 has stiffness 120, order 3 has 60.
        const float stiffness = 120.0f / (1.0f + 0.5f * (k - 1.0f));
        const auto acceleration = (target - spring.offset) * stiffness - spring.velocity * 10.0f;
        // The velocity is updated first and the offset uses the new value; this order keeps the
        // oscillation steadier than using the old velocity.
        spring.velocity = spring.velocity + acceleration * h;
        spring.offset = spring.offset + spring.velocity * h;
        // A spring whose point lies past the pose still advances but moves nothing.
        if (spring.point < pose.size()) {
            pose[spring.point] = pose[spring.point] + spring.offset;
        }
    }
}

} // namespace zoomfray::character::animator
