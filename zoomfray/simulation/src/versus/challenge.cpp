// Opponents of a challenge.
#include <zoomfray/versus/challenge.hpp>

#include <algorithm>

namespace zoomfray::versus::challenge {

// The player comes first, on team 0. An empty roster, or a kind other than 0, 1 or 2, yields the
// player alone.
std::vector<battle::Entrant> Challenge::entrants(const battle::Entrant &player,
                                                 std::span<const roster::CharacterDef> roster) const {
    std::size_t opponents = 0;
    std::uint8_t level = value;
    const bool gang = kind == 2;
    if (kind == 0) {
        opponents = 1;
    } else if (kind == 1) {
        opponents = 3;
    } else if (gang) {
        // Size and level step separately: value 1 gives two opponents at Easy, 3 gives three at
        // Normal, and 4 or more three at Hard.
        opponents = std::min<std::size_t>(value, 2) + 1;
        level = static_cast<std::uint8_t>(value < 2   ? device::Level::Easy
                                          : value < 4 ? device::Level::Normal
                                                      : device::Level::Hard);
    }

    std::vector<battle::Entrant> out;
    out.push_back({player.id, 0, player.control});
    std::vector<const roster::CharacterDef *> others;
    for (const auto &def : roster) {
        if (def.id != player.id) {
            others.push_back(&def);
        }
    }
    // A lone character must fight itself, or there would be nobody to pick.
    if (roster.size() == 1) {
        others = {&roster.front()};
    }
    if (others.empty()) {
        return out;
    }
    const std::size_t cycle = std::max<std::size_t>(roster.size() - 1, 1);
    for (std::size_t j = 0; j < opponents; ++j) {
        // With a roster of three that includes the player, three opponents take others 0, 1 and 0
        // again.
        const auto *def = others[(j % cycle) % others.size()];
        const auto team = static_cast<std::uint8_t>(gang ? 1 : j + 1);
        out.push_back({std::string(def->id), team, device::Device{device::Device::Kind::Computer, level}});
    }
    return out;
}

} // namespace zoomfray::versus::challenge
