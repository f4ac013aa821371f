/*
 * Loads the fighters with vellum::Shapes::load supplied as the shape loader, and offers a stderr
 * reporter that writes the line as given, adding no newline, and flushes at once.
 */
#include <cstdio>

#include "zoomfray/roster/load_fighters.hpp"

namespace zoomfray {

void report_to_stderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace zoomfray

namespace zoomfray {

std::vector<shell::Fighter> load_fighters(const FighterReport &report) {
    return load_fighters_with(
        [](const std::filesystem::path &path) { return vellum::Shapes::load(path, assets::shapes_source); },
        report);
}

} // namespace zoomfray
