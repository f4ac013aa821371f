/*
 * Checks the trailer script parser from whole scripts down to single values. Scripts go through
 * parse, which gives either a list of clips or one message, and the tests compare both field by
 * field or word for word. The value readers and apply are also called directly, where their
 * messages carry no line number. The worked example is read from the guide in the source tree, so
 * these tests need that file at run time. It serves twice, as a script that must parse and as raw
 * material for truncated input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace {

using namespace zoomfray::demo::scenario;
namespace showcase = zoomfray::demo::showcase;

// Every entry gets a line feed, the last one too, so an entry's place in the list, counted from 1,
// is its line number in the messages. Scripts without a final feed are written out as plain
// strings instead.
std::string lines(std::initializer_list<std::string_view> list) {
    std::string text;
    for (const auto line : list) {
        text.append(line).append("\n");
    }
    return text;
}

// Messages are compared whole, so this text has to match the parser's letter for letter, including
// the order of the keys. Both parse and apply are held to it.
const std::string unknown_key_tail = "; expected arena, fighters, cpu, seconds, seed, camera, hud, split, "
                                     "flee, boost, level, frame, gap, intro, "
                                     "caption, caption-at, caption-for, title, subtitle, stage, fighter, "
                                     "start, do, tail, zoom, fade-in or fade-out";

// A message has one of two openings. "line N" marks a fault visible on that line alone; "clip at
// line N" marks one that shows when the clip is complete, and N is then the clip's opening line.
TEST(TrailerScript, RefusesWithTheLineAndMessage) {
    struct Case {
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "the script has no clip lines"},
        {lines({"# only a comment", "", "   ", "\t# indented comment"}), "the script has no clip lines"},
        {lines({"", "seed 4", "clip versus"}), "line 2: \"seed\" comes before the first clip line"},
        {lines({"clip Versus"}), "line 1: unknown clip kind \"Versus\"; expected versus, card or showcase"},
        {lines({"clip"}), "line 1: unknown clip kind \"\"; expected versus, card or showcase"},
        {lines({"clip versus", "clip  match  day"}),
         "line 2: unknown clip kind \"match  day\"; expected versus, card or showcase"},
        {lines({"clip versus", "title Hello"}), "line 2: \"title\" does not apply to a versus clip"},
        {lines({"clip card", "title"}), "line 2: \"title\" needs a value"},
        {lines({"clip card", "title   "}), "line 2: \"title\" needs a value"},
        {lines({"clip card", "title T", "arena x"}), "line 3: \"arena\" does not apply to a card clip"},
        {lines({"clip showcase", "split off"}), "line 2: \"split\" does not apply to a showcase clip"},
        {lines({"clip card", "title T", "camera sideways"}),
         "line 3: camera: expected follow or cinematic, got \"sideways\""},
        {lines({"clip versus", "tiitle x"}), "line 2: tiitle: unknown key \"tiitle\"" + unknown_key_tail},
        {lines({"clip card", "tiitle x"}), "line 2: tiitle: unknown key \"tiitle\"" + unknown_key_tail},
        {lines({"clip versus", "ti\x1btle x"}),
         "line 2: ti\\u{1b}tle: unknown key \"ti\\u{1b}tle\"" + unknown_key_tail},
        {lines({"clip versus", "Seconds 3"}), "line 2: Seconds: unknown key \"Seconds\"" + unknown_key_tail},
        {lines({"clip versus", "seconds 0.5"}), "line 2: seconds: expected 1 to 600 seconds, got \"0.5\""},
        {lines({"clip versus", "seconds 600.1"}),
         "line 2: seconds: expected 1 to 600 seconds, got \"600.1\""},
        {lines({"clip versus", "seconds nan"}), "line 2: seconds: expected 1 to 600 seconds, got \"nan\""},
        {lines({"clip versus", "seconds 3 s"}), "line 2: seconds: expected 1 to 600 seconds, got \"3 s\""},
        {lines({"clip versus", "fade-in 10.5"}), "line 2: fade-in: expected 0 to 10 seconds, got \"10.5\""},
        {lines({"clip versus", "fade-out -1"}), "line 2: fade-out: expected 0 to 10 seconds, got \"-1\""},
        {lines({"clip versus", "gap 2001"}), "line 2: gap: expected 0 to 2000 world units, got \"2001\""},
        {lines({"clip versus", "frame 0"}),
         "line 2: frame: expected 0.05 to 1 of the screen height, or all, got \"0\""},
        {lines({"clip versus", "frame All"}),
         "line 2: frame: expected 0.05 to 1 of the screen height, or all, got \"All\""},
        {lines({"clip versus", "skip 301"}), "line 2: skip: expected 0 to 300 seconds, got \"301\""},
        {lines({"clip versus", "caption-at 601"}),
         "line 2: caption-at: expected 0 to 600 seconds, got \"601\""},
        {lines({"clip versus", "caption-for 0"}),
         "line 2: caption-for: expected 0.1 to 600 seconds, got \"0\""},
        {lines({"clip showcase", "tail 61"}), "line 2: tail: expected 0 to 60 seconds, got \"61\""},
        {lines({"clip showcase", "zoom 0.4"}), "line 2: zoom: expected 0.5 to 4 times, got \"0.4\""},
        {lines({"clip versus", "seed -1"}), "line 2: seed: expected a number, got \"-1\""},
        {lines({"clip versus", "seed 4294967296"}), "line 2: seed: expected a number, got \"4294967296\""},
        {lines({"clip versus", "hud maybe"}), "line 2: hud: expected on or off, got \"maybe\""},
        {lines({"clip versus", "split on"}), "line 2: split: expected auto or off, got \"on\""},
        {lines({"clip versus", "intro On"}), "line 2: intro: expected on or off, got \"On\""},
        {lines({"clip versus", "camera Follow"}),
         "line 2: camera: expected follow or cinematic, got \"Follow\""},
        {lines({"clip versus", "fighters a"}), "line 2: fighters: expected 2 to 4 fighters, got 1"},
        {lines({"clip versus", "fighters a,,b"}),
         "line 2: fighters: expected fighter ids separated by commas, got \"a,,b\""},
        {lines({"clip versus", "cpu hard,, easy"}),
         "line 2: cpu: unknown CPU level \"\"; expected easy, normal or hard"},
        {lines({"clip versus", "cpu hard, Expert "}),
         "line 2: cpu: unknown CPU level \"Expert\"; expected easy, normal or hard"},
        {lines({"clip showcase", "start 1"}),
         "line 2: start: expected x y or x y layer in world coordinates"},
        {lines({"clip showcase", "start 1 2 3 4"}),
         "line 2: start: expected x y or x y layer in world coordinates"},
        // The layer is read before x and y.
        {lines({"clip showcase", "start x y top"}), "line 2: start: expected a number, got \"top\""},
        {lines({"clip showcase", "start 1 2 256"}), "line 2: start: expected a number, got \"256\""},
        {lines({"clip showcase", "start 1000001 0"}),
         "line 2: start: expected -1000000 to 1000000 world units, got \"1000001\""},
        {lines({"clip showcase", "start 0 nan"}),
         "line 2: start: expected -1000000 to 1000000 world units, got \"nan\""},
        {lines({"clip versus", "seconds 3", "seconds 4"}),
         "line 3: \"seconds\" is given twice in the clip at line 1"},
        {lines({"clip showcase", "do tap jump", "", "caption a", "do tap jump", "caption b"}),
         "line 6: \"caption\" is given twice in the clip at line 1"},
        // Checked before the value: a repeated key is reported as repeated whatever its value.
        {lines({"clip versus", "hud on", "hud maybe"}),
         "line 3: \"hud\" is given twice in the clip at line 1"},
        {lines({"clip versus", "do tap jump"}), "line 2: \"do\" does not apply to a versus clip"},
        {lines({"clip card", "title T", "do tap jump"}), "line 3: \"do\" does not apply to a card clip"},
        {lines({"clip showcase", "do"}), "line 2: \"do\" needs a value"},
        {lines({"clip showcase", "do wait until"}), "line 2: do: wait until needs a condition"},
        {lines({"clip showcase", "do tap jump", "do wait until speed => 300"}),
         "line 3: do: expected >= or <=, got Some(\"=>\")"},
        {lines({"clip versus", "cpu hard,easy", "fighters a,b,c", "clip card", "title T"}),
         "clip at line 1: 2 CPU levels for 3 fighters; give one level or one per fighter"},
        {lines({"clip versus", "cpu hard,easy", "fighters a,b,c"}),
         "clip at line 1: 2 CPU levels for 3 fighters; give one level or one per fighter"},
        {lines({"clip versus", "cpu hard,easy"}), "clip at line 1: several CPU levels need a fighters line"},
        {lines({"clip versus", "clip card", "subtitle s"}), "clip at line 2: a card clip needs a title line"},
        {lines({"clip versus", "caption-at 3"}),
         "clip at line 1: caption-at and caption-for need a caption line"},
        {lines({"clip showcase", "caption-for 3", "do tap jump"}),
         "clip at line 1: caption-at and caption-for need a caption line"},
        {lines({"clip versus", "", "clip showcase", "fighter a"}),
         "clip at line 3: a showcase clip needs at least one do line"},
        // The open clip is checked before the next clip line's kind.
        {lines({"clip card", "clip bogus"}), "clip at line 1: a card clip needs a title line"},
        // Carriage returns before line feeds are dropped; a last line without a feed counts.
        {"clip versus\r\nseconds 3\r\nseconds 3", "line 3: \"seconds\" is given twice in the clip at line 1"},
    };
    for (const Case &c : cases) {
        const auto parsed = parse(c.script);
        // Reading the error needs a failed parse, so a script that is wrongly accepted ends the
        // test here and is printed.
        ASSERT_FALSE(parsed.has_value()) << c.script;
        EXPECT_EQ(parsed.error(), c.message) << c.script;
    }
}

// Many values sit exactly on a limit, such as seconds 600, fade-in 10, gap 0, skip 300 and
// caption-for 0.1, which shows that the ranges include their ends. The refusals above lie just
// outside several of the same ranges.
TEST(TrailerScript, ReadsEveryKey) {
    const auto parsed = parse(lines({
        "clip versus",
        "seconds 600",
        "fade-in 10",
        "fade-out 0",
        "arena  Storm  Spires # not a comment",
        "level rolling_meadows",
        "fighters  Gummet , QUILLO,hoodwren",
        "cpu Hard, normal ,EASY",
        "seed +7",
        "camera cinematic",
        "hud off",
        "split off",
        "intro off",
        "flee , Gummet,, quillo ,",
        "chase hoodwren",
        "charge ,",
        "boost  QUILLO ",
        "gap 0",
        "frame all",
        "skip 300",
        "caption Look \"out\"",
        "caption-at 0",
        "caption-for 0.1",
        "clip card",
        "title  Zoomfray  ",
        "subtitle a fighter",
        "seconds 1",
        "   clip showcase",
        "stage tutorial",
        "fighter  Zephrine",
        "start 1e6 -1000000",
        "tail 60",
        "zoom 4",
        "hud on",
        "seed 0",
        "caption c",
        "do hold right",
        "# a comment between steps",
        "do tap jump",
        "do\twait 0.5",
        "clip versus",
        "frame 0.05",
        "cpu normal",
        "clip showcase",
        "start 5 6 255",
        "do record",
    }));
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    ASSERT_EQ(parsed->clips.size(), 5u);

    const ClipSpec &v = parsed->clips[0];
    EXPECT_EQ(v.kind, ClipKind::Versus);
    EXPECT_EQ(v.line, 1u);
    EXPECT_EQ(v.seconds, 600.0f);
    EXPECT_EQ(v.fade_in, 10.0f);
    EXPECT_EQ(v.fade_out, 0.0f);
    // Outer spaces are trimmed, but the case, the double space inside and the # are kept: a #
    // starts a comment only at the beginning of a line, after any indentation.
    EXPECT_EQ(v.arena, "Storm  Spires # not a comment");
    EXPECT_EQ(v.level, "rolling_meadows");
    // Ids are trimmed and lowered to small letters, unlike the arena name.
    EXPECT_EQ(v.fighters, (std::vector<std::string>{"gummet", "quillo", "hoodwren"}));
    // Level names match in any case. Three levels for three fighters also satisfies the count
    // rule; two would be refused.
    EXPECT_EQ(v.cpu, (std::vector<Level>{Level::Hard, Level::Normal, Level::Easy}));
    EXPECT_EQ(v.seed, 7u);
    EXPECT_EQ(v.camera, CameraMode::Cinematic);
    EXPECT_EQ(v.hud, Hud::Off);
    EXPECT_EQ(v.split, Split::Off);
    EXPECT_EQ(v.intro, Intro::Off);
    // Empty entries are dropped here, while the same double comma in a fighters line is an error.
    EXPECT_EQ(v.flee, (std::vector<std::string>{"gummet", "quillo"}));
    EXPECT_EQ(v.chase, (std::vector<std::string>{"hoodwren"}));
    // A lone comma is a value, so the key is accepted and yields an empty list.
    EXPECT_TRUE(v.charge.empty());
    EXPECT_EQ(v.boost, "quillo");
    EXPECT_EQ(v.gap, 0.0f);
    EXPECT_EQ(v.frame, (Framing{Framing::Kind::All, 0.0f}));
    EXPECT_EQ(v.skip, 300.0f);
    // Quotes have no meaning to the parser and stay in the text.
    EXPECT_EQ(v.caption, "Look \"out\"");
    EXPECT_EQ(v.caption_at, 0.0f);
    EXPECT_EQ(v.caption_for, 0.1f);

    const ClipSpec &c = parsed->clips[1];
    EXPECT_EQ(c.kind, ClipKind::Card);
    EXPECT_EQ(c.line, 24u);
    EXPECT_EQ(c.title, "Zoomfray");
    EXPECT_EQ(c.subtitle, "a fighter");
    EXPECT_EQ(c.seconds, 1.0f);
    // The card gives no hud line, and the field tests false. The three checks after it pin the
    // defaults of keys that do not apply to a card at all.
    EXPECT_FALSE(c.hud);
    EXPECT_EQ(c.camera, CameraMode::Follow);
    EXPECT_EQ(c.split, Split::Auto);
    EXPECT_EQ(c.intro, Intro::On);

    const ClipSpec &s = parsed->clips[2];
    EXPECT_EQ(s.kind, ClipKind::Showcase);
    // The clip line is indented in the script, which does not stop it from opening a clip.
    EXPECT_EQ(s.line, 28u);
    EXPECT_EQ(s.stage, "tutorial");
    EXPECT_EQ(s.fighter, "zephrine");
    // Exponents are accepted and the limit of 1000000 is included on both sides. With no third
    // number the layer is 0.
    EXPECT_EQ(s.start, (StartPoint{1e6f, -1e6f, 0}));
    EXPECT_EQ(s.tail, 60.0f);
    EXPECT_EQ(s.zoom, 4.0f);
    EXPECT_EQ(s.hud, Hud::On);
    EXPECT_EQ(s.seed, 0u);
    EXPECT_EQ(s.caption, "c");
    // The checks below index three steps, so a shorter list has to stop the test.
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0], (showcase::Line{showcase::Hold{showcase::Held{.right = true}}, 37}));
    // The earlier hold of right is not merged into the tap: its Held is empty, because a step is
    // stored as written.
    EXPECT_EQ(s.steps[1], (showcase::Line{showcase::Press{showcase::Held{}, showcase::Tap::Jump}, 39}));
    EXPECT_EQ(s.steps[2], (showcase::Line{showcase::Wait{0.5f}, 40}));

    EXPECT_EQ(parsed->clips[3].frame, (Framing{Framing::Kind::Fraction, 0.05f}));
    // One level is fine without a fighters line; several would be refused for want of one.
    EXPECT_EQ(parsed->clips[3].cpu, std::vector<Level>{Level::Normal});
    // 255 is the highest layer that can be written; 256 is refused as not being a number.
    EXPECT_EQ(parsed->clips[4].start, (StartPoint{5.0f, 6.0f, 255}));
    // A single do line of any kind meets a showcase clip's minimum.
    EXPECT_EQ(parsed->clips[4].steps.size(), 1u);
}

TEST(TrailerScript, DefaultsAndKeysAcrossClips) {
    // The same key in two clips is fine; a clip with nothing but its line keeps every default.
    const auto parsed = parse("clip versus\nseconds 3\nclip versus\nseconds 4\nclip versus");
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    ASSERT_EQ(parsed->clips.size(), 3u);
    EXPECT_EQ(parsed->clips[0].seconds, 3.0f);
    EXPECT_EQ(parsed->clips[1].seconds, 4.0f);
    // Comparing with a fresh ClipSpec covers the defaults without listing them, so a new default
    // needs no change here. Kind and line are the two fields the clip line itself sets.
    ClipSpec expected;
    expected.kind = ClipKind::Versus;
    // The third clip line is the script's fifth line, and it counts although no line feed ends it.
    expected.line = 5;
    EXPECT_EQ(parsed->clips[2], expected);
}

TEST(TrailerScript, HoldsAtMost256Clips) {
    std::string script;
    for (int i = 0; i < 256; ++i) {
        script += "clip versus\n";
    }
    const auto full = parse(script);
    ASSERT_TRUE(full.has_value()) << full.error();
    EXPECT_EQ(full->clips.size(), 256u);
    EXPECT_EQ(full->clips.back().line, 256u);
    // The added card has no title either, but the limit is reported, at the line of the clip that
    // goes over it.
    EXPECT_EQ(parse(script + "clip card\n").error(), "line 257: more than 256 clips");
}

TEST(TrailerScript, ValueReaders) {
    // Leading, doubled and trailing commas leave no empty ids behind. A list of nothing but commas
    // is an empty list, not a failure.
    EXPECT_EQ(parse_ids(" ,A,, b ,"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(parse_ids(" , ,").empty());
    EXPECT_EQ(parse_level("NoRmAl"), Level::Normal);
    EXPECT_EQ(parse_levels("easy"), std::vector<Level>{Level::Easy});
    // Infinity gets the ordinary range message, with the limits printed as short numbers: 0 and 1,
    // not 0.0 and 1.0.
    EXPECT_EQ(parse_in("inf", 0.0f, 1.0f, "u").error(), "expected 0 to 1 u, got \"inf\"");
    EXPECT_EQ(parse_in("1e2", 0.0f, 100.0f, "u"), 100.0f);
    EXPECT_EQ(parse_in(".5", 0.0f, 1.0f, "u"), 0.5f);
    EXPECT_EQ(parse_in("1.", 0.0f, 1.0f, "u"), 1.0f);
    // The range is a billion either way, so these are refused for their form and not for their
    // size. Hexadecimal, a decimal comma, a doubled sign and an exponent without digits are among
    // them.
    for (const char *bad : {"", ".", "e1", "1e", "+-1", "0x1", "1,5", "one", "nan(1)", "infinit"}) {
        EXPECT_FALSE(parse_in(bad, -1e9f, 1e9f, "u").has_value()) << bad;
    }
    EXPECT_EQ(parse_start("-0.5 2"), (StartPoint{-0.5f, 2.0f, 0}));
    EXPECT_EQ(parse_framing("1"), (Framing{Framing::Kind::Fraction, 1.0f}));
    // The result is the position in the list, counted from 0, so reordering the choices changes
    // what a caller gets.
    EXPECT_EQ(parse_choice("off", {"auto", "off"}), 1u);
    EXPECT_EQ(parse_choice("x", {"a", "b", "c"}).error(), "expected a or b or c, got \"x\"");
    // A do line is taken up by parse itself and does not pass through apply, which therefore
    // treats the word as an unknown key.
    EXPECT_EQ(apply(*std::make_unique<ClipSpec>(), "do", "tap jump").error(),
              "unknown key \"do\"" + unknown_key_tail);
}

// Binary mode hands the bytes over unchanged, carriage returns included. A file that cannot be
// opened gives an empty string, which worked_example turns into an empty example.
std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fenced block under the worked example heading of the trailer script guide.
std::string worked_example() {
    const std::string doc = read_file(testkit::source_dir() / "docs" / "TRAILER_SCRIPT.md");
    const std::size_t heading = doc.find("## Worked example");
    // The search starts at the heading so that an earlier block in the guide is not taken. If the
    // heading is missing, the search starts past the end and finds nothing.
    const std::size_t open = doc.find("```text\n", heading);
    // The opening fence with its line feed is 8 characters long. If it was not found, open + 8
    // wraps round to a small number and this search may still succeed, so the test below has to
    // look at open as well as close.
    const std::size_t close = doc.find("```", open + 8);
    if (heading == std::string::npos || open == std::string::npos || close == std::string::npos) {
        return {};
    }
    // With open at 100 and close at 150 this takes 42 characters from 108: the script alone, with
    // its last line feed and neither fence.
    return doc.substr(open + 8, close - open - 8);
}

TEST(TrailerScript, TheGuidesWorkedExampleParses) {
    const std::string example = worked_example();
    // Checked apart from the parse, so that a moved heading or a missing guide is not mistaken for
    // a script error.
    ASSERT_FALSE(example.empty());
    const auto parsed = parse(example);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    // The values below mirror the guide's text, so an edit to its example has to be matched here.
    // The count comes first because the checks index four clips.
    ASSERT_EQ(parsed->clips.size(), 4u);
    const auto &clips = parsed->clips;
    EXPECT_EQ(clips[0].kind, ClipKind::Card);
    EXPECT_EQ(clips[0].title, "Zoomfray");
    EXPECT_EQ(clips[0].seconds, 3.0f);
    EXPECT_EQ(clips[0].fade_out, 0.5f);
    EXPECT_EQ(clips[1].arena, "Storm Spires");
    EXPECT_EQ(clips[1].fighters, (std::vector<std::string>{"gummet", "quillo"}));
    EXPECT_EQ(clips[1].cpu, std::vector<Level>{Level::Hard});
    EXPECT_EQ(clips[1].camera, CameraMode::Cinematic);
    EXPECT_EQ(clips[1].caption_at, 2.0f);
    EXPECT_EQ(clips[1].caption_for, 3.0f);
    EXPECT_EQ(clips[2].seed, 42u);
    EXPECT_EQ(clips[2].cpu, (std::vector<Level>{Level::Hard, Level::Normal, Level::Easy}));
    EXPECT_EQ(clips[2].flee, std::vector<std::string>{"hoodwren"});
    EXPECT_EQ(clips[2].intro, Intro::Off);
    EXPECT_EQ(clips[2].hud, Hud::Off);
    EXPECT_EQ(clips[2].skip, 5.0f);
    EXPECT_EQ(clips[3].kind, ClipKind::Showcase);
    EXPECT_EQ(clips[3].fighter, "zephrine");
    EXPECT_EQ(clips[3].start, (StartPoint{120.0f, -40.0f, 1}));
    ASSERT_EQ(clips[3].steps.size(), 9u);
    // The step is compared without its line number, so lines may shift in the example without
    // breaking this check.
    EXPECT_EQ(clips[3].steps[1].step,
              (showcase::Step{showcase::WaitUntil{
                  {showcase::Condition::Kind::Speed, showcase::Compare::AtLeast, 300.0f}, 4.0f}}));
    EXPECT_EQ(clips[3].steps[8].step, showcase::Step{showcase::Release{}});
}

// These three openings cover every message that parse may give. The last is compared whole, since
// no line can be blamed for a script without clips.
bool is_framed(const std::string &message) {
    return message.starts_with("line ") || message.starts_with("clip at line ") ||
           message == "the script has no clip lines";
}

TEST(TrailerScript, TruncatedAndRandomScriptsGiveAScenarioOrAFramedMessage) {
    const std::string example = worked_example();
    ASSERT_FALSE(example.empty());
    // Every prefix is tried, from the empty script to the full example, so the cut falls inside
    // words, numbers and keys. Both outcomes are allowed; a failure must just carry a proper
    // opening.
    for (std::size_t cut = 0; cut <= example.size(); ++cut) {
        const auto parsed = parse(std::string_view(example).substr(0, cut));
        if (!parsed) {
            EXPECT_TRUE(is_framed(parsed.error())) << parsed.error();
        }
    }

    // Real words are mixed with bad values, stray quotes and a byte that is not valid UTF-8, so
    // that many scripts get past the first checks before failing. The line feed is listed twice to
    // make it more likely.
    const std::vector<std::string> vocabulary = {
        "clip", "versus", "card",   "showcase", "do",      "tap",          "jump",
        "hold", "right",  "wait",   "until",    "apex",    "seconds",      "3",
        "0.5",  "nan",    "-1",     "fighters", "a,b",     "a,,b",         "cpu",
        "hard", "easy,x", "title",  "T",        "start",   "1 2",          "frame",
        "all",  "#",      "seed",   "+4",       "caption", "caption-at",   "hud",
        "off",  "\n",     "\n",     "\r\n",     "\t",      "\xE2\x80\xA8", "\xff",
        "\"",   "\\",     "tiitle", "gap",      "zoom",    "skip",         "boost",
        "stage"};
    // A fixed start gives the same 3000 scripts on every run, so a failure can be repeated.
    std::uint32_t state = 2024;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The multiplication wraps at 32 bits, which leaves the low bits with short cycles; the
        // lowest just alternates. Dropping eight of them keeps the small remainders taken below
        // from following that pattern.
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string script;
        // Between 0 and 39 words, so the empty script turns up too.
        const std::size_t count = next() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            script += vocabulary[next() % vocabulary.size()];
            // About one word in four ends its line, giving lines of roughly four words.
            script += next() % 4 == 0 ? "\n" : " ";
        }
        // Flip a few random bytes too.
        for (std::size_t i = 0; i < 2 && !script.empty(); ++i) {
            // The new byte is drawn before the position, because an assignment evaluates its right
            // side first. The byte may be a line feed or a zero, and both rounds may hit the same
            // place.
            script[next() % script.size()] = static_cast<char>(next() & 0xFF);
        }
        const auto parsed = parse(script);
        if (parsed) {
            EXPECT_GE(parsed->clips.size(), 1u);
            EXPECT_LE(parsed->clips.size(), 256u);
            for (const ClipSpec &clip : parsed->clips) {
                // An accepted script must hold up on a second look: check is the test of a
                // complete clip, and parse may not return a clip that it refuses.
                EXPECT_TRUE(check(clip).has_value()) << script;
            }
        } else {
            EXPECT_TRUE(is_framed(parsed.error())) << script << "\n" << parsed.error();
        }
    }
}

} // namespace
