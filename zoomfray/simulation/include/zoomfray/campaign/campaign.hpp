#pragma once
// Campaign levels (and versus arenas): world files ordered, grouped and named by their file names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fmt/format.h>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/world/world.hpp>

namespace zoomfray::campaign {

// Why a level's world could not be loaded: the read error or the world loader's message.
class LoadError {
public:
    explicit LoadError(std::string message) : message_(std::move(message)) {}
    const std::string &message() const { return message_; }

    friend bool operator==(const LoadError &, const LoadError &) = default;

private:
    std::string message_;
};

std::string to_string(const LoadError &error);

// The whole file's bytes, or the system's reason it could not be read.
std::expected<std::vector<std::uint8_t>, LoadError> read_level_file(const std::filesystem::path &path);

struct LevelEntry {
    std::string key;  // the stem with each white-space character replaced by "_"; the save file's key
    std::string name; // display name
    std::filesystem::path path;
    std::uint32_t number = 0; // world number

    // Reads the file at `path` and hands its bytes and path to `loader`, which answers
    // std::expected<World, E> for any E that fmt can format. A read failure gives the read error,
    // a loader failure the loader's message.
    template <class Loader> auto load_with(Loader &&loader) const {
        using Result =
            std::invoke_result_t<Loader, std::span<const std::uint8_t>, const std::filesystem::path &>;
        using World = typename Result::value_type;
        using Out = std::expected<World, LoadError>;
        auto bytes = read_level_file(path);
        if (!bytes) {
            return Out(std::unexpected(bytes.error()));
        }
        Result world = std::forward<Loader>(loader)(std::span<const std::uint8_t>(*bytes), path);
        if (!world) {
            return Out(std::unexpected(LoadError(fmt::format("{}", world.error()))));
        }
        return Out(std::move(*world));
    }

    // The level's world, read with the world file reader.
    std::expected<world::World, LoadError> load() const;

    friend bool operator==(const LevelEntry &, const LevelEntry &) = default;
};

// The levels in campaign order; a level's campaign index is its position.
struct Campaign {
    std::vector<LevelEntry> levels;

    // The files of the directory whose extension is exactly "world", ordered by (world number of
    // the stem, stem bytes). Fails only when the directory cannot be listed.
    static std::expected<Campaign, assets::Error> load(const std::filesystem::path &directory);

    std::size_t size() const { return levels.size(); }
    bool empty() const { return levels.empty(); }
    const LevelEntry &operator[](std::size_t index) const { return levels[index]; }
    auto begin() const { return levels.begin(); }
    auto end() const { return levels.end(); }
};

struct WorldInfo {
    std::string_view name;
    std::uint32_t number = 0;
    std::array<std::uint8_t, 4> color{}; // red, green, blue, alpha

    friend bool operator==(const WorldInfo &, const WorldInfo &) = default;
};

// The path's file stem as text, invalid UTF-8 replaced by U+FFFD; empty without a file name.
std::string stem(const std::filesystem::path &path);

// The number before the first "-" when it and the part after it are both ASCII digits; else 0
// (also on overflow).
std::uint32_t world_number(std::string_view stem);

// The stem's "-"-separated parts without the all-digit ones, each with its first character in
// upper case, joined by spaces: 1-2-rolling-hills is "Rolling Hills".
std::string level_name(const std::filesystem::path &path);

// The stem with each white-space character replaced by one "_".
std::string level_key(std::string_view stem);

// Name, number and colour of a world; 4 and above are "Bonus".
WorldInfo world_info(std::uint32_t number);

} // namespace zoomfray::campaign

template <> struct fmt::formatter<zoomfray::campaign::LoadError> : fmt::formatter<std::string_view> {
    auto format(const zoomfray::campaign::LoadError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message(), ctx);
    }
};
