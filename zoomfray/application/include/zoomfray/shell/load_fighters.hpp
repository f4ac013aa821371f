#pragma once
// Start-up loading of every roster fighter whose shape document reads.
#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <string_view>
#include <type_traits>
#include <vector>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/roster/report.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/fighter.hpp>

namespace zoomfray {

// For each roster row in order: a document path without metadata reports the missing-file hint, a
// document that `load_shapes` (path) refuses reports "loading character {} failed: {}", and every
// other row becomes a fighter. Failed rows cost only themselves; the result may be empty. When no
// row's document is there at all, one line says where the fighters are looked for instead.
// `load_shapes` answers std::expected<Shapes, E> for an E that fmt can format.
template <class LoadShapes>
auto load_fighters_with(LoadShapes &&load_shapes, const FighterReport &report = report_to_stderr) {
    using Result = std::invoke_result_t<LoadShapes &, const std::filesystem::path &>;
    using Shapes = typename Result::value_type;
    std::vector<shell::FighterOf<Shapes>> fighters;
    const bool none_there = std::ranges::none_of(
        roster::ROSTER, [](const roster::CharacterDef &def) { return assets::exists(def.shapes_path()); });
    if (none_there) {
        report(fmt::format("Error: {}\n", keepsake::printable(roster::missing_gallery_hint())));
        return fighters;
    }
    for (const roster::CharacterDef &def : roster::ROSTER) {
        const std::filesystem::path path = def.shapes_path();
        if (!assets::exists(path)) {
            report(fmt::format("Error: {}\n", keepsake::printable(roster::missing_file_hint(path))));
            continue;
        }
        Result shapes = load_shapes(path);
        if (!shapes) {
            report(
                fmt::format("Error: {}\n", keepsake::printable(fmt::format("loading character {} failed: {}",
                                                                           path.string(), shapes.error()))));
            continue;
        }
        fighters.push_back(shell::FighterOf<Shapes>::create(def, std::move(*shapes)));
    }
    return fighters;
}

namespace shell {
using Fighter = FighterOf<vellum::Shapes>;
template <> character::Character Fighter::spawn(quadrel::vector::Vector position) const;
} // namespace shell

// Every roster fighter whose document loads through the shape document reader with the game's file
// source, in roster order; each failure is reported as an "Error: " line.
std::vector<shell::Fighter> load_fighters(const FighterReport &report = report_to_stderr);

} // namespace zoomfray
