/*
 * Builds the ordered list of levels from the world files of a directory and reads a level's bytes
 * when asked. Loading the campaign looks at file names alone, so a damaged world file shows up
 * only when its entry is loaded. The names are taken apart by the helpers for stem, number, key
 * and display name.
 */
#include "zoomfray/campaign/campaign.hpp"

#include <algorithm>

#include <keepsake/read_capped.hpp>

#include "assets/files.hpp"

namespace zoomfray::campaign {

std::string to_string(const LoadError &error) {
    return error.message();
}

std::expected<std::vector<std::uint8_t>, LoadError> read_level_file(const std::filesystem::path &path) {
    auto bytes = assets::files::read_all(path, keepsake::max_world_bytes);
    if (!bytes) {
        return std::unexpected(LoadError(std::move(bytes.error())));
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::expected<Campaign, assets::Error> Campaign::load(const std::filesystem::path &directory) {
    auto paths = assets::list(directory, "world");
    if (!paths) {
        return std::unexpected(paths.error());
    }
    struct Sorted {
        std::uint32_t number;
        std::string stem;
        std::filesystem::path path;
    };
    std::vector<Sorted> sorted;
    sorted.reserve(paths->size());
    for (auto &path : *paths) {
        std::string text = stem(path);
        // Braced initialisers run left to right, so the number is read before text is moved from.
        sorted.push_back({world_number(text), std::move(text), std::move(path)});
    }
    // std::string compares as unsigned bytes, a shorter prefix first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted &a, const Sorted &b) {
        // Numbers compare by value, putting "2-1" before "10-1", and equal numbers fall back to
        // the stem. Equal stems keep the directory's order.
        return a.number != b.number ? a.number < b.number : a.stem < b.stem;
    });
    Campaign campaign;
    campaign.levels.reserve(sorted.size());
    for (auto &entry : sorted) {
        LevelEntry level;
        level.key = level_key(entry.stem);
        level.number = world_number(level.key);
        // The name must be taken before the next line moves the path away.
        level.name = level_name(entry.path);
        level.path = std::move(entry.path);
        campaign.levels.push_back(std::move(level));
    }
    return campaign;
}

} // namespace zoomfray::campaign

namespace zoomfray::campaign {

std::expected<world::World, LoadError> LevelEntry::load() const {
    return load_with([](std::span<const std::uint8_t> bytes, const std::filesystem::path &) {
        return world::World::load(bytes);
    });
}

} // namespace zoomfray::campaign
