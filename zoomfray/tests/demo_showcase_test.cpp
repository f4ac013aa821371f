/*
 * Checks the parser that turns one line of showcase script into a step, using two tables and a
 * random run. One table pairs accepted text with the exact step it must give, the other pairs
 * refused text with the exact message, so a change of wording or of a default shows up here. The
 * random run feeds thousands of word mixtures through the same parser and checks only limits that
 * hold whatever the text. A separate check ties the button words to the numeric order of their
 * enumerators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <zoomfray/demo/showcase.hpp>

namespace {

using namespace zoomfray::demo::showcase;
using Kind = Condition::Kind;

// Builds the expected set of held inputs through the same word setter for every row, so the tables
// can name directions as a script does.
Held held(std::initializer_list<std::string_view> words) {
    Held h;
    for (const auto w : words) {
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one; a refused word is reported and the loop goes on.
        EXPECT_TRUE(h.set(w).has_value()) << w;
    }
    return h;
}

TEST(ShowcaseStep, ReadsEveryForm) {
    struct Case {
        std::string text;
        Step expected;
    };
    // Rows without a timeout expect 12 seconds, while a written "timeout 0" must stay 0.
    // Conditions that take a bare number, such as "near-wall 40", expect AtLeast, and "rotated
    // -90" expects 90 because the sign is dropped. Only a lone lowercase "off" clears the caption:
    // "off the wall" and "Off" are ordinary text. Runs of spaces inside a caption shrink to one.
    const std::vector<Case> cases = {
        {"hold right", Hold{held({"right"})}},
        {"  hold left up down turn ", Hold{held({"left", "up", "down", "turn"})}},
        {"hold right right", Hold{held({"right"})}},
        {"release", Release{}},
        {"tap jump", Press{Held{}, Tap::Jump}},
        {"tap kick right", Press{held({"right"}), Tap::Kick}},
        {"tap turn turn", Press{held({"turn"}), Tap::Turn}},
        {"tap layer-up", Press{Held{}, Tap::LayerUp}},
        {"tap layer-down\tleft", Press{held({"left"}), Tap::LayerDown}},
        {"tap special", Press{Held{}, Tap::Special}},
        {"tap flip", Press{Held{}, Tap::Flip}},
        {"tap punch", Press{Held{}, Tap::Punch}},
        {"wait 0.5", Wait{0.5f}},
        {"wait 0", Wait{0.0f}},
        {"wait 600", Wait{600.0f}},
        {"wait +1e2", Wait{100.0f}},
        {"wait until grounded", WaitUntil{{Kind::Grounded, Compare::AtLeast, 0.0f}, 12.0f}},
        {"wait until apex timeout 3", WaitUntil{{Kind::Apex, Compare::AtLeast, 0.0f}, 3.0f}},
        {"wait until airborne", WaitUntil{{Kind::Airborne}, 12.0f}},
        {"wait until falling", WaitUntil{{Kind::Falling}, 12.0f}},
        {"wait until rising", WaitUntil{{Kind::Rising}, 12.0f}},
        {"wait until wall-slide", WaitUntil{{Kind::WallSlide}, 12.0f}},
        {"wait until on-wall timeout 0", WaitUntil{{Kind::OnWall}, 0.0f}},
        {"wait until speed >= 300", WaitUntil{{Kind::Speed, Compare::AtLeast, 300.0f}, 12.0f}},
        {"wait until up-speed <= -2.5", WaitUntil{{Kind::UpSpeed, Compare::AtMost, -2.5f}, 12.0f}},
        {"wait until x >= 1200 timeout 8", WaitUntil{{Kind::X, Compare::AtLeast, 1200.0f}, 8.0f}},
        {"wait until near-wall 40", WaitUntil{{Kind::NearWall, Compare::AtLeast, 40.0f}, 12.0f}},
        {"wait until wall-eta 0.25", WaitUntil{{Kind::WallEta, Compare::AtLeast, 0.25f}, 12.0f}},
        {"wait until run-share 80", WaitUntil{{Kind::RunShare, Compare::AtLeast, 80.0f}, 12.0f}},
        {"wait until rotated -90", WaitUntil{{Kind::Rotated, Compare::AtLeast, 90.0f}, 12.0f}},
        {"caption off", Caption{std::nullopt}},
        {"caption   Wall   run!  ", Caption{"Wall run!"}},
        {"caption off the wall", Caption{"off the wall"}},
        {"caption Off", Caption{"Off"}},
        {"record", StartRecording{}},
    };
    for (const Case &c : cases) {
        const auto step = parse_step(c.text);
        // Ends the test at the first refused text, since the next line dereferences the step. The
        // message after << is evaluated only on failure, so error() is not read from a parsed
        // step.
        ASSERT_TRUE(step.has_value()) << c.text << ": " << step.error();
        EXPECT_TRUE(*step == c.expected) << c.text;
    }
}

TEST(ShowcaseStep, RefusesWithTheMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // A std::string rather than a bare literal, so that the row below can join it with +.
    const std::string conditions =
        "expected grounded, airborne, falling, rising, apex, wall-slide, on-wall, speed, "
        "run-share, up-speed, x, near-wall, wall-eta or rotated";
    // Number rows separate two refusals: "1e39" does not fit a float and counts as no number, like
    // "inf" and "nan", while 600.5 is a number but lies outside 0 to 600. The same range applies
    // to a timeout, as 601 shows. Words left over after a complete condition or timeout are
    // refused by quoting the first of them.
    const std::vector<Case> cases = {
        {"", "empty step"},
        {" \t ", "empty step"},
        {"tap", "tap needs a button"},
        {"tap dance", "unknown button \"dance\"; expected jump, flip, turn, punch, kick, special, layer-up, "
                      "layer-down"},
        {"tap Jump", "unknown button \"Jump\"; expected jump, flip, turn, punch, kick, special, layer-up, "
                     "layer-down"},
        {"tap jump sideways", "unknown direction \"sideways\"; expected left, right, up, down or turn"},
        {"hold", "hold needs a direction or turn (left, right, up, down, turn); use release to let go"},
        {"hold north", "unknown direction \"north\"; expected left, right, up, down or turn"},
        {"wait", "wait needs seconds or until <condition>"},
        {"wait 1 2", "wait needs seconds or until <condition>"},
        {"wait soon", "wait: expected a number, got \"soon\""},
        {"wait inf", "wait: expected a number, got \"inf\""},
        {"wait nan", "wait: expected a number, got \"nan\""},
        {"wait 1e39", "wait: expected a number, got \"1e39\""},
        {"wait -1", "wait: expected 0 to 600 seconds, got -1"},
        {"wait 600.5", "wait: expected 0 to 600 seconds, got 600.5"},
        {"wait until", "wait until needs a condition"},
        {"wait until timeout 3", "wait until needs a condition"},
        {"wait until landed", "unknown condition \"landed\"; " + conditions},
        {"wait until speed => 300", "expected >= or <=, got Some(\"=>\")"},
        {"wait until speed", "expected >= or <=, got None"},
        {"wait until x >=", "x needs a number"},
        {"wait until up-speed <= fast", "up-speed: expected a number, got \"fast\""},
        {"wait until rotated", "rotated degrees needs a number"},
        {"wait until run-share half", "run-share percent: expected a number, got \"half\""},
        {"wait until wall-eta", "wall-eta seconds needs a number"},
        {"wait until near-wall", "near-wall distance needs a number"},
        {"wait until grounded now", "unexpected \"now\" after the condition"},
        {"wait until speed >= 3 4", "unexpected \"4\" after the condition"},
        {"wait until apex timeout", "timeout needs a number"},
        {"wait until apex timeout 601", "timeout: expected 0 to 600 seconds, got 601"},
        {"wait until apex timeout 3 4", "unexpected \"4\" after the timeout"},
        {"caption", "caption needs text or off"},
        {"record now", "unknown step \"record\"; expected hold, release, tap, wait, caption or record"},
        {"release left", "unknown step \"release\"; expected hold, release, tap, wait, caption or record"},
        {"jump", "unknown step \"jump\"; expected hold, release, tap, wait, caption or record"},
        {"Hold right", "unknown step \"Hold\"; expected hold, release, tap, wait, caption or record"},
    };
    for (const Case &c : cases) {
        const auto step = parse_step(c.text);
        // Must stop here on an accepted text, because the next line reads the error, which exists
        // only when there is no step.
        ASSERT_FALSE(step.has_value()) << c.text;
        EXPECT_EQ(step.error(), c.message) << c.text;
    }
}

// Casts each index to the enumerator, so the list position is the value: index 3 must give
// "punch". Reordering the enumerators without the words, or the reverse, fails here.
TEST(ShowcaseStep, ButtonWordsInOrder) {
    const std::vector<std::string_view> expected = {"jump", "flip",    "turn",     "punch",
                                                    "kick", "special", "layer-up", "layer-down"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(word(static_cast<Tap>(i)), expected[i]);
    }
}

TEST(ShowcaseStep, RandomTextGivesAStepOrAMessage) {
    // Mixes real words with numbers at the edges, bytes outside ASCII and bare whitespace, so that
    // rounds reach both half-valid steps and plain nonsense.
    const std::vector<std::string> vocabulary = {
        "hold", "tap",  "wait", "until",        "timeout",  "caption", "off",       "record", "release",
        "left", "turn", "jump", "speed",        ">=",       "<=",      "1",         "-0",     "nan",
        "1e40", "apex", "x",    "\xE2\x80\x83", "\xC0\xAF", "rotated", "near-wall", " ",      "\t"};
    std::uint32_t state = 99;
    // A linear congruential generator whose unsigned arithmetic wraps at 32 bits. The fixed seed
    // gives the same texts on each run, so a failure can be repeated. The low bits of such a
    // generator repeat with short periods, hence the shift by 8 before the remainders are taken.
    // The first call gives 4604266, and 4604266 % 7 makes the first text two pieces long.
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // Zero to six pieces; zero leaves the text empty, which must still give a message.
        const std::size_t count = next() % 7;
        for (std::size_t i = 0; i < count; ++i) {
            text += vocabulary[next() % vocabulary.size()];
            // About one piece in three gets no space after it and is glued to the next, so ">="
            // and "1" can arrive as ">=1".
            if (next() % 3 != 0) {
                text += ' ';
            }
        }
        const auto step = parse_step(text);
        if (!step) {
            EXPECT_FALSE(step.error().empty()) << text;
        } else if (const auto *wait = std::get_if<Wait>(&*step)) {
            // A NaN fails both comparisons, so this also catches one that slipped through as a
            // number; "-0" passes, as negative zero equals zero.
            EXPECT_TRUE(wait->seconds >= 0.0f && wait->seconds <= 600.0f) << text;
        } else if (const auto *until = std::get_if<WaitUntil>(&*step)) {
            EXPECT_TRUE(until->timeout >= 0.0f && until->timeout <= 600.0f) << text;
            // The value has no range to test, unlike the timeout, but "nan" and the too large
            // "1e40" must not end up in it.
            EXPECT_TRUE(std::isfinite(until->condition.value)) << text;
        }
    }
}

} // namespace
