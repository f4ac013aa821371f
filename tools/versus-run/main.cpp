// versus-run ARENA FIGHTERS [--steps N] [--nav K:A+B]... [--live-audio]: a versus session on an arena's
// world in a shell with recording audio and the real effect state, stepped at 1/60 s; prints the steps that
// play cues or change the screen. With --live-audio the game's own audio plays the match on the default
// output device as the game does, its music and motion sounds too, one step every 1/60 s of wall time.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <testkit/services.hpp>
#include <toolcli/toolcli.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>

#include "fighters.hpp"
#include <versusrun/lines.hpp>

namespace {

namespace battle = zoomfray::versus::battle;
using zoomfray::shell::Screen;
using zoomfray::versus::device::Device;

// Also serves as an error value: parse_options returns this text for a wrong number of arguments,
// and main compares against it.
constexpr std::string_view usage =
    "Usage: versus-run ARENA FIGHTERS [--steps N] [--nav K:A+B]... [--live-audio]\n"
    "  FIGHTERS are 1 to 4 roster ids separated by commas; an id ending in :easy, :normal or :hard is\n"
    "  a CPU player, a bare id a human without input (arrow keys, letter keys, pad 0, pad 1 in turn)\n"
    "  --steps N    run at most this many steps of 1/60 s (default 600)\n"
    "  --nav K:A+B  press the menu actions A and B (Up Down Left Right Confirm Back Pause) in step K\n"
    "  --live-audio play the game's audio on the default output device, one step per 1/60 s of time\n";

constexpr float step_length = 1.0f / 60.0f;
// The largest value --steps accepts; at 60 steps a second it is about 19 days of play.
constexpr std::uint64_t max_steps = 100'000'000;

// The arena is a view into argv, which lasts as long as main does.
struct Options {
    std::string_view arena;
    std::vector<matchrun::FighterEntry> fighters;
    std::uint64_t steps = 600;
    std::vector<versusrun::Press> presses;
    bool live_audio = false;
};

// The game's audio on the output device, keeping the cues the shell plays for the step lines as the
// recording audio does (the motion sounds it derives itself are heard, not listed).
class LiveAudio final : public zoomfray::audio::AudioService {
public:
    // The recorder is borrowed and must outlive this object; main declares it before the shell
    // that owns the audio, so it is destroyed later.
    explicit LiveAudio(testkit::RecordingAudio &lines) : lines_(&lines) {}

    void play_scaled(zoomfray::audio::Cue cue, float scale) override {
        // The cue goes to both: the recorder supplies the step lines, the device the sound.
        // Volume, pause, music and updates go to the device alone.
        lines_->play_scaled(cue, scale);
        device_.play_scaled(cue, scale);
    }
    void set_volume(float volume) override { device_.set_volume(volume); }
    float volume() const override { return device_.volume(); }
    void set_paused(bool paused) override { device_.set_paused(paused); }
    void set_music(std::optional<zoomfray::audio::music::Music> music) override {
        device_.set_music(std::move(music));
    }
    void update(float dt, std::span<const zoomfray::audio::Listener> listeners) override {
        device_.update(dt, listeners);
    }
    // Nothing is handed out here; main reads the cues from the recorder itself.
    std::vector<zoomfray::audio::Played> take_recorded() override { return {}; }

private:
    testkit::RecordingAudio *lines_;
    zoomfray::audio::Audio device_;
};

// Walks the words once, so options and positional arguments may mix in any order. The first bad
// option ends the parse, before the positional arguments are counted or the fighters read.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--steps" || word == "--nav") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            // The next word is taken as the value whatever it looks like, so "--steps -3" is
            // refused as a number and not as an unknown option.
            const std::string_view value = argv[++i];
            if (word == "--nav") {
                auto press = versusrun::parse_press(value);
                if (!press) {
                    return std::unexpected(press.error());
                }
                // Every --nav is kept, while a repeated --steps replaces the earlier value.
                options.presses.push_back(*press);
                continue;
            }
            std::uint64_t steps = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), steps);
            // Zero is allowed: the run then prints only its first and its end line.
            if (error != std::errc{} || end != value.data() + value.size() || steps > max_steps) {
                return std::unexpected(fmt::format("--steps: expected a whole number from 0 to {}, got '{}'",
                                                   max_steps, keepsake::printable(value)));
            }
            options.steps = steps;
        } else if (word == "--live-audio") {
            options.live_audio = true;
        } else if (word.starts_with("--")) {
            return std::unexpected(fmt::format("unknown option '{}'", keepsake::printable(word)));
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 2) {
        return std::unexpected(std::string(usage));
    }
    options.arena = positional[0];
    if (auto added = matchrun::add_fighters(options.fighters, positional[1]); !added) {
        return std::unexpected(added.error());
    }
    // Entries are counted, not distinct fighters: "gummet,pip,pip,pip,pip" is five and is refused.
    if (options.fighters.size() > battle::max_fighters) {
        return std::unexpected(fmt::format("expected 1 to 4 fighters, got {}", options.fighters.size()));
    }
    return options;
}

