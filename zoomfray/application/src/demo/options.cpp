/*
 * Reads the command line into one of four outcomes: help, the demo list, the plain game or a
 * capture with its options. A table says which words exist and whether each takes a value; each
 * recognised word is checked and stored at once in a running state. Rules that involve several
 * options are applied after the last argument, so the order of options does not matter to them.
 * The first bad option ends the reading with a one-line message.
 */
#include "zoomfray/demo/options.hpp"

#include <fmt/format.h>

#include "demo/text.hpp"
#include "zoomfray/demo/scenario.hpp"

namespace zoomfray::demo::options {
namespace {

using text::quoted;

constexpr std::uint32_t max_matches = 64;
constexpr float max_seconds = 600.0f;
constexpr std::uint32_t max_side = 7680;

enum class Word {
    ImpactKo,
    DemoList,
    CaptureDemo,
    CaptureMenuTour,
    CaptureScript,
    DemoFighters,
    DemoArena,
    DemoFps,
    DemoSeed,
    DemoMatches,
    DemoSeconds,
    DemoSize,
    DemoNoMusic,
};

struct OptionWord {
    std::string_view name;
    Word word;
    bool takes_value;
    // False for the two options that name the directory, since they satisfy the need that the
    // others have.
    bool capture_option; // counts as the last capture option seen
};

constexpr OptionWord option_words[] = {
    {"--impact-ko", Word::ImpactKo, false, false},
    {"--demo-list", Word::DemoList, false, false},
    {"--capture-demo", Word::CaptureDemo, true, false},
    {"--capture-menu-tour", Word::CaptureMenuTour, true, false},
    {"--capture-script", Word::CaptureScript, true, true},
    {"--demo-fighters", Word::DemoFighters, true, true},
    {"--demo-arena", Word::DemoArena, true, true},
    {"--demo-fps", Word::DemoFps, true, true},
    {"--demo-seed", Word::DemoSeed, true, true},
    {"--demo-matches", Word::DemoMatches, true, true},
    {"--demo-seconds", Word::DemoSeconds, true, true},
    {"--demo-size", Word::DemoSize, true, true},
    {"--demo-no-music", Word::DemoNoMusic, false, true},
};

// Names are compared whole, so "--demo-fps=60" is not found; the value must be the next argument.
// The pointer leads into the constant table and stays valid.
const OptionWord *find_option(std::string_view argument) {
    for (const OptionWord &option : option_words) {
        if (option.name == argument) {
            return &option;
        }
    }
    return nullptr;
}

// Accepts even numbers from 2 to max_side: "1080" passes, while "0", "1081" and "7682" give
// nothing.
std::optional<std::uint32_t> even_side(std::string_view text) {
    const auto side = text::parse_u32(text);
    if (!side || *side < 2 || *side > max_side || *side % 2 != 0) {
        return std::nullopt;
    }
    return side;
}

// What has been seen so far. The flags stay apart from the options because they choose the
// outcome, which is settled only at the end.
struct Walk {
    Options options;
    bool directory = false;
    bool impact_ko = false;
    bool list = false;
    std::optional<std::string_view> last_capture_option;
};

// Applies one option with its value (empty for a switch).
std::expected<void, std::string> take(Walk &walk, Word word, std::string_view value) {
    Options &o = walk.options;
    switch (word) {
    case Word::ImpactKo:
        walk.impact_ko = true;
        return {};
    case Word::DemoList:
        walk.list = true;
        return {};
    case Word::CaptureMenuTour:
        // The menu tour is a capture too, so it goes on to store the directory. If both capture
        // options are given, the later directory wins and the tour flag stays set.
        o.menu_tour = true;
        [[fallthrough]];
    case Word::CaptureDemo:
        o.out = std::filesystem::path(std::string(value));
        walk.directory = true;
        return {};
    case Word::CaptureScript:
        o.script = std::filesystem::path(std::string(value));
        return {};
    case Word::DemoFighters: {
        auto fighters = scenario::parse_fighter_list(value);
        if (!fighters) {
            return std::unexpected(fmt::format("--demo-fighters: {}", fighters.error()));
        }
        o.fighters = std::move(*fighters);
        return {};
    }
    case Word::DemoArena:
        o.arena = std::string(value);
        return {};
    case Word::DemoFps: {
        const auto fps = number("--demo-fps", value);
        if (!fps) {
            return std::unexpected(fps.error());
        }
        // Only these two rates are accepted; any other whole number is refused here rather than
        // rounded.
        if (*fps != 30 && *fps != 60) {
            return std::unexpected(fmt::format("--demo-fps: expected 30 or 60, got {}", quoted(value)));
        }
        o.fps = *fps;
        return {};
    }
    case Word::DemoSeed: {
        const auto seed = number("--demo-seed", value);
        if (!seed) {
            return std::unexpected(seed.error());
        }
        o.seed = *seed;
        return {};
    }
    case Word::DemoMatches: {
        const auto matches = number("--demo-matches", value);
        if (!matches) {
            return std::unexpected(matches.error());
        }
        if (*matches < 1 || *matches > max_matches) {
            return std::unexpected(
                fmt::format("--demo-matches: expected 1 to {}, got {}", max_matches, quoted(value)));
        }
        o.matches = *matches;
        return {};
    }
    case Word::DemoSeconds: {
        const auto seconds = text::parse_float(value);
        // The comparisons also refuse NaN.
        if (!seconds || !(*seconds >= 1.0f && *seconds <= max_seconds)) {
            return std::unexpected(fmt::format("--demo-seconds: expected 1 to {} seconds, got {}",
                                               text::shortest(max_seconds), quoted(value)));
        }
        o.seconds = *seconds;
        return {};
    }
    case Word::DemoSize: {
        // Splits at the first x: "1280x720" has it at position 4 and gives 1280 and 720. Without
        // one, both sides stay empty, since npos + 1 wraps to 0 and would pass the whole text off
        // as the height.
        const std::size_t x = value.find('x');
        const auto width = x == std::string_view::npos ? std::nullopt : even_side(value.substr(0, x));
        const auto height = x == std::string_view::npos ? std::nullopt : even_side(value.substr(x + 1));
        if (!width || !height) {
            return std::unexpected(
                fmt::format("--demo-size: expected WIDTHxHEIGHT with even sides up to {}, got {}", max_side,
                            quoted(value)));
        }
        o.width = *width;
        o.height = *height;
        return {};
    }
    case Word::DemoNoMusic:
        o.no_music = true;
        return {};
    }
    return {};
}

} // namespace

// The option's name is passed in only so that the message can say which option was wrong.
std::expected<std::uint32_t, std::string> number(std::string_view option, std::string_view text) {
    if (const auto value = text::parse_u32(text)) {
        return *value;
    }
    return std::unexpected(fmt::format("{}: expected a whole number, got {}", option, quoted(text)));
}

std::expected<Parsed, std::string> parse(std::span<const std::string> arguments) {
    Walk walk;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.size() < 2) {
            continue;
        }
        // Help ends the reading at once, so later mistakes go unreported, but a bad option before
        // it has already returned its error.
        if (argument == "-h" || argument == "--help") {
            return Help{};
        }
        if (!argument.starts_with("--")) {
            continue; // the world file of the game road, or stray text
        }
        const OptionWord *option = find_option(argument);
        if (option == nullptr) {
            // As written, but a control character must not break the one-line message.
            return std::unexpected(
                fmt::format("unknown option {}; see --help", text::without_controls(argument)));
        }
        std::string_view value;
        if (option->takes_value) {
            if (i + 1 == arguments.size()) {
                return std::unexpected(fmt::format("{} needs a value", option->name));
            }
            // The next argument is taken whatever it looks like, and the loop then skips it. In
            // "--demo-arena --help" the arena is "--help", and no help is shown.
            value = arguments[++i];
        }
        if (auto taken = take(walk, option->word, value); !taken) {
            return std::unexpected(std::move(taken.error()));
        }
        // Noted only after the value was accepted, and as the table's name, which outlives the
        // arguments.
        if (option->capture_option) {
            walk.last_capture_option = option->name;
        }
    }

    // The list wins over a capture directory and over capture options that lack one.
    if (walk.list) {
        return List{};
    }
    if (!walk.directory) {
        // Capture settings without a directory are an error rather than a silent start of the
        // game. With "--demo-fps 60 --demo-seed 7" the message names --demo-seed, the last one
        // seen.
        if (walk.last_capture_option) {
            return std::unexpected(fmt::format("{} needs --capture-demo <DIR>", *walk.last_capture_option));
        }
        return Game{walk.impact_ko};
    }
    // A script brings its own fighters and arena, so the two sources may not be mixed. The other
    // settings, such as size or seed, still go with a script.
    if (walk.options.script && (!walk.options.fighters.empty() || walk.options.arena)) {
        return std::unexpected(std::string("--demo-fighters and --demo-arena cannot be combined with "
                                           "--capture-script; put fighters and arena in the script"));
    }
    return Capture{std::move(walk.options)};
}

} // namespace zoomfray::demo::options
