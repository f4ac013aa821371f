#pragma once
// Matches of plain fighters (no shape document, no roster entry) for the match frame and simulation
// tests, and small readers of their events.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/world/world.hpp>

namespace frame_fixture {

using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::input::Action;
using zoomfray::versus::battle::Entrant;
using zoomfray::versus::battle::Fighter;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Rules;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Standing;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::PlayerInput;
using zoomfray::world::World;

constexpr float dt = 1.0f / 60.0f;

// A match of `count` fighters with the given teams (fighter i on team i when none are given).
inline Match match_of(std::size_t count, Rules rules = {}, std::vector<std::uint8_t> teams = {},
                      World world = World{}) {
    std::vector<std::pair<Entrant, Character>> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t team = i < teams.size() ? teams[i] : static_cast<std::uint8_t>(i);
        pairs.emplace_back(Entrant{"nobody", team, Device::arrow_keys()},
                           Character({0.0f, 0.0f}, vellum::Shapes{}));
    }
    if (!teams.empty()) {
        rules.teams = true;
    }
    return Match(std::move(world), rules, std::move(pairs));
}

// The same match, its countdown skipped.
inline Match fighting(std::size_t count, Rules rules = {}, std::vector<std::uint8_t> teams = {},
                      World world = World{}) {
    Match match = match_of(count, rules, std::move(teams), std::move(world));
    match.skip_countdown();
    match.events.clear();
    return match;
}

inline PlayerInput held(std::initializer_list<Action> actions) {
    PlayerInput input;
    for (const Action a : actions) {
        input.mask = static_cast<std::uint16_t>(input.mask | zoomfray::versus::device::mask_of(a));
    }
    return input;
}

inline void put(Fighter &f, Vector position) {
    zoomfray::versus::battle::place(f.character, {position, 0});
}

// The events of one kind of the last step.
template <class Event> std::vector<Event> all_of(const Match &match) {
    std::vector<Event> out;
    for (const MatchEvent &e : match.events) {
        if (const auto *event = e.get<Event>()) {
            out.push_back(*event);
        }
    }
    return out;
}

// The tags of the last step's events, in order.
inline std::vector<std::uint8_t> tags(const Match &match) {
    std::vector<std::uint8_t> out;
    for (const MatchEvent &e : match.events) {
        out.push_back(e.tag());
    }
    return out;
}

} // namespace frame_fixture
