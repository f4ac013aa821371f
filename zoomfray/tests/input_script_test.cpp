/*
 * Checks the text format for scripted input, from parsing to playback. A script goes through
 * script::parse with a Form, which is either a single character or a match with a number of
 * fighters. The result is either a list of lines, each holding a step count and one held mask per
 * fighter, or an error whose message is compared with the expected text. One test plays a parsed
 * script through script::Player to see how masks become held, pressed and released states. The
 * fuzz test at the end feeds broken text to the same parser and checks only general rules.
 */
#include <zoomfray/input/script.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace script = zoomfray::input::script;
using script::Form;
using script::HeldMask;
using zoomfray::input::Action;

// The enumerator's value is the bit number, so the masks expected below depend on the order of the
// Action values.
constexpr HeldMask bit(Action action) {
    return static_cast<HeldMask>(1u << static_cast<unsigned>(action));
}

TEST(InputScript, ReadsLinesCommentsAndEveryActionName) {
    // Blank lines, lines of spaces and tabs, and comment lines yield no entry, so four lines
    // remain. A tab separates fields as well as a space does, and the carriage return before a
    // newline is dropped.
    const auto parsed = script::parse("# warm up\n"
                                      "60 -\n"
                                      "\n"
                                      "  \t \n"
                                      "360\tRight   # run\r\n"
                                      "1 Jump+Left\n"
                                      "2 Left+Right+Up+Down+Jump+Turn+Flip+Punch+Kick+Special+LayerBack+"
                                      "LayerFront+Pause+Restart",
                                      Form::character());
    ASSERT_TRUE(parsed) << parsed.error().message;
    // A lone "-" gives mask 0. The last script line names 14 actions and must fill bits 0 to 13,
    // which is 0x3fff, so no two names may share a bit. The steps add up to 60 + 360 + 1 + 2 =
    // 423.
    const std::vector<script::Line> expected{
        {60, {0}},
        {360, {bit(Action::Right)}},
        {1, {static_cast<HeldMask>(bit(Action::Jump) | bit(Action::Left))}},
        {2, {0x3fff}}};
    EXPECT_EQ(parsed->lines, expected);
    EXPECT_EQ(parsed->total_steps(), 423u);
}

TEST(InputScript, BadLinesNameTheLineAndTheReason) {
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"0 -", "line 1: step count '0' is not a number from 1 to 100000"},
        {"100001 -", "line 1: step count '100001' is not a number from 1 to 100000"},
        {"-3 Left", "line 1: step count '-3' is not a number from 1 to 100000"},
        {"1.5 Left", "line 1: step count '1.5' is not a number from 1 to 100000"},
        {"99999999999999999999999 -",
         "line 1: step count '99999999999999999999999' is not a number from 1 to 100000"},
        {"Left", "line 1: step count 'Left' is not a number from 1 to 100000"},
        {"\n# c\n5", "line 3: missing actions"},
        {"5 #Left", "line 1: missing actions"},
        {"5 left", "line 1: unknown action 'left'"},
        {"5 Left+", "line 1: empty action name in 'Left+'"},
        {"5 +Left", "line 1: empty action name in '+Left'"},
        {"5 Left++Jump", "line 1: empty action name in 'Left++Jump'"},
        {"5 -+Left", "line 1: unknown action '-'"},
        {"5 Jump+Jump", "line 1: action Jump is named twice"},
        {"5 Left Right", "line 1: unexpected field 'Right' after the actions"},
        {"5 Le\x01"
         "ft",
         "line 1: unknown action 'Le\\x01ft'"},
        {"1 -\n2 -\n3 Dash", "line 3: unknown action 'Dash'"},
    };
    for (const Case &c : cases) {
        const auto parsed = script::parse(c.text, Form::character());
        // Stops the test here if the text parsed, since there would be no error to read on the
        // next line.
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().message, c.message) << c.text;
    }
}

TEST(InputScript, TheWholeScriptRunsAtMostAMillionSteps) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "100000 Right\n";
    }
    const auto full = script::parse(text, Form::character());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->total_steps(), 1'000'000u);
    const auto over = script::parse(text + "1 -\n", Form::character());
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "line 11: the script runs past 1000000 steps");
}

TEST(InputScript, MatchLinesNameFightersAndTheOthersHoldNothing) {
    // Each parsed line has three masks, indexed by fighter number. "10 0:- 2:Jump" becomes {0, 0,
    // Jump}: fighter 0 is named with no action, and fighter 1 is left out, with the same result. A
    // bare "-" clears all three.
    const auto parsed = script::parse("30 1:Left+Punch\n10 0:- 2:Jump\n20 -\n", Form::match(3));
    ASSERT_TRUE(parsed) << parsed.error().message;
    const std::vector<script::Line> expected{
        {30, {0, static_cast<HeldMask>(bit(Action::Left) | bit(Action::Punch)), 0}},
        {10, {0, 0, bit(Action::Jump)}},
        {20, {0, 0, 0}}};
    EXPECT_EQ(parsed->lines, expected);
    EXPECT_EQ(parsed->fighters, 3u);

    struct Case {
        const char *text;
        const char *message;
    };
    // Fighter numbers start at 0, so 3 is already out of range for a count of 3. The bare "-" is
    // accepted only as the sole field; next to an I:ACTIONS field, before or after it, it is an
    // error.
    const Case cases[] = {
        {"5 Left", "line 1: field 'Left' is not I:ACTIONS"},
        {"5 x:Left", "line 1: field 'x:Left' is not I:ACTIONS"},
        {"5 :Left", "line 1: field ':Left' is not I:ACTIONS"},
        {"5 3:Left", "line 1: fighter 3 is not below the fighter count 3"},
        {"5 1:Left 1:Jump", "line 1: fighter 1 is named twice"},
        {"5 0:", "line 1: empty action name in ''"},
        {"5 0:Kick 1:Hop", "line 1: unknown action 'Hop'"},
        {"5", "line 1: missing actions"},
        {"5 - 1:Jump", "line 1: field '-' is not I:ACTIONS"},
        {"5 0:Jump -", "line 1: field '-' is not I:ACTIONS"},
    };
    for (const Case &c : cases) {
        const auto bad = script::parse(c.text, Form::match(3));
        ASSERT_FALSE(bad) << c.text;
        EXPECT_EQ(bad.error().message, c.message) << c.text;
    }
}

