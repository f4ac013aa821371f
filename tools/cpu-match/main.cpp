// cpu-match ARENA FIGHTERS... [--seed N] [--cap STEPS] [--log] [--cues]: a versus match on a world played
// by CPU players only, followed by one camera; prints the bots' seeds, the camera's first shot, optionally
// every event and every cue a recording audio heard, then the result, the counts of events, cues and
// effects, and a hash of the fighters.
#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <toolcli/toolcli.hpp>
#include <utility>
#include <vector>
#include <zoomfray/audio/audio.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/trace.hpp>
#include <zoomfray/decimals.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/shell/versus/feedback.hpp>
#include <zoomfray/versus/battle/match.hpp>
#include <zoomfray/versus/bot.hpp>

#include "cpu.hpp"
#include "fighters.hpp"
#include "report.hpp"

namespace {

namespace battle = zoomfray::versus::battle;
namespace camera = zoomfray::camera;
using zoomfray::decimals::three;

constexpr std::string_view usage =
    "Usage: cpu-match ARENA FIGHTERS... [--seed N] [--cap STEPS] [--log] [--cues]\n"
    "  FIGHTERS are roster ids separated by commas or spaces, 1 to 4 in all, each optionally\n"
    "  ending in :easy, :normal or :hard (default normal); every fighter is a CPU player\n"
    "  --seed N     the bots' seed (default 0)\n"
    "  --cap STEPS  stop after this many steps if the match has not ended (default 11000)\n"
    "  --log        print every match event\n"
    "  --cues       print every cue a recording audio heard: STEP motion|event KIND VARIANT SCALE\n";

struct Options {
    // A view into argv, which outlives the options.
    std::string_view arena;
    std::vector<matchrun::FighterEntry> fighters;
    std::uint32_t seed = 0;
    std::uint64_t cap = 11000;
    bool log = false;
    bool cues = false;
};

using toolcli::whole;

// Sorts the words into options and positional words, so options may stand anywhere; the first
// positional word is the arena and the rest are lists of fighters. A later --seed or --cap
// replaces an earlier one.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--log") {
            options.log = true;
        } else if (word == "--cues") {
            options.cues = true;
        } else if (word == "--seed" || word == "--cap") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            // The next word is taken as the value whatever it looks like: --seed --log fails on
            // '--log' as a number and does not switch the log on.
            const std::string_view value = argv[++i];
            if (word == "--seed") {
                const auto seed = whole<std::uint32_t>(value);
                if (!seed) {
                    return std::unexpected(
                        fmt::format("--seed: expected a whole number from 0 to 4294967295, got '{}'",
                                    keepsake::printable(value)));
                }
                options.seed = *seed;
            } else {
                const auto cap = whole<std::uint64_t>(value);
                // A cap of 0 is accepted; the match loop then takes no step.
                if (!cap || *cap > 100'000'000) {
                    return std::unexpected(
                        fmt::format("--cap: expected a whole number from 0 to 100000000, got '{}'",
                                    keepsake::printable(value)));
                }
                options.cap = *cap;
            }
        } else if (word.starts_with("--")) {
            return std::unexpected(fmt::format("unknown option '{}'", keepsake::printable(word)));
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() < 2) {
        // Too few words are answered with the usage text itself, which main recognises by
        // comparison and prints without the "Error: " prefix.
        return std::unexpected(std::string(usage));
    }
    options.arena = positional[0];
    for (std::size_t i = 1; i < positional.size(); ++i) {
        if (auto added = matchrun::add_fighters(options.fighters, positional[i]); !added) {
            return std::unexpected(added.error());
        }
    }
    // Counted after the words are joined, since each may hold several ids: gummet,pip pip,pip,pip
    // makes 5 and is refused.
    if (options.fighters.size() > battle::max_fighters) {
        return std::unexpected(fmt::format("expected 1 to 4 fighters, got {}", options.fighters.size()));
    }
    return options;
}

// The fighters in play, as the camera frames them.
std::vector<camera::Framed> framed(const battle::Match &match) {
    std::vector<camera::Framed> out;
    for (const battle::Fighter &f : match.fighters) {
        // Fighters that are neither fighting nor hovering drop out of the view, so the list can be
        // empty.
        if (f.standing.fighting() || f.standing.hovering()) {
            out.push_back({f.character.state.movement.transform.position,
                           f.character.state.movement.movement.velocity});
        }
    }
    return out;
}

// The camera follows the layer of fighter 0, or layer 0 when there are no fighters.
std::size_t main_layer(const battle::Match &match) {
    return match.fighters.empty() ? 0 : match.fighters[0].character.state.layer;
}

// Counts by key, printed as "LABEL K=N…" in key order; an empty label line when nothing counted.
template <class Key>
std::string counts(std::string_view label, const std::map<Key, std::uint64_t> &table, auto name) {
    // The map sorts by key, not by the printed name, so equal runs give equal lines. Kinds 4 and
    // 5, counted three times and once, become "cues 4=3 5=1".
    std::string line(label);
    for (const auto &[key, n] : table) {
        line += fmt::format(" {}={}", name(key), n);
    }
    return line;
}

// One line per cue the audio recorded since the last call: "STEP SOURCE KIND VARIANT SCALE".
void print_recorded(std::string &out, zoomfray::audio::Audio &audio, std::uint64_t step,
                    std::string_view source) {
    for (const zoomfray::audio::Played &p : audio.take_recorded()) {
        out += fmt::format("{} {} {} {} {}\n", step, source, static_cast<int>(p.cue.kind), p.cue.variant,
                           p.scale);
    }
}

