#pragma once
// The fighter-select pages: the roster groups, then the fighters without a definition.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <zoomfray/shell/load_fighters.hpp>

namespace zoomfray::shell::lobby {

struct Category {
    std::vector<std::size_t> fighters; // roster indices, in roster order
    std::string name;

    // "AI Creators" and "Stickmen" when not empty, then "Fighters" for those without a definition.
    template <class Shapes> static std::vector<Category> of(std::span<const FighterOf<Shapes>> fighters) {
        std::vector<const roster::CharacterDef *> defs;
        defs.reserve(fighters.size());
        for (const auto &fighter : fighters) {
            defs.push_back(fighter.def);
        }
        return of_definitions(defs);
    }
    static std::vector<Category> of(std::span<const Fighter> fighters) {
        return of<vellum::Shapes>(fighters);
    }

    // The same over each fighter's definition (null for none).
    static std::vector<Category> of_definitions(std::span<const roster::CharacterDef *const> defs);

    friend bool operator==(const Category &, const Category &) = default;
};

} // namespace zoomfray::shell::lobby
