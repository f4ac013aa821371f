// monkey --seed S --steps N [--every K]: a seeded stream of random input played into the game's shell,
// with the checks of every step; see include/monkey/monkey.hpp.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <monkey/monkey.hpp>
#include <toolcli/toolcli.hpp>

namespace {

// Also serves as an error value: parse returns this text for a wrong command line, and main
// compares against it to pick the way of reporting.
constexpr std::string_view usage =
    "Usage: monkey --seed S --steps N [--every K]\n"
    "  plays N steps of random input from seed S into the game's shell, from the repository root\n"
    "  --seed S    the seed of the input stream, 0 to 2^64-1\n"
    "  --steps N   the steps to play, 1 to 10^9 (60 steps a second of game time)\n"
    "  --every K   draw the frame headless after every Kth step (default 300; 0 draws none)\n";

// Checked by --steps only; the number in the usage text is written out separately and has to be
// kept in step with it.
constexpr std::uint64_t max_steps = 1'000'000'000;

// Reads the words in pairs of option and value. A repeated option overwrites the earlier value,
// and --every keeps its default when absent.
std::expected<monkey::Options, std::string> parse(int argc, char **argv) {
    monkey::Options options;
    bool seeded = false;
    bool stepped = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Tested before the value is looked for, so an unknown last word is reported as unknown
        // and not as lacking a value. A word without leading dashes gets the usage text.
        if (word != "--seed" && word != "--steps" && word != "--every") {
            return std::unexpected(word.starts_with("--")
                                       ? fmt::format("unknown option '{}'", keepsake::printable(word))
                                       : std::string(usage));
        }
        if (i + 1 >= argc) {
            return std::unexpected(fmt::format("{} needs a value", word));
        }
        // Takes the next word whatever it looks like: in "--seed --steps 5" the seed's value is
        // "--steps", which then goes to the number check.
        const std::string_view value = argv[++i];
        const auto number = toolcli::whole<std::uint64_t>(value);
        if (word == "--seed") {
            if (!number) {
                return std::unexpected(fmt::format("--seed: expected a whole number from 0 to {}, got '{}'",
                                                   UINT64_MAX, keepsake::printable(value)));
            }
            options.seed = *number;
            seeded = true;
        } else if (word == "--steps") {
            if (!number || *number == 0 || *number > max_steps) {
                return std::unexpected(fmt::format("--steps: expected a whole number from 1 to {}, got '{}'",
                                                   max_steps, keepsake::printable(value)));
            }
            options.steps = *number;
            stepped = true;
        } else {
            // The limit of one million also keeps the cast to 32 bits below from cutting the
            // number.
            if (!number || *number > 1'000'000) {
                return std::unexpected(
                    fmt::format("--every: expected a whole number from 0 to 1000000, got '{}'",
                                keepsake::printable(value)));
            }
            options.every = static_cast<std::uint32_t>(*number);
        }
    }
    // Seed 0 is valid, so flags and not the values tell whether both required options were given.
    if (!seeded || !stepped) {
        return std::unexpected(std::string(usage));
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    // Answered before parsing, since a call for help has neither --seed nor --steps.
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse(argc, argv);
    if (!options) {
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    const auto status = monkey::run(*options, [](std::string_view text) {
        // Written by length because a string_view need not end in a zero byte, and flushed piece
        // by piece so failure lines already reported survive if the game later crashes the
        // process.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
    if (!status) {
        return toolcli::fail(keepsake::printable(status.error()));
    }
    // The run's own status: 1 when it played to the end but counted failures.
    return *status;
}
