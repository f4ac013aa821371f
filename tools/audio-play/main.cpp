// audio-play [--music CHOICE] [--paused] [--seconds S] [KIND[,VARIANT[,SCALE]]...]
// The game's audio on the default output device: the cues played at once, then the music choice (title,
// level:N, results, results:gold|silver|bronze), then one update with no listeners every 1/60 s of wall
// time for S seconds (2 by default), on a paused screen with --paused. Silent without a device.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include <audioargs/audio_args.hpp>
#include <keepsake/printable.hpp>

#include <zoomfray/audio/audio.hpp>

namespace {

namespace audio = zoomfray::audio;

constexpr std::string_view usage =
    "usage: audio-play [--music CHOICE] [--paused] [--seconds S] [KIND[,VARIANT[,SCALE]]...]\n"
    "  CHOICE: title, level:N, results, results:gold|silver|bronze\n"
    "  KIND: 0-39, VARIANT: 0-255, SCALE 1 by default; S: seconds of updates after the music starts (2)\n";
// Caps a run at 3600 * 60 = 216000 updates and keeps the step count well inside a long.
constexpr float max_seconds = 3600.0f;

struct Options {
    std::optional<audio::music::Music> choice;
    bool paused = false;
    float seconds = 2.0f;
    std::vector<audio::Played> cues;
};

// Reads the arguments left to right and stops at the first bad one. Options and cues may be mixed;
// a repeated --music or --seconds replaces the earlier value, while cues add up in the order
// given.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--music" || arg == "--seconds") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", arg));
            }
            // The next argument is taken as the value whatever it looks like, so "--music
            // --paused" fails as a bad music choice. Advancing i keeps the loop from reading it
            // again as a cue.
            const std::string_view value = argv[++i];
            if (arg == "--music") {
                auto choice = audioargs::parse_music(value);
                if (!choice) {
                    return std::unexpected(choice.error());
                }
                options.choice = *choice;
            } else {
                const auto seconds = audioargs::finite(value);
                // finite has already refused infinities and NaN, so the two comparisons are
                // enough. Zero is allowed and means no updates at all.
                if (!seconds || *seconds < 0.0f || *seconds > max_seconds) {
                    return std::unexpected(
                        fmt::format("--seconds needs a number from 0 to {}, not '{}'", max_seconds, value));
                }
                options.seconds = *seconds;
            }
        } else if (arg == "--paused") {
            options.paused = true;
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option. Something like "-5" goes on to the cue branch
            // and fails there as a kind.
            return std::unexpected(fmt::format("unknown option {}", arg));
        } else {
            const auto fields = audioargs::split_fields(arg);
            // parse_played looks at the first three fields only, so a fourth would be dropped
            // silently without this test.
            if (fields.size() > 3) {
                return std::unexpected(fmt::format("cue '{}': give KIND[,VARIANT[,SCALE]]", arg));
            }
            auto played = audioargs::parse_played(fields);
            if (!played) {
                return std::unexpected(fmt::format("cue '{}': {}", arg, played.error()));
            }
            options.cues.push_back(*played);
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    // Help is recognised only as the first argument; later on, "--help" is an unknown option.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        fmt::print("{}", usage);
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        // The messages quote arguments as they were typed, so they are escaped here before they
        // reach the terminal.
        fmt::print(stderr, "Error: {}\n", keepsake::printable(options.error()));
        return 1;
    }
    audio::Audio sound;
    for (const audio::Played &played : options->cues) {
        sound.play_scaled(played.cue, played.scale);
    }
    // Renders the song before it returns; the updates follow from then on.
    sound.set_music(options->choice);
    sound.set_paused(options->paused);
    using clock = std::chrono::steady_clock;
    const std::chrono::duration<double> step(1.0 / 60.0);
    // Rounds to the nearest whole update: 0.5 s gives 30, 0.01 s gives 0.6 and so 1, and 0.005 s
    // gives 0.3 and so none.
    const auto steps = static_cast<long>(std::lround(options->seconds * 60.0f));
    // Taken after set_music, so the time spent rendering the song doesn't count against the
    // updates.
    const auto start = clock::now();
    for (long k = 1; k <= steps; ++k) {
        // Each deadline is counted from start, not from the previous wake-up, so small delays
        // don't add up: update 60 is due at 1 s however late the others were. After a long delay
        // the overdue updates run back to back until they catch up.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(step * k));
        sound.update(1.0f / 60.0f, {});
    }
    return 0;
}
