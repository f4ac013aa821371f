// cpu-soak ARENA... [--matches N] [--seed S] [--fighters K] [--levels L,...] [--list]: many seeded
// matches of CPU players only on each arena, played on worker threads, summed up one line per arena.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <optional>
#include <sched.h>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <toolcli/toolcli.hpp>
#include <vector>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/roster/roster.hpp>

#include "cpu.hpp"
#include "entrant.hpp"
#include "report.hpp"

namespace {

namespace battle = zoomfray::versus::battle;
using zoomfray::versus::device::Level;

// Measures how CPU players behave on each arena by playing many seeded matches and totalling their
// hits and knock-outs. main loads the worlds and the roster first, then has plan_of draw every
// match, so the worker threads start with complete inputs that they only read. Each worker takes
// an arena and plan pair from an atomic counter, runs play on it and stores the Outcome in a slot
// of its own. The report is built after the workers have joined, in command-line order, so the
// order of the lines does not depend on thread timing.
constexpr std::string_view usage =
    "Usage: cpu-soak ARENA... [--matches N] [--seed S] [--fighters K] [--levels L,...] [--list]\n"
    "  plays N matches of CPU players per arena (three stocks, at most 11000 steps each) and prints\n"
    "  arena=KEY matches=N finished=F median_seconds=M hits_per_minute=H attack_kos=A self_kos=D\n"
    "  --matches N  matches per arena (default 20)\n"
    "  --seed S     draws the fighters, their levels and the bots' seed of every match (default 0);\n"
    "               match J is drawn alike on every arena\n"
    "  --fighters K fighters per match, 2 to 4 (default: drawn from 2 to 4)\n"
    "  --levels L   the levels drawn from: easy, normal, hard separated by commas (default all three)\n"
    "  --list       also one line per match, to replay it with cpu-match ARENA FIGHTERS --seed B\n"
    "  A knock-out of a fighter hit within the 5 s before it is an attack knock-out, any other a self\n"
    "  knock-out; seconds and minutes are steps of 1/60 s from the first step to the last.\n";

// At 60 steps per second this is a little over 183 s. A match still running after this many steps
// counts as unfinished, yet its steps and hits stay in the totals.
constexpr std::uint64_t cap = 11000;
constexpr std::uint64_t hit_memory = 300; // 5 s of steps
constexpr double steps_per_second = 60.0;

// The arenas are views into argv, which outlives the options. An empty fighters means that each
// match draws its own count.
struct Options {
    std::vector<std::string_view> arenas;
    std::uint64_t matches = 20;
    std::uint32_t seed = 0;
    std::optional<std::size_t> fighters;
    std::vector<Level> levels{Level::Easy, Level::Normal, Level::Hard};
    bool list = false;
};

using toolcli::whole;

// Keeps the first mention of each level, so "hard,easy,hard" gives hard, easy and a repeat adds no
// weight to the draw. A successful result has at least one level, which plan_of needs because it
// draws an index modulo the list's size.
std::expected<std::vector<Level>, std::string> parse_levels(std::string_view text) {
    std::vector<Level> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For "easy,hard" the first item is the 4 characters before the comma; the second search
        // finds no comma, and npos as the length takes the rest. After a trailing comma, start
        // equals the text's size, which substr allows, and the item is empty.
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const auto level = zoomfray::demo::scenario::parse_level(item);
        if (!level) {
            return std::unexpected(fmt::format("--levels: {}", keepsake::printable(level.error())));
        }
        if (std::ranges::find(out, *level) == out.end()) {
            out.push_back(*level);
        }
        if (comma == std::string_view::npos) {
            return out;
        }
        start = comma + 1;
    }
}

// Reads the words from left to right, so the last use of an option wins. With no arena at all the
// usage text itself is the error, which main recognises by comparing it.
std::expected<Options, std::string> parse_options(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--list") {
            options.list = true;
        } else if (word == "--matches" || word == "--seed" || word == "--fighters" || word == "--levels") {
            if (i + 1 >= argc) {
                return std::unexpected(fmt::format("{} needs a value", word));
            }
            // The next word is the value whatever it looks like, so a --list right after --seed is
            // not read as a flag.
            const std::string_view value = argv[++i];
            const std::string shown = keepsake::printable(value);
            if (word == "--matches") {
                const auto n = whole<std::uint64_t>(value);
                if (!n || *n < 1 || *n > 1'000'000) {
                    return std::unexpected(
                        fmt::format("--matches: expected a whole number from 1 to 1000000, got '{}'", shown));
                }
                options.matches = *n;
            } else if (word == "--seed") {
                const auto seed = whole<std::uint32_t>(value);
                if (!seed) {
                    return std::unexpected(
                        fmt::format("--seed: expected a whole number from 0 to 4294967295, got '{}'", shown));
                }
                options.seed = *seed;
            } else if (word == "--fighters") {
                const auto k = whole<std::size_t>(value);
                if (!k || *k < 2 || *k > battle::max_fighters) {
                    return std::unexpected(fmt::format("--fighters: expected 2, 3 or 4, got '{}'", shown));
                }
                options.fighters = *k;
            } else {
                auto levels = parse_levels(value);
                if (!levels) {
                    return std::unexpected(levels.error());
                }
                options.levels = std::move(*levels);
            }
        } else if (word.starts_with("--")) {
            return std::unexpected(fmt::format("unknown option '{}'", keepsake::printable(word)));
        } else {
            // A word with a single leading dash also lands here as an arena path.
            options.arenas.push_back(word);
        }
    }
    if (options.arenas.empty()) {
        return std::unexpected(std::string(usage));
    }
    return options;
}

