/*
 * Adds up an animation's frame durations, 0 with no frames, and finds a point's index by name.
 */
#include <vellum/shapes.hpp>

namespace vellum {

float Animation::duration() const {
    float total = 0.0f;
    for (const auto &frame : frames) {
        total += frame.duration;
    }
    return total;
}

std::optional<std::size_t> Shapes::point_index(std::string_view name) const {
    return index_of(points, name);
}

} // namespace vellum