// The human players' devices, in turn.
Device human_device(std::size_t k) {
    constexpr Device devices[] = {Device::arrow_keys(), Device::letter_keys(), Device::gamepad(0),
                                  Device::gamepad(1)};
    // k counts the human players only; the modulo keeps the index inside the table.
    return devices[k % 4];
}

} // namespace

int main(int argc, char **argv) {
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        // A wrong argument count shows the usage text as it is; other messages go through fail.
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    auto world = toolcli::load_world(options->arena);
    if (!world) {
        return toolcli::fail(world.error());
    }

    // Each fighter named once, with its own document.
    std::vector<zoomfray::shell::Fighter> fighters;
    // Two entries of one fighter share its shapes: "pip,pip" loads them once here and makes two
    // entrants further down.
    for (const matchrun::FighterEntry &entry : options->fighters) {
        const auto *def = zoomfray::roster::find(entry.id);
        if (def == nullptr) {
            return toolcli::fail(fmt::format("unknown fighter \"{}\"", keepsake::printable(entry.id)));
        }
        if (std::ranges::find(fighters, def->id, &zoomfray::shell::Fighter::id) != fighters.end()) {
            continue;
        }
        auto shapes = vellum::Shapes::load(def->shapes_path(), zoomfray::assets::shapes_source);
        if (!shapes) {
            return toolcli::fail(fmt::format("loading character {} failed: {}",
                                             keepsake::printable(def->shapes_path().string()),
                                             shapes.error()));
        }
        fighters.push_back(zoomfray::shell::Fighter::create(*def, std::move(*shapes)));
    }

    // The step lines list the cues the shell plays: a recording audio keeps them, or, with live audio,
    // the one the live audio copies them to.
    testkit::RecordingAudio live_lines;
    // Points at the recorder the loop below reads, whichever object owns it.
    testkit::RecordingAudio *audio = &live_lines;
    std::unique_ptr<zoomfray::audio::AudioService> audio_owned;
    if (options->live_audio) {
        audio_owned = std::make_unique<LiveAudio>(live_lines);
    } else {
        auto recording = std::make_unique<testkit::RecordingAudio>();
        // The raw pointer is taken before ownership moves on to the shell, and is valid only while
        // the shell keeps this audio.
        audio = recording.get();
        audio_owned = std::move(recording);
    }
    zoomfray::shell::Shell shell(fighters, zoomfray::campaign::Campaign{}, std::nullopt,
                                 std::move(audio_owned), std::make_unique<zoomfray::fx::Fx>(),
                                 zoomfray::editor::EditorFactory{});

    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    std::size_t humans = 0;
    for (std::size_t i = 0; i < options->fighters.size(); ++i) {
        const matchrun::FighterEntry &entry = options->fighters[i];
        // Looked up in the shell's own list. The dereference relies on the loop above having added
        // a fighter for each entry's id.
        const auto &fighter = *std::ranges::find(shell.fighters, entry.id, &zoomfray::shell::Fighter::id);
        // The counter advances only for entries without a level: in "gummet:hard,pip,quillo" pip
        // gets the arrow keys and quillo the letter keys.
        const Device control = entry.level ? Device::computer(*entry.level) : human_device(humans++);
        entrants.emplace_back(battle::Entrant{fighter.entrant_id(), static_cast<std::uint8_t>(i), control},
                              fighter.spawn({0.0f, 0.0f}));
    }
    const battle::Rules rules{std::nullopt, battle::Mode::Stock{3}, false, shell.impact_ko};
    shell.begin_match(std::move(*world), rules, std::move(entrants),
                      std::filesystem::path(options->arena).stem().string());

    // Printed in any case, with the cues from starting the match, before the first update.
    std::string out = versusrun::step_line(0, shell, audio->take_cues());
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t step = 0;
    // The first change away from VersusPlay ends the run, even with steps left.
    while (step < options->steps && shell.screen == Screen::VersusPlay) {
        // Counted before the update, so updates are numbered from 1 and step 0 is the state before
        // them.
        ++step;
        if (options->live_audio) {
            // Each step is due at a time reckoned from the start, step 120 at 2 s, so one late
            // step doesn't delay all that follow.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(step / 60.0)));
        }
        zoomfray::ui::nav::MenuNav nav;
        // Presses for the same step are joined: "--nav 5:Up --nav 5:Confirm" acts like "--nav
        // 5:Up+Confirm".
        for (const versusrun::Press &press : options->presses) {
            if (press.step == step) {
                nav = nav | press.nav;
            }
        }
        const Screen before = shell.screen;
        // The step length is fixed and wall time never enters it, so the pace of live audio
        // doesn't alter the match.
        shell.update_versus(nav, step_length);
        // Taken in every step, also in those that print nothing.
        const std::string cues = audio->take_cues();
        // The recorder gives "-" for a step without cues. A step that leaves the match is printed
        // even when silent, so the new screen shows before the end line.
        if (cues != "-" || shell.screen != before) {
            out += versusrun::step_line(step, shell, cues);
        }
    }
    out += versusrun::end_line(step, shell);
    // Output is collected and written at the end, so nothing appears while a live run is playing.
    std::fputs(out.c_str(), stdout);
    return 0;
}
