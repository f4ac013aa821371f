// soundtrack-render [--music CHOICE] --frames N [CUE...] OUT.f32le
// Renders the soundtrack of a clip of N frames at 44100 Hz: the music choice (title, level:N, results,
// results:gold|silver|bronze) looped under the cues "TIME,KIND[,VARIANT[,SCALE]]", faded and soft-limited,
// written as raw little-endian stereo 32-bit floats. Prints frames, peak and a 64-bit FNV-1a hash of the
// written bytes.
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <audioargs/audio_args.hpp>
#include <keepsake/printable.hpp>
#include <rawstereo/output.hpp>

#include <zoomfray/audio/offline.hpp>

namespace {

namespace audio = zoomfray::audio;
namespace music = zoomfray::audio::music;

constexpr std::string_view usage = "usage: soundtrack-render [--music CHOICE] --frames N [CUE...] OUT.f32le\n"
                                   "  CHOICE: title, level:N, results, results:gold|silver|bronze\n"
                                   "  CUE: TIME,KIND[,VARIANT[,SCALE]] (seconds, kind 0-39, variant 0-255, "
                                   "scale 1 by default)\n";
// One hour of frames.
constexpr std::uint64_t max_frames = 3600ull * audio::offline::sample_rate;

// What the command line asks for. Without a choice there is no music, just the cues. frames is
// optional so that a missing --frames can be told from --frames 0, which is accepted.
struct Options {
    std::optional<music::Music> choice;
    std::optional<std::size_t> frames;
    std::vector<audio::offline::StampedCue> cues;
    std::filesystem::path out;
};

// Reads one cue: the first field is the time and the one to three fields after it go to
// parse_played together. "1.5,3" becomes kind 3 at 1.5 seconds, with the variant and scale left to
// parse_played.
std::expected<audio::offline::StampedCue, std::string> parse_cue(std::string_view text) {
    const auto fields = audioargs::split_fields(text);
    // Puts the whole cue in front of each reason, so the message shows which of several cues was
    // refused.
    const auto bad = [&](std::string_view why) {
        return std::unexpected(fmt::format("cue '{}': {}", text, why));
    };
    // The count is checked first because fields[0] and subspan(1) below need those fields to
    // exist.
    if (fields.size() < 2 || fields.size() > 4) {
        return bad("give TIME,KIND[,VARIANT[,SCALE]]");
    }
    const auto time = audioargs::finite(fields[0]);
    if (!time) {
        return bad("the time needs a number of seconds");
    }
    const auto played = audioargs::parse_played(std::span(fields).subspan(1));
    if (!played) {
        return bad(played.error());
    }
    return audio::offline::StampedCue{*time, *played};
}

// Options may stand anywhere among the other arguments. Those others are only collected in the
// loop, because which one is last, and so the output, is known only at the end. A repeated option
// replaces the earlier value.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::vector<std::string_view> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--music" || arg == "--frames") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", arg));
            }
            // Advancing i consumes the value, so it is never read as an option itself: "--frames
            // --music" fails as a bad number.
            const std::string_view value = argv[++i];
            if (arg == "--music") {
                auto choice = audioargs::parse_music(value);
                if (!choice) {
                    return std::unexpected(choice.error());
                }
                options.choice = *choice;
            } else {
                const auto frames = audioargs::whole<std::uint64_t>(value);
                // The limit is 3600 * 44100 = 158760000 frames, small enough for the cast below to
                // lose nothing even where size_t has 32 bits.
                if (!frames || *frames > max_frames) {
                    return std::unexpected(fmt::format("--frames needs a whole number from 0 to {}, not '{}'",
                                                       max_frames, value));
                }
                options.frames = static_cast<std::size_t>(*frames);
            }
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option, so a cue whose time starts with a single minus
            // still reaches parse_cue.
            return std::unexpected(fmt::format("unknown option {}", arg));
        } else {
            rest.push_back(arg);
        }
    }
    if (!options.frames) {
        return std::unexpected(std::string("missing --frames N"));
    }
    if (rest.empty()) {
        return std::unexpected(std::string("missing OUT.f32le"));
    }
    options.out = rest.back();
    // The output path is removed so that the loop below sees nothing but cues.
    rest.pop_back();
    for (const auto text : rest) {
        auto cue = parse_cue(text);
        if (!cue) {
            return std::unexpected(cue.error());
        }
        options.cues.push_back(*cue);
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    // Help is recognised only as the first argument and comes before parsing, which would
    // otherwise fail for the missing --frames.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        fmt::print("{}", usage);
        return 0;
    }
    auto options = parse_options(argc, argv);
    if (!options) {
        // The message quotes arguments as they were typed, so it goes through printable before it
        // reaches the terminal.
        fmt::print(stderr, "Error: {}\n", keepsake::printable(options.error()));
        return 1;
    }
    // frames can be dereferenced here because parse_options fails when it was not given.
    auto samples = audio::offline::soundtrack(options->cues, options->choice, *options->frames);
    if (!samples) {
        fmt::print(stderr, "Error: {}\n", keepsake::printable(fmt::format("{}", samples.error())));
        return 1;
    }
    if (auto written = rawstereo::write(options->out, *samples); !written) {
        fmt::print(stderr, "Error: {}\n", keepsake::printable(written.error()));
        return 1;
    }
    return 0;
}
