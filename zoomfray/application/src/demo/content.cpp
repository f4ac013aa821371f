/*
 * Loads the fighters and levels a capture needs and reduces them to a catalog of ids, keys and
 * names that scripts and listings can use. load_content yields the full data or an error text,
 * catalog_of copies out just the identifying strings, and list_text turns such a catalog into
 * readable text. Arenas are not loaded here; catalog_of takes them from its caller.
 */
#include "zoomfray/demo/content.hpp"

#include <fmt/format.h>

namespace zoomfray::demo {
namespace {

std::vector<scenario::Arena> entries_of(const campaign::Campaign &list) {
    std::vector<scenario::Arena> entries;
    for (const campaign::LevelEntry &entry : list) {
        entries.push_back({entry.key, entry.name});
    }
    return entries;
}

} // namespace

std::expected<Content, std::string> load_content(const FighterReport &report) {
    Content content;
    content.fighters = load_fighters(report);
    // This check comes before the levels are read, so a shortage of fighters is the error reported
    // even if the levels would fail too.
    if (content.fighters.size() < 2) {
        return std::unexpected(std::string("fewer than two fighters could be loaded"));
    }
    auto levels = campaign::Campaign::load(std::filesystem::path(levels_directory));
    if (!levels) {
        return std::unexpected(
            fmt::format("loading levels from {} failed: {}", levels_directory, levels.error()));
    }
    content.levels = std::move(*levels);
    return content;
}

// Each list keeps the order of its source, so a position in the catalog is also the position in
// the list it came from.
scenario::Catalog catalog_of(std::span<const shell::Fighter> fighters, const campaign::Campaign &arenas,
                             const campaign::Campaign &levels) {
    scenario::Catalog catalog;
    for (const shell::Fighter &fighter : fighters) {
        catalog.fighters.push_back(fighter.entrant_id());
    }
    catalog.arenas = entries_of(arenas);
    catalog.levels = entries_of(levels);
    return catalog;
}

std::string list_text(const scenario::Catalog &catalog) {
    std::string arenas;
    for (const scenario::Arena &arena : catalog.arenas) {
        arenas += fmt::format("  {}  ({})\n", arena.name, arena.key);
    }
    return fmt::format("fighters: {}\narenas:\n{}", fmt::join(catalog.fighters, ", "), arenas);
}

} // namespace zoomfray::demo
