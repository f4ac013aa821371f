/*
 * Splits the fighters into named pages, one per roster group in the order of roster::groups, then
 * a "Fighters" page for entries whose definition is null. Pages store positions in defs, not
 * pointers.
 */
#include <zoomfray/shell/lobby/category.hpp>

namespace zoomfray::shell::lobby {
namespace {

std::string_view group_name(roster::Group group) {
    return group == roster::Group::AiCreators ? "AI Creators" : "Stickmen";
}

} // namespace

std::vector<Category> Category::of_definitions(std::span<const roster::CharacterDef *const> defs) {
    std::vector<Category> categories;
    for (const roster::Group group : roster::groups) {
        Category category{{}, std::string(group_name(group))};
        for (std::size_t i = 0; i < defs.size(); ++i) {
            if (defs[i] != nullptr && defs[i]->group == group) {
                category.fighters.push_back(i);
            }
        }
        // Empty groups are skipped, so a page's position in the result may differ from its group's
        // position in roster::groups.
        if (!category.fighters.empty()) {
            categories.push_back(std::move(category));
        }
    }
    Category rest{{}, "Fighters"};
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i] == nullptr) {
            rest.fighters.push_back(i);
        }
    }
    if (!rest.fighters.empty()) {
        categories.push_back(std::move(rest));
    }
    return categories;
}

} // namespace zoomfray::shell::lobby
