// cpu-match on the default world and a committed arena: the printed counts agree with each other, the
// same arguments print the same, seeds differ, the cap stops, the cues a recording audio heard keep to
// the motion kinds and the limiter, and bad arguments get one line.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <vector>
#include <zoomfray/world/world_file.hpp>

namespace {

using testkit::Outcome;

// The output includes standard error, as the tests compare error lines with it.
Outcome cpu_match(const std::string &args) {
    return testkit::run_command(std::string(CPU_MATCH_PATH) + " " + args);
}

// Writes a world with default values to a scratch file and returns its path in single quotes,
// ready to be put in a command line.
std::string default_world() {
    const auto path = testkit::scratch_dir("cpu_match") / "default.world";
    EXPECT_TRUE(zoomfray::world::write_world_file(zoomfray::world::World{}, path).has_value());
    return "'" + path.string() + "'";
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "LABEL K=N K=N…" as a table; empty when the line is not there.
std::map<std::string, long> counts(const std::string &out, const std::string &label) {
    std::map<std::string, long> table;
    for (const std::string &line : lines_of(out)) {
        // A label with no counts is printed alone on its line, so the bare label matches too; the
        // space keeps a longer word with the same start from matching.
        if (!line.starts_with(label + " ") && line != label) {
            continue;
        }
        std::istringstream in(line.substr(label.size()));
        for (std::string item; in >> item;) {
            const auto eq = item.find('=');
            // "events Hit=3 End=1" gives Hit 3 and End 1: the text is split at blanks and then at
            // the first '='.
            table[item.substr(0, eq)] = std::stol(item.substr(eq + 1));
        }
    }
    return table;
}

TEST(CpuMatch, TheDefaultWorldsMatchCountsAgreeAndRepeat) {
    const std::string world = default_world();
    const Outcome run = cpu_match(world + " gummet:hard,pip:normal --seed 0");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto lines = lines_of(run.out);
    // The fewest lines of a successful run: bots, shot, steps, result, events, cues, effects and
    // hash.
    ASSERT_GE(lines.size(), 8u) << run.out;
    EXPECT_EQ(lines[0], "bots 1,3");
    EXPECT_EQ(lines[1], "shot center=0.000,-2.882 radius=263.529 roll=0.000");
    const auto events = counts(run.out, "events");
    const auto cues = counts(run.out, "cues");
    const auto effects = counts(run.out, "effects");
    EXPECT_EQ(cues.at("4"), 3);
    EXPECT_EQ(cues.at("5"), 1);
    ASSERT_TRUE(events.contains("Hit"));
    // Each Hit event brings one cue of kind 32 and one effect with tag 5, so the three counts must
    // be equal.
    EXPECT_EQ(cues.at("32"), events.at("Hit"));
    EXPECT_EQ(effects.at("5"), events.at("Hit"));
    long knockback = 0;
    for (const auto &[kind, n] : cues) {
        // Kind 26 is split by variant in the output, as in 26.0 and 26.1, so its parts are added
        // up before they are compared with the Impact events.
        if (kind.starts_with("26.")) {
            knockback += n;
        }
    }
    EXPECT_EQ(knockback, events.contains("Impact") ? events.at("Impact") : 0);
    // Counts are non-zero only.
    for (const auto &table : {events, cues, effects}) {
        for (const auto &[key, n] : table) {
            EXPECT_GT(n, 0) << key;
        }
    }
    // A decided match ends its run at the End event.
    if (events.contains("End")) {
        EXPECT_EQ(events.at("End"), 1);
    }

    EXPECT_EQ(cpu_match(world + " gummet:hard,pip:normal --seed 0").out, run.out);
    // Seed 0 and the level normal are the defaults, and a space separates fighters as well as a
    // comma, so this is the same match.
    EXPECT_EQ(cpu_match(world + " gummet:hard pip:normal").out, run.out);
    // Case and blanks around ids and levels make no difference.
    EXPECT_EQ(cpu_match(world + " ' Gummet:HARD , PIP '").out, run.out);
}

TEST(CpuMatch, SeedsGiveTheirOwnMatch) {
    const std::string world = default_world();
    const Outcome seven = cpu_match(world + " gummet:hard,pip:hard --seed 7");
    const Outcome eight = cpu_match(world + " gummet:hard,pip:hard --seed 8");
    ASSERT_EQ(seven.status, 0) << seven.out;
    // The last line is the hash. It covers the fighters after each step, so matches that ran
    // differently show up in this one line.
    const auto last = [](const std::string &out) { return lines_of(out).back(); };
    EXPECT_NE(last(seven.out), last(eight.out));
    // Seed 7 gives slots 0 and 1 one state.
    EXPECT_EQ(lines_of(seven.out)[0], "bots 1401181201,1401181201");
    // Pinned on this platform: the movement, the match rules and the bots together.
    EXPECT_EQ(last(seven.out), "hash b30ede80cad1b597");
}

TEST(CpuMatch, TheCapStopsAndTheLogListsEveryEvent) {
    const std::string world = default_world();
    const Outcome capped = cpu_match(world + " gummet,pip --cap 100 --log");
    ASSERT_EQ(capped.status, 0) << capped.out;
    // The line breaks around the text make sure that whole lines match, so 100 is not found inside
    // a longer number.
    EXPECT_NE(capped.out.find("\nsteps 100\nresult unfinished\n"), std::string::npos) << capped.out;
    long logged = 0;
    for (const std::string &line : lines_of(capped.out)) {
        // The space after "step" leaves out the closing "steps 100" line.
        logged += line.starts_with("step ") ? 1 : 0;
    }
    long counted = 0;
    for (const auto &[name, n] : counts(capped.out, "events")) {
        counted += n;
    }
    EXPECT_EQ(logged, counted);
    EXPECT_NE(capped.out.find("step 1 Countdown seconds=3\n"), std::string::npos);
    // One fighter: the match ends on its first fight frame.
    const Outcome alone = cpu_match(world + " gummet");
    EXPECT_NE(alone.out.find("\nsteps 182\nresult winner=0 ranking=0\n"), std::string::npos) << alone.out;
}

TEST(CpuMatch, FourBotsPlayACommittedArena) {
    const Outcome run = cpu_match(std::string("'") + ARENAS_DIR +
                                  "/1-meadow-stage.world' gummet:hard,pip:easy wisp dorianvale:normal "
                                  "--seed 3 --cap 4000");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(lines_of(run.out)[0].starts_with("bots ")) << run.out;
    // at throws when no attack happened, which fails the test as well.
    EXPECT_GE(counts(run.out, "events").at("Attack"), 1);
}

// "STEP SOURCE KIND VARIANT SCALE" lines of --cues.
struct CueLine {
    long step = 0;
    std::string source;
    int kind = 0;
    int variant = 0;
    float scale = 0.0f;
};

std::vector<CueLine> cue_lines(const std::string &out) {
    std::vector<CueLine> cues;
    for (const std::string &line : lines_of(out)) {
        // Cue lines are told from the others by their leading step number; the remaining output
        // starts with a word.
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            continue;
        }
        std::istringstream in(line);
        CueLine c;
        in >> c.step >> c.source >> c.kind >> c.variant >> c.scale;
        // All five fields must be read and nothing may follow them, so a changed format shows up
        // here and not as wrong numbers later.
        EXPECT_TRUE(in && in.peek() == EOF && (c.source == "motion" || c.source == "event")) << line;
        cues.push_back(c);
    }
    return cues;
}

TEST(CpuMatch, TheCuesARecordingAudioHeard) {
    const std::string args = std::string("'") + ARENAS_DIR +
                             "/1-meadow-stage.world' gummet:hard,pip:easy wisp dorianvale:normal --seed 3 "
                             "--cap 3000";
    const Outcome run = cpu_match(args + " --cues");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto cues = cue_lines(run.out);
    std::map<std::string, long> heard_events;
    std::set<int> motion_kinds;
    std::map<int, std::vector<std::pair<long, float>>> motion_by_kind;
    for (const CueLine &c : cues) {
        if (c.source == "event") {
            EXPECT_EQ(c.scale, 1.0f) << c.step;
            // Built like the keys of the printed cues line, with the variant for kind 26 alone, so
            // the two tables can be compared below.
            ++heard_events[c.kind == 26 ? "26." + std::to_string(c.variant) : std::to_string(c.kind)];
            continue;
        }
        EXPECT_GE(c.kind, 6) << c.step;
        EXPECT_LE(c.kind, 21) << c.step;
        if (c.kind == 6 || c.kind == 13) {
            EXPECT_LE(c.variant, 2) << c.step;
        }
        EXPECT_GE(c.scale, 0.1f) << c.step;
        // 0.7 is the gain main gives each listener, and no motion cue may be louder than that.
        EXPECT_LE(c.scale, 0.7f) << c.step;
        motion_kinds.insert(c.kind);
        motion_by_kind[c.kind].emplace_back(c.step, c.scale);
    }
    // Jumps and landings are heard; the limiter keeps one kind within 1.4 over any 4 steps.
    EXPECT_TRUE(motion_kinds.contains(6));
    EXPECT_TRUE(motion_kinds.contains(8));
    for (const auto &[kind, played] : motion_by_kind) {
        // Tries a window from each cue on, covering its own step and the three after it. Two cues
        // at 0.7 add up to 1.4 and just fit; a third in the same window would go over.
        for (std::size_t i = 0; i < played.size(); ++i) {
            float sum = 0.0f;
            for (std::size_t j = i; j < played.size() && played[j].first < played[i].first + 4; ++j) {
                sum += played[j].second;
            }
            // The margin allows for rounding in the float sum.
            EXPECT_LE(sum, 1.4f + 1e-5f) << "kind " << kind << " from step " << played[i].first;
        }
    }
    // Every feedback cue counted is heard once, at scale 1.
    EXPECT_EQ(heard_events, counts(run.out, "cues"));

    // The audio changes nothing in the match: without --cues the same lines less the cues.
    const Outcome quiet = cpu_match(args);
    std::string rest;
    for (const std::string &line : lines_of(run.out)) {
        // Drops the lines that cue_lines reads. What is left includes the hash, so the comparison
        // covers the fighters' whole course too.
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            rest += line + "\n";
        }
    }
    EXPECT_EQ(rest, quiet.out);
    EXPECT_TRUE(cue_lines(quiet.out).empty());
    EXPECT_EQ(cpu_match(args + " --cues").out, run.out);
}