// Every fighter is heard as a CPU player: slot = its index, gain 0.7.
std::vector<zoomfray::audio::Listener> listeners_of(const battle::Match &match) {
    std::vector<zoomfray::audio::Listener> out;
    for (std::size_t i = 0; i < match.fighters.size(); ++i) {
        out.push_back(zoomfray::audio::Listener{match.fighters[i].character, i, 0.7f});
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    // Options, arena and fighters are checked in this order before a match is built, so a failure
    // leaves standard output empty.
    const auto options = parse_options(argc, argv);
    if (!options) {
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    auto world = toolcli::load_world(options->arena);
    if (!world) {
        return toolcli::fail(world.error());
    }
    auto entrants = matchrun::cpu_entrants(options->fighters);
    if (!entrants) {
        return toolcli::fail(entrants.error());
    }
    matchrun::CpuMatch game(std::move(*world), std::move(*entrants), options->seed);
    // References into game, so they show the state after each step without being fetched again.
    const battle::Match &match = game.match;
    const auto &bots = game.bots;

    std::string out = "bots";
    for (std::size_t i = 0; i < bots.bots.size(); ++i) {
        // A slot without a bot is printed as 0.
        out += fmt::format("{}{}", i == 0 ? " " : ",", bots.bots[i] ? bots.bots[i]->rng : 0u);
    }
    out += "\n";

    const float dt = zoomfray::input::script::step_seconds();
    camera::Camera view;
    view.height = 1.0f;
    {
        const auto followed = framed(match);
        // Placed on the starting positions before the first step, so the shot printed below
        // describes the start of the match.
        view.snap(followed, camera::gravity_for(match.world, followed), main_layer(match), 0.5f);
    }
    const auto shot = view.shot();
    out += fmt::format("shot center={},{} radius={} roll={}\n", three(shot.center.x), three(shot.center.y),
                       three(shot.radius), three(shot.roll));

    std::map<std::uint8_t, std::uint64_t> events;
    // Keyed by kind and variant, but the variant is kept for kind 26 alone: kind 32 with variants
    // 1 and 2 counts twice under {32, 0}, while kind 26 with variant 2 goes to {26, 2} and is
    // printed as 26.2.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint64_t> cues;
    std::map<std::uint8_t, std::uint64_t> effects;
    std::map<std::uint8_t, std::string> event_names;
    pictor::text::hash::Fnv1a hash;
    zoomfray::audio::Audio audio = zoomfray::audio::Audio::recording();
    std::uint64_t steps = 0;
    bool ended = false;
    // The ending step is still counted and its events are still read, because ended is tested at
    // the top of the next round.
    while (!ended && steps < options->cap) {
        ended = game.step();
        ++steps;
        for (const auto &event : match.events) {
            const std::string text = matchrun::event_text(event);
            if (options->log) {
                out += fmt::format("step {} {}\n", steps, text);
            }
            ++events[event.tag()];
            // The name is the first word of the event's text, "Countdown" from "Countdown
            // seconds=3"; a text without a space is taken whole, as find then returns npos.
            event_names.try_emplace(event.tag(), text.substr(0, text.find(' ')));
            // Worked out whether or not --log or --cues was given, so the counts printed at the
            // end are the same with and without them.
            const auto feedback = zoomfray::shell::versus::match_feedback(event, match, ended);
            for (const auto &cue : feedback.cues) {
                const auto kind = static_cast<std::uint8_t>(cue.kind);
                ++cues[{kind, kind == 26 ? cue.variant : std::uint8_t{0}}];
                if (options->cues) {
                    audio.play_scaled(cue, 1.0f);
                }
            }
            if (feedback.effect) {
                ++effects[feedback.effect->tag()];
            }
        }
        if (options->cues) {
            // The event cues are taken out before update adds the cues of motion; otherwise the
            // two could not be labelled apart.
            print_recorded(out, audio, steps, "event");
            audio.update(dt, listeners_of(match));
            print_recorded(out, audio, steps, "motion");
        }
        const auto followed = framed(match);
        view.follow(followed, camera::gravity_for(match.world, followed), main_layer(match), 0.5f, dt);
        // Hashed after each step, so two matches that end alike but ran differently can be told
        // apart.
        matchrun::hash_fighters(hash, match);
        // Written out in pieces once it passes 65536 bytes, so a long log does not pile up in
        // memory; the order of the lines is kept, as the text is cleared after each write.
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    out += fmt::format("steps {}\n", steps);
    out += matchrun::result_text(match) + "\n";
    // Each counted tag has a name here, since the loop fills both maps together.
    out += counts("events", events, [&](std::uint8_t tag) { return event_names[tag]; }) + "\n";
    out += counts("cues", cues,
                  [](const std::pair<std::uint8_t, std::uint8_t> &k) {
                      return k.first == 26 ? fmt::format("26.{}", k.second) : fmt::format("{}", k.first);
                  }) +
           "\n";
    out += counts("effects", effects, [](std::uint8_t tag) { return fmt::format("{}", tag); }) + "\n";
    out += fmt::format("hash {}\n", zoomfray::character::trace::hex(hash.finish()));
    std::fputs(out.c_str(), stdout);
    return 0;
}
