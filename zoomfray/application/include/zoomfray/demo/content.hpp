#pragma once
// What a capture loads of the game before its shell exists: the roster fighters and the campaign levels,
// and the catalog a script may name.
#include <expected>
#include <span>
#include <string>
#include <vector>

#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/shell/load_fighters.hpp>

namespace zoomfray::demo {

inline constexpr std::string_view levels_directory = "assets/levels";
inline constexpr std::string_view arenas_directory = "assets/arenas";

struct Content {
    std::vector<shell::Fighter> fighters;
    campaign::Campaign levels;
};

// The fighters as the game loads them (each failure reported as an "Error: " line), then the campaign
// levels; fewer than two fighters and an unreadable level directory are the errors.
std::expected<Content, std::string> load_content(const FighterReport &report = report_to_stderr);

// The fighters' roster ids and each arena and level as (key, name), in their orders.
scenario::Catalog catalog_of(std::span<const shell::Fighter> fighters, const campaign::Campaign &arenas,
                             const campaign::Campaign &levels);

// "fighters: {ids}\narenas:\n" with one "  {name}  ({key})\n" line per arena.
std::string list_text(const scenario::Catalog &catalog);

} // namespace zoomfray::demo
