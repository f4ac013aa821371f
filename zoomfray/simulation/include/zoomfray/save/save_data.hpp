#pragma once
// The saved settings, chosen fighter, best level times and arcade progress ("save.txt").
#include <cstddef>
#include <expected>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zoomfray::save {

// Why the save file could not be written; the message is the system's reason.
class Error {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}
    const std::string &message() const { return message_; }

    friend bool operator==(const Error &, const Error &) = default;

private:
    std::string message_;
};

std::string to_string(const Error &error);

// The file name inside the save directory.
inline constexpr std::string_view file_name = "save.txt";
// Where a save file that did not read cleanly is kept before it is first replaced.
inline constexpr std::string_view kept_name = "save.txt.bad";

struct SaveData;

struct SaveData {
    float volume = 0.8f; // 0 to 1
    bool fullscreen = false;
    bool debug = false;
    std::string fighter; // a roster id, or empty
    std::string effects; // a quality name, or empty
    std::optional<float> arcade_best;
    std::size_t arcade_rung = 0;
    // Best time in seconds per level key, in byte order of the keys.
    std::map<std::string, float> best;

    // What a read found: the data, and whether the file read whole. It did not when it is there but
    // cannot be read, or a line is not UTF-8 or says nothing the reader takes; such a file is kept
    // (`keep_damaged`) before anything replaces it.
    struct Loaded;

    // The save data of dir/"save.txt": the defaults when the file cannot be read, else every line that
    // reads, line by line (one that is not UTF-8 is skipped like any other bad line). Never fails.
    static SaveData load_in(const std::filesystem::path &directory);
    static Loaded read_in(const std::filesystem::path &directory);
    // The save data of a file's text, as load_in reads it.
    static SaveData parse(std::string_view text);
    static Loaded read(std::string_view text);

    // Writes dir/"save.txt" (creating the directory) through a sibling "save.txt.tmp.XXXXXX", synced
    // and renamed over it, so the old file stays whole until the new one replaces it.
    std::expected<void, Error> store_in(const std::filesystem::path &directory) const;
    // The file's text in its fixed line order.
    std::string to_text() const;

    // Offers a finishing time; true when it became the level's new best.
    bool record(const std::string &level_key, float time);
    // Offers arcade progress; true when a new best arcade time was stored.
    bool record_arcade(std::size_t rung, bool finished, float time);

    friend bool operator==(const SaveData &, const SaveData &) = default;
};

struct SaveData::Loaded {
    SaveData data;
    bool clean = true;
};

// Moves dir/"save.txt" to dir/"save.txt.bad" (over an older one), so that the bytes of a file that did not
// read cleanly outlive the store that replaces it. Nothing to keep when the file is gone.
std::expected<void, Error> keep_damaged(const std::filesystem::path &directory);

// The value of an environment variable, or none when it is not set.
using Environment = std::function<std::optional<std::string>(const char *name)>;

// The save directory: $XDG_DATA_HOME/zoomfray when that is absolute, else $HOME/.local/share/zoomfray,
// else none (the game then neither loads nor saves).
std::optional<std::filesystem::path> data_directory();
std::optional<std::filesystem::path> data_directory(const Environment &environment);

} // namespace zoomfray::save

template <> struct fmt::formatter<zoomfray::save::Error> : fmt::formatter<std::string_view> {
    auto format(const zoomfray::save::Error &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message(), ctx);
    }
};
