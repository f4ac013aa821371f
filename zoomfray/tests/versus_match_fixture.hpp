#pragma once
// Small matches for the versus tests: fighters standing on the default world's floor, and the events
// of one kind from the last step.
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include <string>
#include <utility>
#include <vector>

namespace versus_fixture {

using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;

inline constexpr float ground_y = 64.0f; // the default world's floor

struct Entry {
    std::string id;
    float x = 0.0f;
    std::uint8_t team = 0;
    bool with_def = false; // built from its roster entry (settings and forms), else a bare character
};

// A match whose fighters stand at the given x on the floor, all facing -x (side Right), at rest with
// their points free.
inline Match match_of(const std::vector<Entry> &entries, zoomfray::versus::battle::Rules rules = {},
                      zoomfray::world::World world = {}) {
    using zoomfray::character::Character;
    std::vector<std::pair<zoomfray::versus::battle::Entrant, Character>> pairs;
    for (const Entry &e : entries) {
        const auto *def = zoomfray::roster::find(e.id);
        pairs.emplace_back(
            zoomfray::versus::battle::Entrant{e.id, e.team, zoomfray::versus::device::Device::arrow_keys()},
            e.with_def && def != nullptr ? Character::from_def({0.0f, 0.0f}, vellum::Shapes{}, *def)
                                         : Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    Match match(std::move(world), rules, std::move(pairs));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        zoomfray::versus::battle::place(match.fighters[i].character,
                                        zoomfray::world::markers::Marker{{entries[i].x, ground_y}, 0});
        match.fighters[i].character.air_side = zoomfray::side::Side::Right;
    }
    return match;
}

template <class Event> std::vector<Event> events_of(const Match &match) {
    std::vector<Event> out;
    for (const MatchEvent &e : match.events) {
        if (const auto *got = e.get<Event>()) {
            out.push_back(*got);
        }
    }
    return out;
}

} // namespace versus_fixture
