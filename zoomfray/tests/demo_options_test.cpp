/*
 * Checks how command-line arguments become one of four results, a game, help, a list or a capture
 * with its options, or else a one-line error message. Tables pair argument lists with the exact
 * result or message, and a helper builds expected captures from the defaults, so each row states
 * only what differs. The number reader and the fighter list reader are also tested directly, since
 * their messages end up inside the command-line errors. The usage text is compared byte for byte,
 * and a run of random arguments checks the limits that hold for every accepted capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace {

using namespace zoomfray::demo::options;

// Taking the vector by value lets the tables pass their argument lists unchanged, and the named
// parameter stays alive for the whole call to `parse`.
std::expected<Parsed, std::string> parse_args(std::vector<std::string> args) {
    return parse(args);
}

TEST(Usage, IsTheThirtyTwoLinesByteForByte) {
    // The bytes \xE2\x80\xA6 are the UTF-8 form of the ellipsis character. They are spelled out so
    // that the expected text doesn't depend on the encoding the compiler assumes for this source.
    const std::vector<std::string> lines = {
        "Usage: zoomfray [WORLD_FILE]",
        "       zoomfray --capture-demo <DIR> [options]",
        "       zoomfray --demo-list",
        "",
        "Without options the game opens its window; WORLD_FILE opens that world in the editor.",
        "--impact-ko plays versus matches with the experimental impact KO (a tumbling fighter",
        "that hits a surface fast head or back first loses a stock) instead of the blast zone.",
        "",
        "Demo capture (headless, no window): plays scripted CPU-vs-CPU versus matches with the",
        "real intro, camera, effects, HUD and outro, and writes numbered PNG frames",
        "(DIR/frames/000000.png \xE2\x80\xA6), the soundtrack (DIR/soundtrack.f32le, stereo, 44100 Hz) and",
        "DIR/manifest.txt. tools/demo-encode.sh DIR muxes them into an mp4 with ffmpeg.",
        "The same seed gives the same video. DIR is created when missing.",
        "",
        "  --capture-demo <DIR>   record into DIR",
        "  --capture-script <F>   play the clips listed in the trailer script F instead of seeded",
        "                         matches (format: docs/TRAILER_SCRIPT.md); the other flags give",
        "                         the defaults for keys a clip leaves out",
        "  --demo-fighters <A,B>  fighters of every generated match, 2 to 4 roster ids",
        "  --demo-arena <NAME>    arena of every generated match (a name or key from --demo-list)",
        "  --demo-list            print the valid fighter ids and arena names, then exit",
        "  --demo-fps <30|60>     frames per second of the footage (default 60)",
        "  --demo-seed <N>        seed of the script: arenas, fighters, CPU levels (default 1)",
        "  --demo-matches <N>     number of matches, 1 to 64 (default 3)",
        "  --demo-seconds <S>     length of each match clip in seconds (default 20)",
        "  --demo-size <WxH>      frame size in pixels, both even (default 1280x720)",
        "  --demo-no-music        leave the level music out of the soundtrack: only the sound effects",
        "                         remain (default: music and sound effects)",
        "  --capture-menu-tour <DIR>",
        "                         record a scripted tour through the menus into DIR (same frame and",
        "                         soundtrack layout as --capture-demo)",
        "  --help                 show this text",
    };
    // The column check below uses fixed indices into this list, so a line added or removed must
    // stop the test here before those indices point at other lines.
    ASSERT_EQ(lines.size(), 32u);
    std::string expected;
    for (const std::string &line : lines) {
        // Every line gets a line feed, the last one too, so the usage text must end with exactly
        // one.
        expected += line + "\n";
    }
    EXPECT_EQ(std::string(USAGE), expected);

    // Descriptions of the option lines start in column 26.
    for (std::size_t i = 14; i < lines.size(); ++i) {
        // Index 28 holds only the flag and its value; its description starts on the next line, at
        // index 29, which is checked like the others.
        if (i == 28) {
            continue; // "--capture-menu-tour <DIR>" is too long for the column
        }
        // Index 25 is column 26, so a line needs at least 26 characters before it can be read.
        // Index 24 must be a space, which keeps the flag and its description apart.
        ASSERT_GE(lines[i].size(), 26u) << i;
        EXPECT_NE(lines[i][25], ' ') << "line " << i + 1;
        EXPECT_EQ(lines[i][24], ' ') << "line " << i + 1;
    }
}

// Starts from the default options with the directory "d" and then lets the caller change them. The
// directory is set before the callback runs, so a row can replace it, as the one with "e" does.
Options capture_options(auto &&change) {
    Options o;
    o.out = "d";
    change(o);
    return o;
}

// Arguments are taken from left to right, and help or the list ends the reading at once. So
// "--help --bogus" is help, and "--demo-seed 5 --help" is help although the seed has no capture
// directory.
TEST(CommandLine, PicksTheRoad) {
    struct Case {
        std::vector<std::string> args;
        Parsed expected;
    };
    // A flag that needs a value takes the next argument as it stands: "--capture-demo --demo-list"
    // records into a directory named "--demo-list", and an empty directory still counts as given.
    // Arguments with a single dash, such as "-x" and "-", are no errors, with "-h" as the
    // exception that asks for help.
    const std::vector<Case> cases = {
        {{}, Game{false}},
        {{"--impact-ko"}, Game{true}},
        {{"level.world", "--impact-ko"}, Game{true}},
        {{"-x", "level.world", "-"}, Game{false}},
        {{"--demo-seed", "5", "--help"}, Help{}},
        {{"--help", "--bogus"}, Help{}},
        {{"-h"}, Help{}},
        {{"x", "-h", "--capture-demo"}, Help{}},
        {{"--demo-list"}, List{}},
        {{"--demo-seed", "7", "--demo-list", "--demo-fps", "30"}, List{}},
        {{"--capture-demo", "d", "--demo-list"}, List{}},
        {{"--capture-demo", "d"}, Capture{capture_options([](Options &) {})}},
        {{"--capture-demo", "--demo-list"},
         Capture{capture_options([](Options &o) { o.out = "--demo-list"; })}},
        {{"--capture-demo", ""}, Capture{capture_options([](Options &o) { o.out = ""; })}},
        {{"--capture-menu-tour", "d", "--capture-demo", "e"}, Capture{capture_options([](Options &o) {
             // Both flags set the directory and the later one wins, but the menu tour stays
             // switched on whichever flag comes last.
             o.out = "e";
             o.menu_tour = true;
         })}},
        {{"--capture-demo", "d", "--impact-ko"}, Capture{capture_options([](Options &) {})}},
        {{"--capture-demo", "d", "--demo-fps", "+60", "--demo-seed", "4294967295", "--demo-matches", "64",
          "--demo-seconds", "1e2", "--demo-size", "1920x1080", "--demo-no-music", "--demo-fighters", " A , b",
          "--demo-arena", "Sky Deck"},
         Capture{capture_options([](Options &o) {
             // This row uses unusual but valid spellings: a leading plus in "+60", the exponent
             // form "1e2" for 100 seconds, and the largest 32-bit number as the seed.
             o.fps = 60;
             o.seed = 4294967295u;
             o.matches = 64;
             o.seconds = 100.0f;
             o.width = 1920;
             o.height = 1080;
             o.no_music = true;
             // " A , b" loses its spaces and capitals, while the arena name below keeps its case
             // as typed.
             o.fighters = {"a", "b"};
             o.arena = "Sky Deck";
         })}},
        {{"--capture-demo", "d", "--demo-size", "7680x4320", "--demo-fps", "30", "--demo-seconds", "600",
          "--demo-matches", "1", "--demo-seconds", "1"},
         Capture{capture_options([](Options &o) {
             // 7680 is the largest side allowed, so this row tests the limit from the accepted
             // side.
             o.width = 7680;
             o.height = 4320;
             o.fps = 30;
             // The seconds are given twice, 600 and then 1. Both are limits that pass, and the
             // later value replaces the earlier one.
             o.seconds = 1.0f;
             o.matches = 1;
         })}},
        {{"--demo-fighters", "a,b", "--demo-fighters", "c,d,e", "--capture-demo", "d"},
         Capture{capture_options([](Options &o) {
             // A second list replaces the first. Appending would give five fighters, which is more
             // than a match may have.
             o.fighters = {"c", "d", "e"};
         })}},
        {{"--capture-script", "s.txt", "--capture-demo", "d"},
         Capture{capture_options([](Options &o) { o.script = "s.txt"; })}},
    };
    for (const Case &c : cases) {
        const auto parsed = parse_args(c.args);
        // The error is read only when the assertion fails, which is the one case where the result
        // holds an error.
        ASSERT_TRUE(parsed.has_value()) << ::testing::PrintToString(c.args) << ": " << parsed.error();
        EXPECT_TRUE(*parsed == c.expected) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, RefusesWithTheMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Three rows share this message because the order of the flags must not matter: the script may
    // come before or after the fighters or the arena.
    const std::string combined =
        "--demo-fighters and --demo-arena cannot be combined with --capture-script; put "
        "fighters and arena in the script";
    // Several rows tell apart refusals that look alike. "045" is read as the number 45 and then
    // refused for not being 30 or 60, while "-60" is already refused as a number. 4294967296 is
    // one more than 32 bits can hold. For the seconds, "nan", "inf", "ten" and "0.5" all give the
    // same range message. A size needs a small x, exactly two parts and even sides from 2 to 7680.
    const std::vector<Case> cases = {
        {{"--bogus", "--help"}, "unknown option --bogus; see --help"},
        {{"--"}, "unknown option --; see --help"},
        {{"--Help"}, "unknown option --Help; see --help"},
        {{"--demo-fps=30"}, "unknown option --demo-fps=30; see --help"},
        {{"--say=\"hi\"\\"}, "unknown option --say=\"hi\"\\; see --help"},
        // Control characters are escaped so that the message stays one line.
        {{"--a\nb\x1b[2J"}, "unknown option --a\\nb\\u{1b}[2J; see --help"},
        {{"--capture-demo"}, "--capture-demo needs a value"},
        {{"--capture-demo", "d", "--demo-seed"}, "--demo-seed needs a value"},
        {{"--capture-menu-tour"}, "--capture-menu-tour needs a value"},
        {{"--demo-seed", "7"}, "--demo-seed needs --capture-demo <DIR>"},
        {{"--demo-fps", "30", "--demo-no-music"}, "--demo-no-music needs --capture-demo <DIR>"},
        {{"--demo-no-music", "--impact-ko"}, "--demo-no-music needs --capture-demo <DIR>"},
        {{"--capture-demo", "d", "--demo-fps", "045"}, "--demo-fps: expected 30 or 60, got \"045\""},
        {{"--capture-demo", "d", "--demo-fps", "-60"}, "--demo-fps: expected a whole number, got \"-60\""},
        {{"--capture-demo", "d", "--demo-fps", "sixty"},
         "--demo-fps: expected a whole number, got \"sixty\""},
        {{"--capture-demo", "d", "--demo-seed", "4294967296"},
         "--demo-seed: expected a whole number, got \"4294967296\""},
        {{"--capture-demo", "d", "--demo-seed", " 1"}, "--demo-seed: expected a whole number, got \" 1\""},
        {{"--capture-demo", "d", "--demo-seed", ""}, "--demo-seed: expected a whole number, got \"\""},
        {{"--capture-demo", "d", "--demo-seed", "+"}, "--demo-seed: expected a whole number, got \"+\""},
        {{"--capture-demo", "d", "--demo-matches", "65"}, "--demo-matches: expected 1 to 64, got \"65\""},
        {{"--capture-demo", "d", "--demo-matches", "0"}, "--demo-matches: expected 1 to 64, got \"0\""},
        {{"--capture-demo", "d", "--demo-matches", "1.5"},
         "--demo-matches: expected a whole number, got \"1.5\""},
        {{"--capture-demo", "d", "--demo-seconds", "0.5"},
         "--demo-seconds: expected 1 to 600 seconds, got \"0.5\""},
        {{"--capture-demo", "d", "--demo-seconds", "nan"},
         "--demo-seconds: expected 1 to 600 seconds, got \"nan\""},
        {{"--capture-demo", "d", "--demo-seconds", "inf"},
         "--demo-seconds: expected 1 to 600 seconds, got \"inf\""},
        {{"--capture-demo", "d", "--demo-seconds", "600.5"},
         "--demo-seconds: expected 1 to 600 seconds, got \"600.5\""},
        {{"--capture-demo", "d", "--demo-seconds", "ten"},
         "--demo-seconds: expected 1 to 600 seconds, got \"ten\""},
        {{"--capture-demo", "d", "--demo-seconds", "1e"},
         "--demo-seconds: expected 1 to 600 seconds, got \"1e\""},
        {{"--capture-demo", "d", "--demo-seconds", "0x10"},
         "--demo-seconds: expected 1 to 600 seconds, got \"0x10\""},
        {{"--capture-demo", "d", "--demo-size", "1920X1080"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1920X1080\""},
        {{"--capture-demo", "d", "--demo-size", "1281x720"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1281x720\""},
        {{"--capture-demo", "d", "--demo-size", "0x720"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"0x720\""},
        {{"--capture-demo", "d", "--demo-size", "7682x720"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"7682x720\""},
        {{"--capture-demo", "d", "--demo-size", "1280x720x1"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1280x720x1\""},
        {{"--capture-demo", "d", "--demo-size", "1280x"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1280x\""},
        {{"--capture-demo", "d", "--demo-size", "1280"},
         "--demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1280\""},
        {{"--capture-demo", "d", "--demo-fighters", "a"}, "--demo-fighters: expected 2 to 4 fighters, got 1"},
        {{"--capture-demo", "d", "--demo-fighters", "a,b,c,d,e"},
         "--demo-fighters: expected 2 to 4 fighters, got 5"},
        {{"--capture-demo", "d", "--demo-fighters", "a,,b"},
         "--demo-fighters: expected fighter ids separated by commas, got \"a,,b\""},
        {{"--capture-demo", "d", "--demo-fighters", "a,b,"},
         "--demo-fighters: expected fighter ids separated by commas, got \"a,b,\""},
        {{"--capture-demo", "d", "--demo-fighters", "a\",\"b,\\, \t"},
         "--demo-fighters: expected fighter ids separated by commas, got \"a\\\",\\\"b,\\\\, \\t\""},
        {{"--capture-script", "s", "--demo-arena", "x", "--capture-demo", "d"}, combined},
        {{"--capture-demo", "d", "--demo-arena", "x", "--capture-script", "s"}, combined},
        {{"--demo-fighters", "a,b", "--capture-demo", "d", "--capture-script", "s"}, combined},
        // The first failure wins over a later help.
        {{"--demo-fps", "31", "--help"}, "--demo-fps: expected 30 or 60, got \"31\""},
    };
    // The whole message is compared, not just its start, so any change of wording in the parser
    // has to be made in this table too.
    for (const Case &c : cases) {
        const auto parsed = parse_args(c.args);
        ASSERT_FALSE(parsed.has_value()) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.error(), c.message) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, DefaultOptions) {
    // The expected captures in the tables above are built on these defaults, so a changed default
    // would alter both sides there unnoticed. This test pins the values themselves.
    const Options o;
    EXPECT_EQ(o.out, std::filesystem::path());
    EXPECT_FALSE(o.script);
    EXPECT_TRUE(o.fighters.empty());
    EXPECT_FALSE(o.arena);
    EXPECT_EQ(o.width, 1280u);
    EXPECT_EQ(o.height, 720u);
    EXPECT_EQ(o.fps, 60u);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.matches, 3u);
    EXPECT_EQ(o.seconds, 20.0f);
    EXPECT_FALSE(o.no_music);
    EXPECT_FALSE(o.menu_tour);
}

TEST(CommandLine, NumberReader) {
    // The smallest value, a plus sign and leading zeros are all accepted. "0004294967295" has 13
    // digits but still fits, so overflow is judged by the value and not by the length.
    EXPECT_EQ(number("--n", "0"), 0u);
    EXPECT_EQ(number("--n", "+17"), 17u);
    EXPECT_EQ(number("--n", "0004294967295"), 4294967295u);
    // A minus sign is refused even for "-0", and so are a second sign, trailing space and digit
    // separators. The 20-digit number is too large even for 64 bits, so it must not wrap round to
    // something that looks valid.
    for (const char *bad :
         {"", "+", "-1", "-0", "++1", "1 ", "1_000", "4294967296", "99999999999999999999", "\xff"}) {
        const auto n = number("--n", bad);
        ASSERT_FALSE(n.has_value()) << bad;
        // Only the start is compared, because the quoted rest differs from one input to the next.
        EXPECT_TRUE(n.error().starts_with("--n: expected a whole number, got \"")) << n.error();
    }
    // Control characters and bytes that are no UTF-8 are escaped in the quoted text.
    EXPECT_EQ(number("--n", std::string("a\n\x01\x7f\0b\xff", 7)).error(),
              "--n: expected a whole number, got \"a\\n\\u{1}\\u{7f}\\0b\\xff\"");
    // These two bytes are valid UTF-8 for a printable letter, so they pass unescaped, unlike the
    // lone \xff above. The string above is built with an explicit length of 7 because it contains
    // a null byte, where a plain literal would have ended.
    EXPECT_EQ(number("--n", "\xC3\xA9").error(), "--n: expected a whole number, got \"\xC3\xA9\"");
}

TEST(FighterList, TrimsLowersAndCounts) {
    using zoomfray::demo::scenario::parse_fighter_list;
    // Each part is trimmed on its own after the split at the commas, so " A " becomes "a" and " b"
    // becomes "b".
    EXPECT_EQ(parse_fighter_list(" A , b"), (std::vector<std::string>{"a", "b"}));
    // Unicode white space is trimmed; only ASCII letters are lowered.
    EXPECT_EQ(parse_fighter_list("\xC2\xA0Gummet\xE3\x80\x80,\xC3\x89mile,ZEPH"),
              (std::vector<std::string>{"gummet", "\xC3\x89mile", "zeph"}));
    // A lone comma splits into two empty parts. Two would be a valid count, so it is the emptiness
    // that is refused.
    EXPECT_EQ(parse_fighter_list(","),
              std::unexpected(std::string("expected fighter ids separated by commas, got \",\"")));
    // Empty text counts as one empty part, and gets the message about ids rather than one about
    // the count.
    EXPECT_EQ(parse_fighter_list(""),
              std::unexpected(std::string("expected fighter ids separated by commas, got \"\"")));
    // The empty part is found before the count is tested.
    EXPECT_EQ(parse_fighter_list("a, ,b,c,d,e"),
              std::unexpected(std::string("expected fighter ids separated by commas, got \"a, ,b,c,d,e\"")));
    // Four is the upper limit of the list, and the given order is kept.
    EXPECT_EQ(parse_fighter_list("a,b,c,d"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Throws random mixes of flags and values at the parser and checks what must hold whatever comes
// out, rather than a particular result for each input.
TEST(CommandLine, RandomArgumentsGiveAResultOrAMessage) {
    // The words mix flags, good values, values that are wrong for some flags, an unknown flag and
    // bytes that are not UTF-8, so a flag often gets a value meant for another.
    const std::vector<std::string> vocabulary = {"--capture-demo",
                                                 "--capture-menu-tour",
                                                 "--capture-script",
                                                 "--demo-fighters",
                                                 "--demo-arena",
                                                 "--demo-fps",
                                                 "--demo-seed",
                                                 "--demo-matches",
                                                 "--demo-seconds",
                                                 "--demo-size",
                                                 "--demo-no-music",
                                                 "--demo-list",
                                                 "--impact-ko",
                                                 "--help",
                                                 "-h",
                                                 "--",
                                                 "-",
                                                 "",
                                                 "30",
                                                 "60",
                                                 "1e2",
                                                 "nan",
                                                 "a,b",
                                                 "a,,b",
                                                 "1280x720",
                                                 "x",
                                                 "d",
                                                 "\xff\xfe",
                                                 "--bogus",
                                                 "4294967296"};
    // The fixed start value gives the same argument lists on every run, so a failure can be
    // repeated.
    std::uint32_t state = 12345;
    const auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The low bits of
        // such a sequence repeat after short periods, so the shift drops the lowest eight before
        // the value is used with a remainder.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        // The remainder gives 0 to 6 arguments, so the empty command line comes up as well.
        std::vector<std::string> args(next() % 7);
        for (std::string &arg : args) {
            arg = vocabulary[next() % vocabulary.size()];
        }
        const auto parsed = parse(args);
        if (!parsed) {
            EXPECT_FALSE(parsed.error().empty());
            // A message must stay on one line even when it quotes an argument.
            EXPECT_EQ(parsed.error().find('\n'), std::string::npos) << parsed.error();
        } else if (const auto *capture = std::get_if<Capture>(&*parsed)) {
            // Only a capture carries options to check; the other accepted results need no more
            // than to have been returned.
            const Options &o = capture->options;
            EXPECT_TRUE(o.fps == 30 || o.fps == 60);
            EXPECT_TRUE(o.width % 2 == 0 && o.height % 2 == 0 && o.width <= 7680 && o.height <= 7680);
            EXPECT_TRUE(o.matches >= 1 && o.matches <= 64);
            // A NaN would fail both comparisons, so this also shows that "nan" from the word list
            // never gets through.
            EXPECT_TRUE(o.seconds >= 1.0f && o.seconds <= 600.0f);
        }
    }
}

} // namespace