// splitmix64: the draws of one match from the seed and the match's number.
struct Draws {
    std::uint64_t state;
    // The state moves on by an odd constant, so it runs through all 2^64 values before repeating;
    // the shifts and multiplications then scramble a copy. The arithmetic relies on unsigned
    // wrap-around.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // n must not be zero. The remainder favours low values only minutely: with n = 3, the result 0
    // has one more of the 2^64 inputs than 1 or 2 has.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// One match's entrants: distinct roster fighters (indices into the loaded ones) with their levels.
struct Plan {
    // Parallel to levels: entry i of both describes entrant i.
    std::vector<std::size_t> fighters;
    std::vector<Level> levels;
    std::uint32_t bot_seed = 0;
};

// The order of the draws is part of the result: the count, then a fighter and a level per entrant,
// then the bots' seed. Moving, adding or dropping a draw changes the matches that a given seed
// yields. A fixed --fighters skips the first draw, so its plans differ from the drawn ones even
// where the count agrees. loaded must be at least 1.
Plan plan_of(const Options &options, std::uint64_t match, std::size_t loaded) {
    // The seed fills the upper 32 bits and the match number, below 1000000, fits in the lower
    // ones, so no two pairs of seed and match start from the same state.
    Draws draws{(std::uint64_t{options.seed} << 32) ^ match};
    Plan plan;
    const std::size_t count = options.fighters ? *options.fighters : 2 + draws.below(3);
    std::vector<std::size_t> pool(loaded);
    for (std::size_t i = 0; i < loaded; ++i) {
        pool[i] = i;
    }
    // A partial shuffle: slots before i hold fighters already taken, and the pick comes from i
    // onwards. With 5 loaded and i = 1, it is one of slots 1 to 4 and is swapped into slot 1, so
    // it cannot be drawn again.
    for (std::size_t i = 0; i < count; ++i) {
        // Fewer loaded fighters than entrants repeat them.
        const std::size_t pick = pool.size() > i ? i + draws.below(pool.size() - i) : draws.below(pool.size());
        if (pool.size() > i) {
            std::swap(pool[i], pool[pick]);
            plan.fighters.push_back(pool[i]);
        } else {
            plan.fighters.push_back(pool[pick]);
        }
        plan.levels.push_back(options.levels[draws.below(options.levels.size())]);
    }
    plan.bot_seed = static_cast<std::uint32_t>(draws.next() >> 32);
    return plan;
}

struct Outcome {
    std::uint64_t steps = 0;
    bool finished = false;
    std::string result;
    std::uint64_t hits = 0;
    std::uint64_t attack_kos = 0;
    std::uint64_t self_kos = 0;
};

struct Loaded {
    std::string id;
    zoomfray::character::Character character;
};

// Entrant i gets number i, and the events' fighter numbers are used as indices into last_hit on
// that footing. The world and the roster are shared between threads and are taken as const.
Outcome play(const zoomfray::world::World &world, const std::vector<Loaded> &roster, const Plan &plan) {
    matchrun::CpuEntrants entrants;
    for (std::size_t i = 0; i < plan.fighters.size(); ++i) {
        const Loaded &l = roster[plan.fighters[i]];
        entrants.emplace_back(battle::Entrant{l.id, static_cast<std::uint8_t>(i),
                                              zoomfray::versus::device::Device::computer(plan.levels[i])},
                              l.character);
    }
    matchrun::CpuMatch game(world, std::move(entrants), plan.bot_seed);
    Outcome out;
    // Empty until the fighter's first hit, so a knock-out before any hit is a self knock-out.
    std::vector<std::optional<std::uint64_t>> last_hit(plan.fighters.size());
    while (!out.finished && out.steps < cap) {
        out.finished = game.step();
        // Counted before the events are read, so events of the first step carry the number 1.
        ++out.steps;
        // The events are taken in list order: a hit listed before a knock-out in the same step
        // makes it an attack knock-out, with a distance of 0.
        for (const auto &event : game.match.events) {
            if (const auto *hit = event.get<battle::MatchEvent::Hit>()) {
                ++out.hits;
                if (hit->victim < last_hit.size()) {
                    last_hit[hit->victim] = out.steps;
                }
            } else if (const auto *ko = event.get<battle::MatchEvent::KnockOut>()) {
                // The bounds check and the test for a value must come before the dereference. The
                // limit is inclusive: after a hit at step 100, a knock-out at step 400 is an
                // attack knock-out and one at step 401 a self knock-out.
                const bool hit_before = ko->fighter < last_hit.size() && last_hit[ko->fighter] &&
                                        out.steps - *last_hit[ko->fighter] <= hit_memory;
                ++(hit_before ? out.attack_kos : out.self_kos);
            }
        }
    }
    out.result = matchrun::result_text(game.match);
    return out;
}

// The worker threads this process may run on.
unsigned worker_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask respects a process pinned to some of the CPUs: pinned to 2 of 16, it gets
    // 2 workers.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Takes a copy because it sorts. The list must not be empty, which --matches ensures by starting
// at 1. For 600, 1200, 1800 and 3000 steps the middle pair averages 1500, which is 25 s.
double median_seconds(std::vector<std::uint64_t> steps) {
    std::ranges::sort(steps);
    const std::size_t n = steps.size();
    const double mid = n % 2 == 1 ? static_cast<double>(steps[n / 2])
                                  : (static_cast<double>(steps[n / 2 - 1]) + static_cast<double>(steps[n / 2])) / 2.0;
    return mid / steps_per_second;
}

std::string level_name(Level level) {
    switch (level) {
    case Level::Easy:
        return "easy";
    case Level::Hard:
        return "hard";
    case Level::Normal:
    default:
        return "normal";
    }
}

} // namespace

