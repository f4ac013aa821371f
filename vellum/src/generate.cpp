// The modifier stage of assembly: every path block with modifier lines runs its stack once, in
// document order, on one Stacking whose generated points join the document's point map.
#include <vellum/generate.hpp>

#include <vellum/assembly.hpp>
#include <vellum/modifier_lines.hpp>
#include <vellum/stacking.hpp>

namespace vellum::modifiers {

namespace {

using Points = NameMap<quadrel::vector::Vector>;
using Lists = NameMap<std::vector<quadrel::vector::Vector>>;
using Paths = std::vector<sectdoc::Named<sections::Path>>;

// Turns a block's drawn commands from names into resolved commands and stops at the first that
// fails. A block without a draw gives an empty list, not an error.
std::expected<std::vector<Command>, Error> resolve_draw(const sections::Path &block, const Points &points,
                                                        const Lists &lists, std::string_view name) {
    std::vector<Command> commands;
    if (!block.draw) {
        return commands;
    }
    commands.reserve(block.draw->size());
    for (const auto &command : *block.draw) {
        auto resolved = parse::resolve_command(command, points, lists, name);
        if (!resolved) {
            return std::unexpected(std::move(resolved.error()));
        }
        commands.push_back(std::move(*resolved));
    }
    return commands;
}

} // namespace

// Runs in two steps: first it builds the default parameter values and the point positions, then it
// walks the paths and runs each stack against them. The first error ends the whole stage.
std::expected<Generation, Error> generate(const Paths &paths, Points &points,
                                          const NameMap<values::Derivation> &derived, const Lists &lists,
                                          const NameMap<float> &parameters) {
    // Values are stored in the map's iteration order, because the value trees refer to parameters
    // by index and not by name.
    std::vector<float> defaults;
    defaults.reserve(parameters.size());
    for (const auto &[name, value] : parameters) {
        defaults.push_back(value);
    }
    // The stored positions with the derived points placed in point order.
    std::vector<quadrel::vector::Vector> positions;
    positions.reserve(points.size());
    for (const auto &[name, position] : points) {
        positions.push_back(position);
    }
    if (!derived.empty()) {
        std::size_t index = 0;
        // The index runs in step with the map, so positions[index] belongs to the current name. A
        // rule that refers to an earlier derived point sees it already placed; one that refers to
        // a later point still sees its stored position.
        for (const auto &[name, position] : points) {
            if (auto rule = derived.find(name); rule != derived.end()) {
                positions[index] = rule->second.place(positions, defaults);
            }
            ++index;
        }
    }

    Generation generation;
    generation.paths.reserve(paths.size());
    // Created once, outside the loop, so that its state carries over from one path to the next.
    // positions and defaults are moved in and must not be used afterwards.
    Stacking stacking(std::move(positions), std::move(defaults), points);
    for (std::size_t current = 0; current < paths.size(); ++current) {
        const auto &item = paths[current];
        const sections::Path &block = item.value;
        if (block.modifiers.empty() || !block.draw) {
            // The empty entry keeps generation.paths aligned with paths, which the region lookup
            // below relies on. A block with modifiers but no draw is skipped in the same way.
            generation.paths.emplace_back();
            continue;
        }
        auto commands = resolve_draw(block, points, lists, item.name);
        if (!commands) {
            return std::unexpected(std::move(commands.error()));
        }
        for (const auto &command : *commands) {
            // These two commands are refused before anything runs, but only in blocks that have
            // modifiers, since other blocks were skipped above.
            if (command.get_if<Command::Through>() || command.get_if<Command::Curve>()) {
                return std::unexpected(Error::ModifiersOnList{item.name});
            }
        }
        Stack stack;
        stack.commands = std::move(*commands);
        stack.modifiers.reserve(block.modifiers.size());
        for (const auto &line : block.modifiers) {
            auto modifier = parse_modifier(line, points, parameters, item.name);
            if (!modifier) {
                return std::unexpected(std::move(modifier.error()));
            }
            stack.modifiers.push_back(std::move(*modifier));
        }

        // Answers a modifier's request for another path's outline by name; the first path with
        // that name wins. It captures the loop state by reference, so it is valid only during this
        // iteration.
        const RegionLookup region = [&](std::string_view name,
                                        const Stacking &) -> std::expected<Region, Error> {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (paths[i].name != name) {
                    continue;
                }
                Region answer;
                answer.fill_rule = paths[i].value.fill_rule.value_or(FillRule::NonZero);
                // The test i < current must come first, because generation.paths holds just
                // current entries here. With current = 2, path 0 answers with its modified
                // commands if it has any, while path 2 itself or path 3 answers with the commands
                // as drawn.
                if (i < current && generation.paths[i]) {
                    answer.commands = generation.paths[i]->commands;
                    return answer;
                }
                auto own = resolve_draw(paths[i].value, points, lists, paths[i].name);
                if (!own) {
                    return std::unexpected(std::move(own.error()));
                }
                answer.commands = std::move(*own);
                return answer;
            }
            return std::unexpected(Error::UnknownRegion{std::string(name), item.name});
        };
        auto final_commands = stacking.run(stack, region, item.name);
        if (!final_commands) {
            return std::unexpected(std::move(final_commands.error()));
        }
        // Keeps a running total across paths. The size has to be read before the commands are
        // moved into the result on the next line.
        stacking.commands_used += final_commands->size();
        generation.paths.push_back(PathResult{std::move(stack), std::move(*final_commands)});
    }
    generation.generated = std::move(stacking.generated);
    return generation;
}

} // namespace vellum::modifiers
