// Poses of a resolved document: the rest pose and frame poses, with derived and generated points
// recomputed from the points they depend on.
#include <vellum/shapes.hpp>

namespace vellum {

using quadrel::vector::Vector;

namespace modifiers {

// Takes the weighted sum of the source points relative to the origin, runs it through the matrix,
// then adds the origin and translation. With one point (3, 0) of weight 1, origin (1, 0), a = -1,
// d = 1 and the rest 0, v is (2, 0) and the result (-1, 0).
Vector Generated::place(std::span<const Vector> positions) const {
    Vector s{};
    for (const auto &[index, weight] : weights) {
        // The weights are used as given, without dividing by their sum. An index past the end
        // counts as Vector{} instead of reading out of range.
        Vector p = index < positions.size() ? positions[index] : Vector{};
        s += p * weight;
    }
    Vector o = origin && *origin < positions.size() ? positions[*origin] : Vector{};
    Vector v = s - o;
    return {o.x + matrix.a * v.x + matrix.c * v.y + translation.x,
            o.y + matrix.b * v.x + matrix.d * v.y + translation.y};
}

} // namespace modifiers

// Returns one value per declared parameter, matched by position: with three parameters and one
// given value, the last two take their fallbacks. Given values beyond the declared ones are
// ignored.
std::vector<float> Shapes::parameter_values(std::span<const float> given) const {
    std::vector<float> values;
    values.reserve(parameters.size());
    for (const auto &[name, fallback] : parameters) {
        values.push_back(values.size() < given.size() ? given[values.size()] : fallback);
    }
    return values;
}

std::vector<tincture::Color> Shapes::color_values(std::span<const tincture::Color> given) const {
    std::vector<tincture::Color> values;
    values.reserve(colors.size());
    for (const auto &[name, fallback] : colors) {
        values.push_back(values.size() < given.size() ? given[values.size()] : fallback);
    }
    return values;
}

namespace {

// One walk over the points in order. Derived and generated points are subsequences of the points
// in the same order after assembly, so a name comparison against the next entry of each map finds
// them without hashing; a document whose maps break that order is walked by lookup instead.
bool settle_in_order(const Shapes &shapes, std::vector<Vector> &positions, std::span<const float> values) {
    // Each cursor moves only on a match. A name out of order, or one found in both maps, leaves a
    // cursor short of its end, which the return value reports.
    auto derived = shapes.derived.begin();
    auto generated = shapes.generated.begin();
    std::size_t index = 0;
    for (const auto &[name, rest] : shapes.points) {
        if (derived != shapes.derived.end() && derived->first == name) {
            if (index < positions.size()) {
                // The result is written back at once, so a later rule reads settled values from
                // earlier points; a point further on still has the value it came in with.
                positions[index] = derived->second.place(positions, values);
            }
            ++derived;
        } else if (generated != shapes.generated.end() && generated->first == name) {
            if (index < positions.size()) {
                positions[index] = generated->second.place(positions);
            }
            ++generated;
        }
        ++index;
    }
    return derived == shapes.derived.end() && generated == shapes.generated.end();
}

// Looks each point up by name, derived first, and overwrites whatever the in-order walk had
// already placed.
void settle_by_lookup(const Shapes &shapes, std::vector<Vector> &positions, std::span<const float> values) {
    std::size_t index = 0;
    for (const auto &[name, rest] : shapes.points) {
        if (index >= positions.size()) {
            break;
        }
        if (auto derived = shapes.derived.find(name); derived != shapes.derived.end()) {
            positions[index] = derived->second.place(positions, values);
        } else if (auto generated = shapes.generated.find(name); generated != shapes.generated.end()) {
            positions[index] = generated->second.place(positions);
        }
        ++index;
    }
}

std::vector<Vector> stored_positions(const Shapes &shapes) {
    std::vector<Vector> positions;
    positions.reserve(shapes.points.size());
    for (const auto &[name, position] : shapes.points) {
        positions.push_back(position);
    }
    return positions;
}

} // namespace

void Shapes::settle(std::vector<Vector> &positions, std::span<const float> given) const {
    if (derived.empty() && generated.empty()) {
        return;
    }
    std::vector<float> values = parameter_values(given);
    if (!settle_in_order(*this, positions, values)) {
        settle_by_lookup(*this, positions, values);
    }
}

std::vector<Vector> Shapes::base_points() const {
    std::vector<Vector> positions = stored_positions(*this);
    settle(positions);
    return positions;
}

std::vector<Vector> Shapes::frame_points(const Frame &frame) const {
    return frame_points_with(frame, {});
}

// Layers the pose in order: stored points, then the frame's points, then derived and generated
// points computed from those, so a frame entry for a derived point is overwritten. Parameters
// layer likewise: with fallback 1, given 2 and frame value 3, the rules see 3.
std::vector<Vector> Shapes::frame_points_with(const Frame &frame, std::span<const float> given) const {
    std::vector<Vector> positions = stored_positions(*this);
    for (const auto &[index, position] : frame.points) {
        if (index < positions.size()) {
            positions[index] = position;
        }
    }
    if (derived.empty() && generated.empty()) {
        return positions;
    }
    std::vector<float> values = parameter_values(given);
    for (const auto &[index, value] : frame.parameters) {
        if (index < values.size()) {
            values[index] = value;
        }
    }
    // The values are complete, so settling with them as given changes none of them.
    settle(positions, values);
    return positions;
}

// Stores the settled rest pose back into points, so the map itself then holds the computed values
// of derived and generated points.
void Shapes::refresh() {
    if (derived.empty() && generated.empty()) {
        return;
    }
    std::vector<Vector> positions = stored_positions(*this);
    settle(positions);
    std::size_t index = 0;
    // settle does not resize positions, so there is still one entry per point and the index stays
    // in range.
    for (auto it = points.begin(); it != points.end(); ++it, ++index) {
        it.value() = positions[index];
    }
}

// Multiplies the opacity of the path's group and of the parents above it: 0.5 inside 0.5 gives
// 0.25. A path without a group gives 1, and a group name with no entry ends the walk with the
// product so far.
float Shapes::path_opacity_with(const ShapePath &path, std::span<const float> given) const {
    std::vector<float> values = parameter_values(given);
    float opacity = 1.0f;
    std::optional<std::string_view> name;
    if (path.group) {
        name = *path.group;
    }
    std::size_t steps = 0;
    while (name) {
        auto group = groups.find(*name);
        if (group == groups.end()) {
            break;
        }
        opacity *= group->second.opacity.resolve(values);
        // A chain without a cycle holds at most groups.size() groups, so going past that means the
        // parents loop.
        if (++steps > groups.size()) {
            break;
        }
        if (group->second.parent) {
            name = *group->second.parent;
        } else {
            name.reset();
        }
    }
    return opacity;
}

// True when a path or group uses the name as its clip or mask, or a pattern lists it as a tile. An
// unset field matches no name.
bool Shapes::stencil_target(std::string_view name) const {
    const auto names = [&](const std::optional<std::string> &field) { return field && *field == name; };
    for (const auto &path : paths) {
        if (names(path.clip) || names(path.mask)) {
            return true;
        }
    }
    for (const auto &[group_name, group] : groups) {
        if (names(group.clip) || names(group.mask)) {
            return true;
        }
    }
    for (const auto &[pattern_name, pattern] : patterns) {
        for (const auto &tile : pattern.tiles) {
            if (tile == name) {
                return true;
            }
        }
    }
    return false;
}

// A path counts as a stencil through its own name or through a group above it. Each step up
// repeats the scan in stencil_target, so the cost grows with nesting depth.
bool Shapes::is_stencil(const ShapePath &path) const {
    if (stencil_target(path.name)) {
        return true;
    }
    std::optional<std::string_view> name;
    if (path.group) {
        name = *path.group;
    }
    std::size_t steps = 0;
    while (name && steps <= groups.size()) {
        auto group = groups.find(*name);
        if (group == groups.end()) {
            return false;
        }
        if (stencil_target(*name)) {
            return true;
        }
        ++steps;
        if (group->second.parent) {
            name = *group->second.parent;
        } else {
            name.reset();
        }
    }
    return false;
}

} // namespace vellum
