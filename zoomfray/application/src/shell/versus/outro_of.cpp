/*
 * Builds the outro of a decided match: where it looks, whose name it shows and in what colour. A
 * win centres on one fighter of the winning team, a draw on the average position of the fighters.
 */
#include <zoomfray/shell/versus/outro_of.hpp>

#include <algorithm>
#include <optional>

#include <zoomfray/shell/versus/slots.hpp>

namespace zoomfray::shell::versus {

namespace {

using zoomfray::versus::battle::Fighter;

quadrel::vector::Vector position_of(const Fighter &fighter) {
    return fighter.character.state.movement.transform.position;
}

// Prefers the first team member who isn't out and falls back to the team's first member. If
// fighters 1 and 3 share the team and 1 is out, the result is 3; if both are out, it is 1.
std::optional<std::size_t> chosen_winner(std::span<const Fighter> fighters, std::uint8_t team) {
    std::optional<std::size_t> first_of_team;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        if (fighters[i].team != team) {
            continue;
        }
        if (!std::holds_alternative<zoomfray::versus::battle::Standing::Out>(fighters[i].standing.value)) {
            return i;
        }
        if (!first_of_team) {
            first_of_team = i;
        }
    }
    return first_of_team;
}

} // namespace

ui::intro::outro::Outro outro_of(const zoomfray::versus::battle::Match &match, bool draw,
                                 std::uint8_t winner) {
    const std::span<const Fighter> fighters = match.fighters;
    if (!draw) {
        if (const auto chosen = chosen_winner(fighters, winner)) {
            const Fighter &fighter = fighters[*chosen];
            return {slot_name(*chosen, fighter.control), position_of(fighter), 0, slot_color(*chosen), 0.0f};
        }
    }
    quadrel::vector::Vector sum{0.0f, 0.0f};
    for (const Fighter &fighter : fighters) {
        sum += position_of(fighter);
    }
    // At least 1, so a match without fighters gives the origin instead of a division by zero.
    const float count = float(std::max<std::size_t>(fighters.size(), 1));
    return {std::nullopt, sum / count, 0, draw_color, 0.0f};
}

} // namespace zoomfray::shell::versus
