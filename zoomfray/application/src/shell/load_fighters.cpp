/*
 * Loads the fighters through load_fighters_with, supplying a shape loader that reads from
 * assets::shapes_source.
 */
#include "zoomfray/shell/load_fighters.hpp"

namespace zoomfray {

std::vector<shell::Fighter> load_fighters(const FighterReport &report) {
    return load_fighters_with(
        [](const std::filesystem::path &path) { return vellum::Shapes::load(path, assets::shapes_source); },
        report);
}

} // namespace zoomfray