int main(int argc, char **argv) {
    // Must come before parse_options, which would turn --help away as an unknown option.
    if (toolcli::answered_help(argc, argv, usage)) {
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        return options.error() == usage ? toolcli::usage_error(usage) : toolcli::fail(options.error());
    }
    // All arenas are loaded before any match starts, so a bad path fails at once and not after a
    // long run.
    std::vector<zoomfray::world::World> worlds;
    for (const std::string_view path : options->arenas) {
        auto world = toolcli::load_world(path);
        if (!world) {
            return toolcli::fail(world.error());
        }
        worlds.push_back(std::move(*world));
    }
    std::vector<Loaded> roster;
    for (const auto &def : zoomfray::roster::ROSTER) {
        // The number 0 and the Normal level are only fillers: the character alone is kept, and
        // play builds each entrant with its own number and level.
        auto made = matchrun::entrant(def, 0, zoomfray::versus::device::Device::computer(Level::Normal));
        if (!made) {
            return toolcli::fail(made.error());
        }
        roster.push_back({std::string(def.id), std::move(made->second)});
    }

    std::vector<Plan> plans;
    for (std::uint64_t j = 0; j < options->matches; ++j) {
        plans.push_back(plan_of(*options, j, roster.size()));
    }
    const std::size_t total = worlds.size() * plans.size();
    // Sized before the threads start, so the vector never reallocates under them, and each index
    // is written by one worker only; no lock is needed.
    std::vector<Outcome> outcomes(total);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands out each index once. A worker ends when it draws one at or
        // past total.
        for (std::size_t k = next++; k < total; k = next++) {
            // With 20 matches per arena, k = 27 is match 7 on the second arena. The report uses
            // the same layout when it reads the slots.
            outcomes[k] = play(worlds[k / plans.size()], roster, plans[k % plans.size()]);
        }
    };
    {
        // The jthreads join when this block ends, so the outcomes are complete before they are
        // read below.
        std::vector<std::jthread> workers;
        const unsigned n = std::min<std::size_t>(worker_count(), total);
        for (unsigned i = 0; i < n; ++i) {
            workers.emplace_back(work);
        }
    }

    std::string out;
    for (std::size_t a = 0; a < worlds.size(); ++a) {
        const std::string key = std::filesystem::path(options->arenas[a]).stem().string();
        std::uint64_t finished = 0, hits = 0, attack_kos = 0, self_kos = 0, steps = 0;
        std::vector<std::uint64_t> lengths;
        for (std::size_t j = 0; j < plans.size(); ++j) {
            const Outcome &o = outcomes[a * plans.size() + j];
            finished += o.finished ? 1 : 0;
            hits += o.hits;
            attack_kos += o.attack_kos;
            self_kos += o.self_kos;
            steps += o.steps;
            lengths.push_back(o.steps);
            if (options->list) {
                std::string fighters;
                for (std::size_t i = 0; i < plans[j].fighters.size(); ++i) {
                    fighters += fmt::format("{}{}:{}", i == 0 ? "" : ",", roster[plans[j].fighters[i]].id,
                                            level_name(plans[j].levels[i]));
                }
                out += fmt::format("match arena={} match={} seed={} fighters={} steps={} hits={} attack_kos={} "
                                   "self_kos={} {}\n",
                                   keepsake::printable(key), j, plans[j].bot_seed, fighters, o.steps, o.hits,
                                   o.attack_kos, o.self_kos, o.result);
            }
        }
        // The rate is taken over all steps together, so long matches weigh more than short ones:
        // 150 hits in 36000 steps, or 10 minutes, give 15.0.
        const double minutes = static_cast<double>(steps) / steps_per_second / 60.0;
        out += fmt::format("arena={} matches={} finished={} median_seconds={:.1f} hits_per_minute={:.1f} "
                           "attack_kos={} self_kos={}\n",
                           keepsake::printable(key), plans.size(), finished, median_seconds(lengths),
                           minutes > 0.0 ? static_cast<double>(hits) / minutes : 0.0, attack_kos, self_kos);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}
