// The modifier stage of assembly. Modifier lines are not applied yet: a path block with modifier
// lines is refused once its draw line has been checked, so that no document is drawn without the
// outline its author asked for.
#include <vellum/generate.hpp>

#include <sectdoc/parse_error.hpp>

#include <vellum/assembly.hpp>

namespace vellum::modifiers {

namespace {

struct NotApplied {
    std::string path;
    std::string line;
};

std::string to_string(const NotApplied &error) {
    return fmt::format("path '{}' has the modifier line '{}', and modifier lines are not supported",
                       error.path, error.line);
}

} // namespace

std::expected<Generation, Error> generate(const std::vector<sectdoc::Named<sections::Path>> &paths,
                                          NameMap<quadrel::vector::Vector> &points,
                                          const NameMap<values::Derivation> &,
                                          const NameMap<std::vector<quadrel::vector::Vector>> &lists,
                                          const NameMap<float> &) {
    Generation generation;
    generation.paths.reserve(paths.size());
    for (const auto &item : paths) {
        const sections::Path &block = item.value;
        if (block.modifiers.empty() || !block.draw) {
            generation.paths.emplace_back();
            continue;
        }
        for (const auto &command : *block.draw) {
            auto resolved = parse::resolve_command(command, points, lists, item.name);
            if (!resolved) {
                return std::unexpected(std::move(resolved.error()));
            }
            if (resolved->get_if<Command::Through>() || resolved->get_if<Command::Curve>()) {
                return std::unexpected(Error::ModifiersOnList{item.name});
            }
        }
        return std::unexpected(
            Error::Parse{sectdoc::ParseError::section(NotApplied{item.name, block.modifiers.front()})});
    }
    return generation;
}

} // namespace vellum::modifiers