TEST(CpuMatch, BadArgumentsGetOneLine) {
    const std::string world = default_world();
    struct Case {
        std::string args;
        std::string error;
    };
    // The whole output is compared, line break included, so nothing may be printed beside the
    // error. The -1 is refused because an unsigned number takes no sign, and the 2 + 3 ids from
    // two words exceed the limit of 4.
    const Case cases[] = {
        {world + " gummet,nobody", "Error: unknown fighter \"nobody\"\n"},
        {world + " gummet:wild", "Error: unknown CPU level \"wild\"; expected easy, normal or hard\n"},
        {world + " gummet,pip pip,pip,pip", "Error: expected 1 to 4 fighters, got 5\n"},
        {world + " gummet --seed -1",
         "Error: --seed: expected a whole number from 0 to 4294967295, got '-1'\n"},
        {world + " gummet --cap x", "Error: --cap: expected a whole number from 0 to 100000000, got 'x'\n"},
        {world + " gummet --seed", "Error: --seed needs a value\n"},
        {world + " gummet --fast", "Error: unknown option '--fast'\n"},
        {world + " gummet,,pip", "Error: expected fighter ids separated by commas, got \"gummet,,pip\"\n"},
    };
    for (const Case &k : cases) {
        const Outcome run = cpu_match(k.args);
        EXPECT_EQ(run.status, 1) << k.args;
        EXPECT_EQ(run.out, k.error) << k.args;
    }
    const Outcome missing = cpu_match("/no/such.world gummet");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.starts_with("Error: Loading /no/such.world failed: ")) << missing.out;
    // The loader's reason is not pinned; it just has to stay on one line.
    EXPECT_EQ(lines_of(missing.out).size(), 1u);
    // An arena without fighters is one positional word, one fewer than needed.
    const Outcome usage = cpu_match(world);
    EXPECT_EQ(usage.status, 1);
    EXPECT_TRUE(usage.out.starts_with("Usage: cpu-match")) << usage.out;
}

} // namespace
