#pragma once
// The modifier stage of assembly: the modifier lines of every path block run once per document and
// add generated points, each recorded as a rule over other points.
#include <expected>
#include <optional>
#include <vector>

#include <sectdoc/section.hpp>

#include <vellum/error.hpp>
#include <vellum/modifiers.hpp>
#include <vellum/ordered_map.hpp>
#include <vellum/path_block.hpp>

namespace vellum::modifiers {

// The modifier result of one path block: its stack and the commands the stack produced.
struct PathResult {
    Stack stack;
    std::vector<Command> commands;
};

struct Generation {
    NameMap<Generated> generated;                 // the rules of the points added, by name
    std::vector<std::optional<PathResult>> paths; // per path block in order; none without modifiers
};

// Runs the modifier lines of the path blocks in order, appending generated points to `points`.
std::expected<Generation, Error> generate(const std::vector<sectdoc::Named<sections::Path>> &paths,
                                          NameMap<quadrel::vector::Vector> &points,
                                          const NameMap<values::Derivation> &derived,
                                          const NameMap<std::vector<quadrel::vector::Vector>> &lists,
                                          const NameMap<float> &parameters);

} // namespace vellum::modifiers
