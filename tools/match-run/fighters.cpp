/*
 * Turns a comma-separated list into entries and appends them, so several lists can fill one
 * vector.
 */
#include "fighters.hpp"

#include <keepsake/printable.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace matchrun {

std::expected<void, std::string> add_fighters(std::vector<FighterEntry> &fighters, std::string_view list) {
    const auto ids = zoomfray::demo::scenario::parse_fighter_list(list, 1);
    if (!ids) {
        return std::unexpected(keepsake::printable(ids.error()));
    }
    for (const std::string &item : *ids) {
        FighterEntry entry;
        const auto colon = item.find(':');
        // Without a colon the whole item is the id. "gummet:hard" gives the id "gummet" and the
        // level text "hard".
        entry.id = item.substr(0, colon);
        if (colon != std::string::npos) {
            const auto level =
                zoomfray::demo::scenario::parse_level(std::string_view(item).substr(colon + 1));
            if (!level) {
                // Entries before the bad item stay in the vector.
                return std::unexpected(keepsake::printable(level.error()));
            }
            entry.level = *level;
        }
        fighters.push_back(std::move(entry));
    }
    return {};
}

} // namespace matchrun
