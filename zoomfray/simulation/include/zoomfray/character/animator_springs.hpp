#pragma once
// What the animator takes from a document's point names and turn animations: per-point blend rates,
// spring chains on points named "…_sec{n}…", and the half turn through a shared middle pose.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <quadrel/vector.hpp>
#include <vellum/shapes.hpp>

#include <zoomfray/character/animation.hpp>
#include <zoomfray/side.hpp>

namespace zoomfray::character::animator {

struct Spring {
    std::size_t point = 0; // the document point it moves
    quadrel::vector::Vector offset{0.0f, 0.0f};
    quadrel::vector::Vector velocity{0.0f, 0.0f};
    float order = 1.0f; // chain order from the point name, at least 1

    friend bool operator==(const Spring &, const Spring &) = default;
};

struct Layout {
    std::vector<float> rates; // one per point
    std::vector<Spring> springs;
};

// A hard cut of a side's turn animation.
struct TurnCut {
    side::Side side = side::Side::Right;
    float start = 0.0f;
    float end = 0.0f;

    friend bool operator==(const TurnCut &, const TurnCut &) = default;
};

// Feet reach a new pose at 1.25 times the fade, hands at 1.1 times, everything else at 1.
float point_rate(std::string_view name);

// The rates and springs of a document's point names, in document order.
Layout layout(std::span<const std::string_view> names);

// The spring chain order of a point name; none when the name has no "_sec".
std::optional<float> spring_order(std::string_view name);

// Whether the right and left turn animations end in one pose (compared at the end and three times
// just before it).
bool has_half_turn(const vellum::Shapes &shapes);

// The hard cuts of the right, then the left turn animation.
std::vector<TurnCut> turn_cuts(const vellum::Shapes &shapes);

// The spring step length for a frame time: at most 1/30 s.
float spring_step(float dt);

// Moves the springs one frame against the body's forward and up speeds and adds their offsets to
// the pose points present.
void step_springs(std::span<Spring> springs, float forward_speed, float up_speed, float dt,
                  std::span<quadrel::vector::Vector> pose);

} // namespace zoomfray::character::animator
