// shell-drive SCRIPT [--save DIR] [--frames DIR [--every K] [--size WxH]]: the game's shell with the
// loaded fighters and the working directory's levels and arenas, stepped at 1/60 s through a script;
// prints the steps that change what the menus show or play a cue, and the settings at the end.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <shelldrive/drive.hpp>
#include <shelldrive/frames.hpp>
#include <shelldrive/script.hpp>
#include <testkit/services.hpp>
#include <toolcli/toolcli.hpp>
#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/shell.hpp>

namespace {

// parse_options also returns this text as its error when the script is missing or a second one is
// given, and main recognises it by comparison to answer with the usage instead of a plain error.
constexpr std::string_view usage =
    "Usage: shell-drive SCRIPT [--save DIR] [--frames DIR [--every K] [--size WxH]]\n"
    "  SCRIPT holds lines \"STEPS ACTIONS\", \"STEPS nav:A+B\", \"dev DEVICE CONTROLS [ACTIONS]\",\n"
    "  \"move X Y\" and \"press X Y\"; levels and arenas come from assets/ in the working directory\n"
    "  --save DIR    keep the save file in DIR (default: nothing is saved)\n"
    "  --frames DIR  write the frame after every Kth step to DIR/SSSSSS.png\n"
    "  --every K     every Kth step (default 1)\n"
    "  --size WxH    the frame and window size in pixels (default 1280x720)\n";

constexpr std::string_view levels_directory = "assets/levels";
constexpr std::uint32_t max_every = 1'000'000;
constexpr std::uint32_t max_side = 16384;

struct Frames {
    std::filesystem::path directory;
    std::uint32_t every = 1;
};

// `script` is a view into argv, which outlives the options. `size` matters even without frames,
// since drive takes it as the window size for pointer events; it then stays 1280x720, as --size
// needs --frames.
struct Options {
    std::string_view script;
    std::optional<std::filesystem::path> save;
    std::optional<Frames> frames;
    quadrel::vector::Vector size{1280.0f, 720.0f};
};

// A number counts only when from_chars consumes the whole text: "12px" stops early, "-3" and "" do
// not parse for an unsigned type, and a value past 32 bits sets the error. `low` and `high` are
// themselves accepted.
std::optional<std::uint32_t> whole(std::string_view text, std::uint32_t low, std::uint32_t high) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Splits at the first 'x', so "640x480x2" leaves "480x2" for the height, which `whole` rejects, as
// it does the empty width of "x720".
std::optional<quadrel::vector::Vector> size_of(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto w = whole(text.substr(0, x), 1, max_side);
    const auto h = whole(text.substr(x + 1), 1, max_side);
    if (!w || !h) {
        return std::nullopt;
    }
    // Sides are at most 16384, so a float holds them exactly.
    return quadrel::vector::Vector{static_cast<float>(*w), static_cast<float>(*h)};
}

std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::optional<std::uint32_t> every;
    bool sized = false;
    std::optional<std::string_view> frames;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--save" || word == "--frames" || word == "--every" || word == "--size") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            // Taking the value moves `i` past it, so the loop does not read it again as the script
            // or an option. A repeated option replaces the earlier value.
            const std::string_view value = argv[++i];
            if (word == "--save") {
                options.save = std::filesystem::path(value);
            } else if (word == "--frames") {
                frames = value;
            } else if (word == "--every") {
                every = whole(value, 1, max_every);
                if (!every) {
                    return std::unexpected(
                        fmt::format("--every: expected a whole number from 1 to {}, got '{}'", max_every,
                                    keepsake::printable(value)));
                }
            } else {
                const auto size = size_of(value);
                if (!size) {
                    return std::unexpected(
                        fmt::format("--size: expected WxH with sides from 1 to {}, got '{}'", max_side,
                                    keepsake::printable(value)));
                }
                options.size = *size;
                sized = true;
            }
        } else if (word.starts_with("--")) {
            return std::unexpected(fmt::format("unknown option '{}'", keepsake::printable(word)));
        } else if (options.script.empty()) {
            options.script = word;
        } else {
            return std::unexpected(std::string(usage));
        }
    }
    if (options.script.empty()) {
        return std::unexpected(std::string(usage));
    }
    // Tested after the loop because --every and --size may stand before --frames on the command
    // line.
    if ((every || sized) && !frames) {
        return std::unexpected(std::string(every ? "--every needs --frames" : "--size needs --frames"));
    }
    if (frames) {
        options.frames = Frames{std::filesystem::path(*frames), every.value_or(1)};
    }
    return options;
}

} // namespace

// The options, the script and the frame writer are settled before fighters and levels load, so a
// mistyped option or a bad script line ends the run early. The shell then takes over the loaded
// data and the services, and drive steps it to the end of the script.
int main(int argc, char **argv) {
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    const auto script = shelldrive::read(std::string(options->script));
    if (!script) {
        return toolcli::fail(script.error().message);
    }
    std::optional<shelldrive::FrameWriter> writer;
    if (options->frames) {
        auto made = shelldrive::FrameWriter::create(options->frames->directory, options->size);
        if (!made) {
            return toolcli::fail(made.error());
        }
        writer.emplace(std::move(*made));
    }

    auto fighters = zoomfray::load_fighters();
    if (fighters.empty()) {
        return toolcli::fail("no fighter could be loaded");
    }
    auto levels = zoomfray::campaign::Campaign::load(std::filesystem::path(levels_directory));
    if (!levels) {
        return toolcli::fail(keepsake::printable(
            fmt::format("loading levels from {} failed: {}", levels_directory, levels.error())));
    }

    // The shell will own this object, but moving the unique_ptr does not move the object itself,
    // so the reference in `recorders` stays valid for as long as the shell lives.
    auto audio = std::make_unique<testkit::RecordingAudio>();
    shelldrive::Recorders recorders{*audio, nullptr};
    // Frames show the effects, so they take the game's effect state; the log is the same either way.
    std::unique_ptr<zoomfray::fx::EffectsService> effects;
    if (writer) {
        effects = std::make_unique<zoomfray::fx::Fx>();
    } else {
        auto recording = std::make_unique<testkit::RecordingEffects>();
        // The raw pointer must be taken before the move below, which empties `recording`. With a
        // frame writer it stays null, and drive then skips dropping the records.
        recorders.effects = recording.get();
        effects = std::move(recording);
    }
    // No editor can be made: an editor screen could not be left without window events.
    zoomfray::shell::Shell shell(std::move(fighters), std::move(*levels), options->save, std::move(audio),
                                 std::move(effects), zoomfray::editor::EditorFactory{});
    // Left empty without --frames; drive tests it before each call.
    shelldrive::AfterStep frames;
    if (writer) {
        const std::uint32_t every = options->frames->every;
        // `writer` and `shell` are captured by reference and outlive the drive call, while `every`
        // is copied because its block ends before drive runs.
        frames = [&writer, &shell, every](std::uint64_t step) -> std::expected<std::string, std::string> {
            // drive counts from 1 by the time it calls this, so --every 3 writes steps 3, 6 and 9,
            // and step 0 gets no frame. The empty string adds nothing to the log.
            if (step % every != 0) {
                return std::string();
            }
            return writer->write(shell, step);
        };
    }
    const auto driven = shelldrive::drive(
        shell, recorders, *script, options->size,
        [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }, frames);
    if (!driven) {
        // drive has already handed the log so far to the sink, so flushing here puts it out ahead
        // of the error message.
        std::fflush(stdout);
        return toolcli::fail(driven.error());
    }
    return 0;
}
