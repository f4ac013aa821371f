// versus-run ARENA FIGHTERS [--steps N] [--nav K:A+B]...: a versus session on an arena's world in a shell
// with recording audio and the real effect state, stepped at 1/60 s; prints the steps that play cues or
// change the screen.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <testkit/services.hpp>
#include <toolcli/toolcli.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>

#include "fighters.hpp"
#include <versusrun/lines.hpp>

namespace {

namespace battle = zoomfray::versus::battle;
using zoomfray::shell::Screen;
using zoomfray::versus::device::Device;

constexpr std::string_view usage =
    "Usage: versus-run ARENA FIGHTERS [--steps N] [--nav K:A+B]...\n"
    "  FIGHTERS are 1 to 4 roster ids separated by commas; an id ending in :easy, :normal or :hard is\n"
    "  a CPU player, a bare id a human without input (arrow keys, letter keys, pad 0, pad 1 in turn)\n"
    "  --steps N    run at most this many steps of 1/60 s (default 600)\n"
    "  --nav K:A+B  press the menu actions A and B (Up Down Left Right Confirm Back Pause) in step K\n";

constexpr float step_length = 1.0f / 60.0f;
constexpr std::uint64_t max_steps = 100'000'000;

struct Options {
    std::string_view arena;
    std::vector<matchrun::FighterEntry> fighters;
    std::uint64_t steps = 600;
    std::vector<versusrun::Press> presses;
};

std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--steps" || word == "--nav") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            const std::string_view value = argv[++i];
            if (word == "--nav") {
                auto press = versusrun::parse_press(value);
                if (!press) {
                    return std::unexpected(press.error());
                }
                options.presses.push_back(*press);
                continue;
            }
            std::uint64_t steps = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), steps);
            if (error != std::errc{} || end != value.data() + value.size() || steps > max_steps) {
                return std::unexpected(fmt::format("--steps: expected a whole number from 0 to {}, got '{}'",
                                                   max_steps, keepsake::printable(value)));
            }
            options.steps = steps;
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
    if (options.fighters.size() > battle::max_fighters) {
        return std::unexpected(fmt::format("expected 1 to 4 fighters, got {}", options.fighters.size()));
    }
    return options;
}

// The human players' devices, in turn.
Device human_device(std::size_t k) {
    constexpr Device devices[] = {Device::arrow_keys(), Device::letter_keys(), Device::gamepad(0),
                                  Device::gamepad(1)};
    return devices[k % 4];
}

} // namespace

int main(int argc, char **argv) {
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    auto world = toolcli::load_world(options->arena);
    if (!world) {
        return toolcli::fail(world.error());
    }

    // Each fighter named once, with its own document.
    std::vector<zoomfray::shell::Fighter> fighters;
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

    auto audio_owned = std::make_unique<testkit::RecordingAudio>();
    testkit::RecordingAudio &audio = *audio_owned;
    zoomfray::shell::Shell shell(fighters, zoomfray::campaign::Campaign{}, std::nullopt,
                                 std::move(audio_owned), std::make_unique<zoomfray::fx::Fx>(),
                                 zoomfray::editor::EditorFactory{});

    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    std::size_t humans = 0;
    for (std::size_t i = 0; i < options->fighters.size(); ++i) {
        const matchrun::FighterEntry &entry = options->fighters[i];
        const auto &fighter = *std::ranges::find(shell.fighters, entry.id, &zoomfray::shell::Fighter::id);
        const Device control = entry.level ? Device::computer(*entry.level) : human_device(humans++);
        entrants.emplace_back(battle::Entrant{fighter.entrant_id(), static_cast<std::uint8_t>(i), control},
                              fighter.spawn({0.0f, 0.0f}));
    }
    const battle::Rules rules{std::nullopt, battle::Mode::Stock{3}, false, shell.impact_ko};
    shell.begin_match(std::move(*world), rules, std::move(entrants),
                      std::filesystem::path(options->arena).stem().string());

    std::string out = versusrun::step_line(0, shell, audio.take_cues());
    std::uint64_t step = 0;
    while (step < options->steps && shell.screen == Screen::VersusPlay) {
        ++step;
        zoomfray::ui::nav::MenuNav nav;
        for (const versusrun::Press &press : options->presses) {
            if (press.step == step) {
                nav = nav | press.nav;
            }
        }
        const Screen before = shell.screen;
        shell.update_versus(nav, step_length);
        const std::string cues = audio.take_cues();
        if (cues != "-" || shell.screen != before) {
            out += versusrun::step_line(step, shell, cues);
        }
    }
    out += versusrun::end_line(step, shell);
    std::fputs(out.c_str(), stdout);
    return 0;
}
