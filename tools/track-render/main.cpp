// track-render [--sound NAME [--pitch P] [--seconds S]] [--song NAME] [DOC…] OUT.f32le
// Renders one note of a sound from track documents (or, without DOC, from the built-in "std:"
// libraries), or a whole song (the entry song without --song), as raw interleaved stereo 32-bit float
// at 44100 Hz, and prints frames, peak and a 64-bit FNV-1a hash of the written bytes.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>
#include <rawstereo/output.hpp>
#include <tunesmith/synth/note_tables.hpp>
#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/export.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace {

namespace player = tunesmith::track::player;

constexpr std::string_view usage =
    "usage: track-render [--sound NAME [--pitch P] [--seconds S]] [--song NAME] [DOC...] OUT.f32le\n";
// Bounds --seconds and, doubled, the number of samples taken from a voice. The error text for
// --seconds spells out 3600 by itself and has to change along with this value.
constexpr double max_seconds = 3600.0;

// With neither sound nor song set, the entry song is rendered; empty documents stand for the
// built-in libraries. Pitch and seconds matter only together with a sound, and are accepted but
// not used for a song.
struct Options {
    std::optional<std::string> sound;
    std::optional<std::string> song;
    float pitch = 0.0f;
    double seconds = 1.0;
    std::vector<std::filesystem::path> documents;
    std::filesystem::path out;
};

// The whole text has to be a number: "1.5s" leaves the end pointer short and is refused, and so
// are an empty text and a leading plus or blank. from_chars does accept "inf" and "nan", so the
// finite test is needed to keep them out of the range checks.
std::optional<double> number(std::string_view text) {
    double value = 0.0;
    const auto *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Taking a value moves i on, so the loop continues behind it. The next argument is taken
        // whatever it looks like, which lets "--pitch -5" work and also makes "--sound --song" ask
        // for a sound named "--song".
        const auto value = [&]() -> std::expected<std::string_view, std::string> {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", arg));
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "--sound" || arg == "--song" || arg == "--pitch" || arg == "--seconds") {
            auto text = value();
            if (!text) {
                return std::unexpected(text.error());
            }
            if (arg == "--sound") {
                options.sound = std::string(*text);
            } else if (arg == "--song") {
                options.song = std::string(*text);
            } else if (arg == "--pitch") {
                const auto pitch = number(*text);
                // The test for a missing number must come first, since the range test reads the
                // optional.
                if (!pitch || std::fabs(*pitch) > 1000.0) {
                    return std::unexpected(
                        fmt::format("--pitch needs a number from -1000 to 1000, not '{}'", *text));
                }
                options.pitch = static_cast<float>(*pitch);
            } else {
                const auto seconds = number(*text);
                if (!seconds || *seconds < 0.0 || *seconds > max_seconds) {
                    return std::unexpected(
                        fmt::format("--seconds needs a number from 0 to 3600, not '{}'", *text));
                }
                options.seconds = *seconds;
            }
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option; an argument with a single dash falls through to
            // the file names.
            return std::unexpected(fmt::format("unknown option {}", arg));
        } else {
            rest.emplace_back(arg);
        }
    }
    if (rest.empty()) {
        return std::unexpected(std::string("missing OUT.f32le"));
    }
    // The last name is the output and those before it are documents: "a.track b.track out.f32le"
    // gives two documents, while "out.f32le" alone gives none and so selects the built-in
    // libraries. The empty test above protects back() and pop_back().
    options.out = rest.back();
    rest.pop_back();
    options.documents.assign(rest.begin(), rest.end());
    if (options.sound && options.song) {
        return std::unexpected(std::string("give either --sound or --song, not both"));
    }
    return options;
}

// Every given document, named by its file name; the first is the entry. Without documents the entry is
// a text that imports every built-in library.
std::expected<tunesmith::track::multisong::TrackDocument, std::string> load(const Options &options) {
    std::vector<std::pair<std::string, std::string>> sources;
    // The entry name has to match the first element of one of the sources. It also stands in front
    // of the messages of the merge and the checks.
    std::string entry = "std-libraries.track";
    if (options.documents.empty()) {
        sources.emplace_back(entry, "@import std:instruments\n");
    } else {
        for (const auto &path : options.documents) {
            auto text = keepsake::read_capped(path, keepsake::max_document_bytes);
            if (!text) {
                // One unreadable document ends the run, unlike in track-info, which reports it and
                // goes on with the others.
                return std::unexpected(to_string(text.error(), path));
            }
            sources.emplace_back(path.filename().string(), std::move(*text));
        }
        entry = options.documents.front().filename().string();
    }
    auto document = tunesmith::track::graph::load_merged(entry, sources);
    if (!document) {
        return std::unexpected(fmt::format("{}: {}", entry, document.error()));
    }
    // Both checks run on the merged document, not on each source, so the merge has to come first.
    if (auto checked = tunesmith::track::multisong::check_meta_directives(*document); !checked) {
        return std::unexpected(fmt::format("{}: {}", entry, checked.error()));
    }
    if (auto checked = tunesmith::track::multisong::check_section_preambles(*document); !checked) {
        return std::unexpected(fmt::format("{}: {}", entry, checked.error()));
    }
    return std::move(*document);
}

