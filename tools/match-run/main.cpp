// match-run ARENA FIGHTERS SCRIPT [--stocks N] [--time S] [--impact-ko]: a versus match on a world,
// its fighters driven by an input script, one line per match event, then the result and a hash of the
// fighters after every step.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <toolcli/toolcli.hpp>
#include <utility>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/character/trace.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/versus/battle/match.hpp>

#include "entrant.hpp"
#include "report.hpp"

namespace {

namespace battle = zoomfray::versus::battle;
namespace script = zoomfray::input::script;

constexpr std::string_view usage =
    "Usage: match-run ARENA FIGHTERS SCRIPT [--stocks N] [--time S] [--impact-ko]\n"
    "  FIGHTERS are 1 to 4 roster ids separated by commas; SCRIPT holds lines \"STEPS I:ACTIONS...\"\n"
    "  --stocks N   stocks per fighter, 0 to 255 (default 3; 0 counts as 1)\n"
    "  --time S     a time limit of S seconds of fight (default none)\n"
    "  --impact-ko  knock-outs by impacts on walls and ceilings\n";

struct Options {
    // Views into argv, which lasts as long as the program.
    std::vector<std::string_view> positional;
    // Three stocks and no time limit, until an option replaces them.
    battle::Rules rules{std::nullopt, battle::Mode::Stock{3}, false, false};
};

// Options may stand before, between or after the positional words. A repeated option overwrites
// the earlier value, and the first bad word ends the parsing with its message.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--impact-ko") {
            options.rules.impact_knockouts = true;
        } else if (word == "--stocks" || word == "--time") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            // The next word is taken as the value whatever it looks like: in "--stocks --time" the
            // value is "--time", which then fails as a number.
            const std::string_view value = argv[++i];
            if (word == "--stocks") {
                unsigned stocks = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), stocks);
                // The end check refuses trailing text: "3x" parses as 3 but stops at the x. The
                // limit of 255 must be checked before the cast below, which would turn 256 into 0.
                if (error != std::errc{} || end != value.data() + value.size() || stocks > 255) {
                    return std::unexpected(
                        fmt::format("--stocks: expected a whole number from 0 to 255, got '{}'",
                                    keepsake::printable(value)));
                }
                options.rules.mode = battle::Mode::Stock{static_cast<std::uint8_t>(stocks)};
            } else {
                float seconds = 0.0f;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
                // from_chars also reads "inf" and "nan" as floats, so a successful parse is not
                // enough and the value must be finite as well.
                if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds) ||
                    seconds < 0.0f) {
                    return std::unexpected(fmt::format("--time: expected seconds of 0 or more, got '{}'",
                                                       keepsake::printable(value)));
                }
                options.rules.time_limit = seconds;
            }
        } else if (word.starts_with("--")) {
            // Only two dashes mark an option; a word such as "-x" goes on to the positional words.
            return std::unexpected(fmt::format("unknown option '{}'", keepsake::printable(word)));
        } else {
            options.positional.push_back(word);
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    // Comes before the parsing, which would refuse a help option as unknown.
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        return toolcli::fail(options.error());
    }
    if (options->positional.size() != 3) {
        return toolcli::usage_error(usage);
    }
    auto world = toolcli::load_world(options->positional[0]);
    if (!world) {
        return toolcli::fail(world.error());
    }
    // The fighters are resolved before the script is read, because the form of the script depends
    // on how many there are.
    const auto ids = zoomfray::demo::scenario::parse_fighter_list(options->positional[1], 1);
    if (!ids) {
        return toolcli::fail(ids.error()); // quoted and escaped already
    }
    std::vector<const zoomfray::roster::CharacterDef *> defs;
    for (const std::string &id : *ids) {
        const auto *def = zoomfray::roster::find(id);
        if (def == nullptr) {
            return toolcli::fail(fmt::format("unknown fighter \"{}\"", keepsake::printable(id)));
        }
        defs.push_back(def);
    }
    const auto steps = script::read(std::string(options->positional[2]), script::Form::match(defs.size()));
    if (!steps) {
        return toolcli::fail(steps.error().message);
    }

    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // The index is both team and gamepad number, so each fighter is on a team of its own: two
        // fighters get teams 0 and 1.
        const auto team = static_cast<std::uint8_t>(i);
        auto made = matchrun::entrant(*defs[i], team, zoomfray::versus::device::Device::gamepad(team));
        if (!made) {
            return toolcli::fail(made.error());
        }
        entrants.push_back(std::move(*made));
    }
    // The world and the entrants are moved into the match and must not be used after this line.
    battle::Match match(std::move(*world), options->rules, std::move(entrants));

    const float dt = script::step_seconds();
    pictor::text::hash::Fnv1a hash;
    script::Player player(*steps);
    std::vector<zoomfray::input::Input> inputs;
    std::vector<zoomfray::versus::device::PlayerInput> masks;
    std::string out;
    // The script alone decides the length of the run. An End event is printed but does not leave
    // the loop, so steps after it still go into the hash.
    while (player.next(inputs)) {
        // The vector is reused between steps; without the clear, the masks of earlier steps would
        // pile up in front of the new ones.
        masks.clear();
        for (const auto &input : inputs) {
            masks.push_back(zoomfray::versus::device::PlayerInput::from_input(input));
        }
        // The same step length each time, not measured time, so that a script can be replayed with
        // the same result.
        match.step(masks, dt);
        for (const auto &event : match.events) {
            out += fmt::format("step {} {}\n", player.step(), matchrun::event_text(event));
        }
        // Hashing after each step, and not just at the end, lets two runs that part on the way and
        // finish alike still give different hashes.
        matchrun::hash_fighters(hash, match);
        // The shift binds tighter than the comparison, so the limit is 65536 characters. Output is
        // gathered and written in large pieces, and the buffer can pass the limit by the events of
        // one step.
        if (out.size() > 1 << 16) {
            std::fputs(out.c_str(), stdout);
            out.clear();
        }
    }
    // Follows whatever is left in the buffer, so the result and the hash come after the last event
    // line.
    out += matchrun::result_text(match) + "\n";
    out += fmt::format("hash {}\n", zoomfray::character::trace::hex(hash.finish()));
    std::fputs(out.c_str(), stdout);
    return 0;
}