TEST(InputScript, AnActionIsPressedInTheFirstStepThatHoldsItAfterOneThatDidNot) {
    const auto parsed = script::parse("2 Jump\n1 Jump+Left\n1 -\n1 Jump\n", Form::character());
    ASSERT_TRUE(parsed);
    script::Player player(*parsed);
    std::vector<zoomfray::input::Input> inputs;
    struct Expect {
        bool jump_held, jump_pressed, jump_released, left_pressed;
    };
    // One row per step, 2 + 1 + 1 + 1 = 5 in all. Nothing counts as held before the first step, so
    // Jump is pressed at once. Jump stays held from the first script line into the second, so row
    // three shows a new press for Left alone. The empty fourth step releases Jump, which lets the
    // fifth press it again.
    const Expect expected[] = {{true, true, false, false},
                               {true, false, false, false},
                               {true, false, false, true},
                               {false, false, true, false},
                               {true, true, false, false}};
    for (const Expect &e : expected) {
        ASSERT_TRUE(player.next(inputs));
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0][Action::Jump].held, e.jump_held) << player.step();
        EXPECT_EQ(inputs[0][Action::Jump].pressed, e.jump_pressed) << player.step();
        EXPECT_EQ(inputs[0][Action::Jump].released, e.jump_released) << player.step();
        EXPECT_EQ(inputs[0][Action::Left].pressed, e.left_pressed) << player.step();
    }
    // Past the end next() returns false and the step count stays at 5.
    EXPECT_FALSE(player.next(inputs));
    EXPECT_EQ(player.step(), 5u);
}

TEST(InputScript, AnUnreadableScriptNamesThePath) {
    const auto missing = std::filesystem::path(::testing::TempDir()) / "no-such-script.txt";
    const auto parsed = script::read(missing, Form::character());
    ASSERT_FALSE(parsed);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // reason after the colon is not compared.
    EXPECT_EQ(parsed.error().message.rfind("reading " + missing.string() + " failed: ", 0), 0u)
        << parsed.error().message;
    // Only a regular file is read: a device or a directory is refused at once.
    for (const std::string path : {"/dev/zero", "/"}) {
        // /dev/zero never reaches an end, so a reader that went by end of file would not return.
        const auto refused = script::read(path, Form::character());
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error().message, "reading " + path + " failed: not a regular file");
    }
}

TEST(InputScript, TheStepIsASixtiethOfASecond) {
    EXPECT_NEAR(script::step_seconds(), 1.0f / 60.0f, 1e-6f);
}

// Every prefix and every random mutation either parses or gives one "line N: ..." message.
void expect_sound(const std::string &text, Form form) {
    const auto parsed = script::parse(text, form);
    if (parsed) {
        // A script that parses must keep the limits on the total and on each line, and each line
        // must have one mask per fighter, since playback relies on that layout.
        EXPECT_LE(parsed->total_steps(), script::max_total_steps);
        for (const auto &line : parsed->lines) {
            EXPECT_GE(line.steps, 1u);
            EXPECT_LE(line.steps, script::max_line_steps);
            EXPECT_EQ(line.held.size(), parsed->fighters);
        }
    } else {
        EXPECT_EQ(parsed.error().message.rfind("line ", 0), 0u) << parsed.error().message;
    }
}

TEST(InputScriptFuzz, TruncatedAndMutatedScriptsNeverFailSilently) {
    const std::string good = "# start\n60 -\n360 Right\n1 Jump+Left\n20 Down+Flip # dive\n";
    const std::string match = "60 0:- 1:Right\n5 1:Punch+Kick 0:Jump\n";
    // The bound is inclusive, so both the empty text and the complete script are tried.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        expect_sound(good.substr(0, n), Form::character());
    }
    for (std::size_t n = 0; n <= match.size(); ++n) {
        expect_sound(match.substr(0, n), Form::match(2));
    }
    // The seed is fixed and the standard defines the output of mt19937, so a failing round can be
    // repeated. Plain remainders are used because the results of the standard distributions differ
    // between libraries.
    std::mt19937 random(20261216);
    // Mostly digits, separators and letters of action names, so that inserted characters often
    // leave text that gets deep into the parser.
    const std::string alphabet = "0123456789 \t\n\r#+-:LeftRightJumpx\x7f\x01";
    for (int round = 0; round < 2000; ++round) {
        std::string text = round % 2 == 0 ? good : match;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, which lets an insertion append. Erasing and
            // overwriting need an existing character and do nothing there.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (at < text.size()) {
                    text.erase(at, 1);
                }
                break;
            default:
                if (at < text.size()) {
                    text[at] = static_cast<char>(random() % 256);
                }
            }
        }
        // The parity of the round selected the base text above and must select the matching form
        // here.
        expect_sound(text, round % 2 == 0 ? Form::character() : Form::match(2));
    }
    std::string noise(4096, '\0');
    for (char &c : noise) {
        c = static_cast<char>(random() % 256);
    }
    // The same 4096 random bytes are tried under both forms.
    expect_sound(noise, Form::character());
    expect_sound(noise, Form::match(4));
}

} // namespace
