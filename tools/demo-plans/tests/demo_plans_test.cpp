// demo-plans on the committed fighters and arenas: the default capture's plans, the fighters option,
// scripts with every clip kind, and the messages of the capture road.
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <testkit/command.hpp>
#include <testkit/paths.hpp>
#include <vector>

namespace {

using testkit::Outcome;

// Checks demo-plans from the outside: each test runs the built program with an argument string and
// compares its exit status and its output. Scripts are written to scratch files by write_script,
// whose quoted path goes straight into the arguments. Error messages are looked for in the same
// out text as the plans, although the program prints them to stderr. Many expectations are exact
// text with drawn fighters, levels and seeds, so a change to the drawing or to the committed
// fighters and arenas shows up here.
Outcome demo_plans(const std::string &args) {
    return testkit::run_command(std::string(DEMO_PLANS_PATH) + " " + args);
}

// The single quotes let the path pass through the shell as one word, so it must not contain one
// itself.
std::string write_script(const std::string &name, const std::string &text) {
    const auto path = testkit::scratch_dir("demo_plans_" + name) / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the program is run.
    std::ofstream(path, std::ios::binary) << text;
    return "'" + path.string() + "'";
}

TEST(DemoPlans, TheDefaultCapturePlaysThreeSeededMatches) {
    const Outcome run = demo_plans("");
    EXPECT_EQ(run.status, 0) << run.out;
    // The whole output is compared, so an extra line or another order fails too. Fighters and
    // levels match by position: in the last clip gearkin, the second, plays at normal and the
    // other three at hard.
    EXPECT_EQ(run.out,
              "clip=0 kind=versus index=0 arena=4-spire-tower fighters=gummet,hoodwren levels=hard,hard "
              "bot_seed=3627514485 seconds=20\n"
              "clip=1 kind=versus index=1 arena=5-gale-deck fighters=quillo,strider levels=normal,normal "
              "bot_seed=3629989694 seconds=20\n"
              "clip=2 kind=versus index=2 arena=6-planetoid fighters=zephrine,gearkin,quillo,dorianvale "
              "levels=hard,normal,hard,hard bot_seed=1305373563 seconds=20\n");
    // The same options print the same plans.
    EXPECT_EQ(demo_plans("").out, run.out);
}

TEST(DemoPlans, NamedFightersAndArenaHoldOnEveryClip) {
    // The mixed case is deliberate: GUMMET and Planetoid must come out as gummet and 6-planetoid,
    // with the fighters still in the order given.
    const Outcome run = demo_plans("--demo-fighters pip,GUMMET --demo-arena Planetoid --demo-matches 4 "
                                   "--demo-seconds 7.5 --demo-seed 9");
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    int count = 0;
    // count goes up after the body, so inside it is the zero-based clip number and afterwards the
    // number of lines.
    for (std::string line; std::getline(lines, line); ++count) {
        // The searched text stops at bot_seed=, which leaves the seed's value open.
        EXPECT_NE(line.find(fmt::format("clip={} kind=versus index={} arena=6-planetoid fighters=pip,gummet "
                                        "levels=hard,hard bot_seed=",
                                        count, count)),
                  std::string::npos)
            << line;
        EXPECT_TRUE(line.ends_with(" seconds=7.5")) << line;
    }
    // Without this check an output with no lines would pass, as the loop body would never run.
    EXPECT_EQ(count, 4);
}

TEST(DemoPlans, AScriptGivesALinePerClipOfEachKind) {
    // The clips leave out different settings on purpose, so that the defaults of each kind show in
    // the output: the card has no seconds, the first showcase has neither seconds nor hud, and the
    // second has no fighter.
    const std::string script = write_script("kinds.txt", "clip card\n"
                                                         "title Zoomfray\n"
                                                         "clip showcase\n"
                                                         "stage spire tower\n"
                                                         "fighter Wisp\n"
                                                         "do wait 1\n"
                                                         "clip showcase\n"
                                                         "stage rolling hills\n"
                                                         "seconds 12\n"
                                                         "hud on\n"
                                                         "do wait 1\n"
                                                         "clip versus\n"
                                                         "seed 5\n"
                                                         "level first steps\n"
                                                         "clip versus\n"
                                                         "fighters blitz, pip\n"
                                                         "cpu easy\n"
                                                         "seconds 3\n");
    const Outcome run = demo_plans("--capture-script " + script);
    ASSERT_EQ(run.status, 0) << run.out;
    // Without seconds, the card and the first versus clip get 20 but the showcase gets 300. The
    // versus clip with its own seed has index 0 although it is clip 3, while the one without a
    // seed has its position, 4. A single cpu line sets the level of both fighters.
    EXPECT_EQ(run.out,
              "clip=0 kind=card index=0 seconds=20\n"
              "clip=1 kind=showcase stage=4-spire-tower fighter=wisp seconds=300 hud=off\n"
              "clip=2 kind=showcase stage=1-1-rolling-hills fighter=gummet seconds=12 hud=on\n"
              "clip=3 kind=versus index=0 arena=0-1-first-steps fighters=bulwark,wisp levels=hard,hard "
              "bot_seed=2985527688 seconds=20\n"
              "clip=4 kind=versus index=4 arena=2-twin-isles fighters=blitz,pip levels=easy,easy "
              "bot_seed=1988458701 seconds=3\n");
}

TEST(DemoPlans, FailuresAreTheCaptureRoadsMessages) {
    const std::string bad = write_script("bad.txt", "clip versus\n"
                                                    "fighters pip, wisp\n"
                                                    "clip versus\n"
                                                    "flee gummet\n"
                                                    "fighters pip, wisp\n");
    struct Case {
        std::string args;
        std::string out;
    };
    // Kept without quotes because the error message shows the bare path; the case adds them for
    // the shell.
    const std::string missing = (testkit::scratch_dir("demo_plans_missing") / "missing.txt").string();
    // The letter e occurs in all six arena names, so a fragment must not select one, and "!!!" has
    // no letter or digit to match at all. The bad script's path loses its first and last
    // character, the quotes, before it is compared with the message.
    const Case cases[] = {
        {"--demo-arena e", "Error: unknown arena \"e\"; valid arenas: meadow-stage, twin-isles, ruin-layers, "
                           "spire-tower, gale-deck, planetoid\n"},
        {"--demo-arena '!!!'",
         "Error: unknown arena \"!!!\"; valid arenas: meadow-stage, twin-isles, ruin-layers, "
         "spire-tower, gale-deck, planetoid\n"},
        {"--demo-fighters pip,nobody",
         "Error: unknown fighter \"nobody\"; valid fighters: gummet, darkelf, quillo, "
         "numbrix, sylvane, zephrine, dorianvale, hoodwren, blitz, bulwark, strider, "
         "wisp, pip, gearkin\n"},
        {"--capture-script " + bad, "Error: " + bad.substr(1, bad.size() - 2) +
                                        ": clip at line 3: \"gummet\" is not one of the clip's fighters\n"},
        {"--capture-script '" + missing + "'",
         "Error: reading " + missing + " failed: No such file or directory\n"},
        {"--demo-seed x", "Error: --demo-seed: expected a whole number, got \"x\"\n"},
        {"--capture-demo out", "Error: --capture-demo is not taken here: demo-plans reads the other capture "
                               "options\n"},
    };
    for (const Case &c : cases) {
        const Outcome run = demo_plans(c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        // EXPECT lets the remaining cases run after a failure, and the printed arguments tell
        // which case it was.
        EXPECT_EQ(run.out, c.out) << c.args;
    }
}

TEST(DemoPlans, PlayPrintsEachClipsRecordAndItsSounds) {
    // 2 s at 30 frames per second make 60 frames per clip, which is why the second record below
    // starts at frame 60.
    const Outcome run = demo_plans("--play --demo-seconds 2 --demo-matches 2 --demo-fps 30");
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Must stop the test on failure, because the lines below index got. Two clips with two lines
    // each put the records at 0 and 2 and the sounds at 1 and 3.
    ASSERT_EQ(got.size(), 4u) << run.out;
    // The bots' seeds are those of the first two clips of the default capture: shorter clips and
    // fewer matches do not change the draw.
    EXPECT_EQ(got[0], "clip 0: clip=0 first_frame=0 frames=60 seed=1 bot_seed=3627514485 arena=4-spire-tower "
                      "fighters=gummet,hoodwren levels=hard,hard result=unfinished");
    EXPECT_EQ(got[2], "clip 1: clip=1 first_frame=60 frames=60 seed=1 bot_seed=3629989694 arena=5-gale-deck "
                      "fighters=quillo,strider levels=normal,normal result=unfinished");
    // The digest's value is left open, but the count may not start with 0, so a clip without any
    // sound fails.
    const std::regex sounds("sounds=[1-9][0-9]* fnv1a64=[0-9a-f]{16}");
    EXPECT_TRUE(std::regex_match(got[1], sounds)) << got[1];
    EXPECT_TRUE(std::regex_match(got[3], sounds)) << got[3];
    // Nothing reads a clock: a second run prints the same.
    EXPECT_EQ(demo_plans("--play --demo-seconds 2 --demo-matches 2 --demo-fps 30").out, run.out);
}

TEST(DemoPlans, PlayACardAndRefuseWhatIsNotAvailableYet) {
    // 1.5 s at 30 frames per second give the 45 frames expected below.
    const std::string card = write_script("card.txt", "clip card\ntitle Hi\nseconds 1.5\n");
    const Outcome run = demo_plans("--play --demo-fps 30 --capture-script " + card);
    EXPECT_EQ(run.status, 0) << run.out;
    // No sounds: FNV-1a 64 of nothing is its offset basis.
    EXPECT_EQ(run.out,
              "clip 0: clip=0 first_frame=0 frames=45 seed=1 bot_seed=0 arena=card fighters= levels= "
              "result=card\nsounds=0 fnv1a64=cbf29ce484222325\n");

    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"clip showcase\nstage spire tower\nfighter Wisp\ndo wait until apex timeout 0.5\ndo record\n",
         "Error: showcase clip 1: step at line 7 timed out after 0.5 seconds waiting for Apex\n"},
    };
    for (const Case &c : cases) {
        const std::string script = write_script("later.txt", "clip card\ntitle Hi\nseconds 1\n" + c.script);
        // No --demo-fps is given here, and the card of 1 s comes out at 60 frames.
        const Outcome refused = demo_plans("--play --capture-script " + script);
        EXPECT_EQ(refused.status, 1) << refused.out;
        // The clips before it were played and printed.
        EXPECT_TRUE(refused.out.starts_with("clip 0: clip=0 first_frame=0 frames=60 ")) << refused.out;
        // The program flushes the played clips to stdout before it reports the error, so the
        // message comes last in the combined text.
        EXPECT_TRUE(refused.out.ends_with(c.error)) << refused.out;
    }
}

} // namespace
