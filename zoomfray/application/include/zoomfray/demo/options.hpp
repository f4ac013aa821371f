#pragma once
// The program's command line: capture options, the parse result and the usage text.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zoomfray::demo::options {

// The capture options; every field at its default is the default value.
struct Options {
    std::filesystem::path out;                   // output directory; always set in a Capture result
    std::optional<std::filesystem::path> script; // trailer script played instead of generated clips
    std::vector<std::string> fighters;           // ids of every generated clip: 2 to 4 when given
    std::optional<std::string> arena;            // arena name or key, as typed
    std::uint32_t width = 1280;                  // even, 2 to 7680
    std::uint32_t height = 720;                  // even, 2 to 7680
    std::uint32_t fps = 60;                      // 30 or 60
    std::uint32_t seed = 1;
    std::uint32_t matches = 3; // 1 to 64
    float seconds = 20.0f;     // 1 to 600
    bool no_music = false;
    bool menu_tour = false;

    bool operator==(const Options &) const = default;
};

// No capture: the game opens, with impact knock-outs when asked.
struct Game {
    bool impact_ko = false;
    bool operator==(const Game &) const = default;
};
// Print the usage text.
struct Help {
    bool operator==(const Help &) const = default;
};
// Print the demo catalog.
struct List {
    bool operator==(const List &) const = default;
};
// Run a headless capture.
struct Capture {
    Options options;
    bool operator==(const Capture &) const = default;
};

using Parsed = std::variant<Game, Help, List, Capture>;

// The usage text: 32 lines of UTF-8, each ending in a line feed.
extern const std::string_view USAGE;

// Reads the arguments after the program name; a failure is the message to print after "Error: ".
// Reads nothing else and checks no path, fighter or arena.
std::expected<Parsed, std::string> parse(std::span<const std::string> arguments);

// The text as an unsigned 32-bit number, or "OPTION: expected a whole number, got "TEXT"".
std::expected<std::uint32_t, std::string> number(std::string_view option, std::string_view text);

} // namespace zoomfray::demo::options