// The directory of the first document, or nothing for the built-in libraries. A bare file name
// such as "a.track" gives an empty path, which is still a value and not the same as nothing.
std::optional<std::filesystem::path> base_dir(const Options &options) {
    if (options.documents.empty()) {
        return std::nullopt;
    }
    return options.documents.front().parent_path();
}

// The song mixed offline, mute and solo obeyed.
std::expected<std::vector<float>, std::string>
render_song(const Options &options, tunesmith::track::multisong::TrackDocument document) {
    auto program =
        tunesmith::track::graph::SongProgram::from_document(std::move(document), base_dir(options));
    if (!program) {
        return std::unexpected(fmt::format("{}: {}",
                                           options.documents.empty()
                                               ? std::string("std-libraries.track")
                                               : options.documents.front().filename().string(),
                                           program.error()));
    }
    // A song named on the command line wins; otherwise the program's own entry song is used.
    const std::string song = options.song.value_or(program->entry);
    auto mix = tunesmith::track::export_::render_song_stereo(*program, song, program->base_dir);
    if (!mix) {
        return std::unexpected(to_string(mix.error()));
    }
    return std::move(*mix);
}

// The note as mono samples: a synthesized voice, or a sampled sound's buffer.
std::expected<std::vector<float>, std::string>
render_sound(const Options &options, const tunesmith::track::multisong::TrackDocument &document) {
    // Precondition: options.sound is set. It is read below without a test, and main calls this
    // function only in that case.
    const player::DocumentBank bank(document.sections);
    auto sound = player::resolve_sound(bank, *options.sound);
    if (!sound) {
        return std::unexpected(to_string(sound.error()));
    }
    if (!sound->voice_preset.empty()) {
        return std::unexpected(
            fmt::format("sound '{}' is a voice sound; enable the 'speech' feature", *options.sound));
    }
    // A sound counts as sampled only if it has samples and neither harmonics nor noise; with
    // either of those it goes the synthesized way below. The sampled way is not given
    // options.seconds, so --seconds has no effect on it.
    if (sound->harmonics.empty() && sound->noise == 0.0f && !sound->samples.empty()) {
        auto buffer =
            player::voices::sample_oneshot(bank, *options.sound, options.pitch, base_dir(options), 0);
        if (!buffer) {
            return std::unexpected(to_string(buffer.error()));
        }
        return std::move(buffer->samples);
    }
    // The fraction below a nanosecond is cut off. The longest allowed note, 3600 s, is 3.6e12 ns
    // and fits the 64-bit count easily.
    const auto duration =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(options.seconds));
    auto voice = player::voices::sound_oneshot(bank, *options.sound, options.pitch, duration, 0);
    if (!voice) {
        return std::unexpected(to_string(voice.error()));
    }
    std::vector<float> samples;
    // A release can add at most its own length; keep the whole within twice the longest note.
    const std::uint64_t limit = static_cast<std::uint64_t>(2.0 * max_seconds * 44100.0);
    // Ends when the voice has no further sample, or at 2 x 3600 x 44100 = 317520000 samples, so a
    // voice that never falls silent cannot fill the memory without end.
    while (samples.size() < limit) {
        const auto next = voice->next();
        if (!next) {
            break;
        }
        samples.push_back(*next);
    }
    return samples;
}

// One "Error: " line, with what the command line or a document brought in escaped.
int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    // Help is recognised only as the first argument. It goes to standard output with status 0,
    // while a wrong command line prints the same usage to standard error with status 2.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        fmt::print("{}", usage);
        return 0;
    }
    auto options = parse_options(argc, argv);
    if (!options) {
        fmt::print(stderr, "Error: {}\n{}", keepsake::printable(options.error()), usage);
        return 2;
    }
    auto document = load(*options);
    if (!document) {
        return fail(document.error());
    }
    std::vector<float> stereo;
    if (options->sound) {
        auto mono = render_sound(*options, *document);
        if (!mono) {
            return fail(mono.error());
        }
        // Each mono sample is written to both channels: sample i lands at 2i and 2i + 1, so sample
        // 1 fills places 2 and 3.
        stereo.resize(mono->size() * 2);
        for (std::size_t i = 0; i < mono->size(); ++i) {
            stereo[2 * i] = (*mono)[i];
            stereo[2 * i + 1] = (*mono)[i];
        }
    } else {
        // The document is handed over for good here; nothing after this branch may read it.
        auto mix = render_song(*options, std::move(*document));
        if (!mix) {
            return fail(mix.error());
        }
        stereo = std::move(*mix);
    }
    // Counted before anything is written, so a render with NaN or infinite samples leaves an
    // existing output file as it was.
    std::size_t broken = 0;
    for (const float sample : stereo) {
        broken += std::isfinite(sample) ? 0 : 1;
    }
    if (broken != 0) {
        return fail(
            fmt::format("the render holds {} samples that are not finite numbers; nothing written", broken));
    }
    if (auto written = rawstereo::write(options->out, stereo); !written) {
        return fail(written.error());
    }
    return 0;
}
