// versus-run's menu presses and step lines, its refusals of bad command lines, the same run twice, and a
// run with live audio.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <testkit/command.hpp>
#include <testkit/paths.hpp>

#include <versusrun/lines.hpp>

namespace {

using versusrun::parse_press;
using versusrun::Press;
using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

// The arguments become part of a shell command, so callers put quotes around paths.
testkit::Outcome versus_run(const std::string &args) {
    return testkit::run_command(std::string(VERSUS_RUN_PATH) + " " + args);
}

TEST(VersusRunPress, StepsAndActions) {
    EXPECT_EQ(parse_press("193:Pause"), (Press{193, MenuNav::of(MenuAction::Pause)}));
    // The seven actions are one bit each, so all of them together are 0x7F.
    EXPECT_EQ(parse_press("0:Up+Down+Left+Right+Confirm+Back+Pause"), (Press{0, MenuNav{0x7F}}));
    EXPECT_EQ(parse_press("12:Confirm+Confirm"), (Press{12, MenuNav::of(MenuAction::Confirm)}));
    // Each text breaks one rule: a missing part, a sign or space before the number, an overflowing
    // number, a wrong case, an unknown name. "5:Up+", "5:+Up" and "5:Up++Down" each contain an
    // empty word.
    for (const char *bad :
         {"", ":", "5", "5:", ":Up", "x:Up", "-1:Up", "5:up", "5:Up+", "5:+Up", "5:Up++Down", "5:Jump",
          "5:Up Down", " 5:Up", "99999999999999999999999:Up", "5:Up\n"}) {
        const auto press = parse_press(bad);
        ASSERT_FALSE(press.has_value()) << bad;
        EXPECT_TRUE(press.error().starts_with("--nav: ")) << press.error();
        EXPECT_EQ(press.error().find('\n'), std::string::npos) << "control characters are escaped";
    }
}

// Truncations of good presses and random bytes give a press or an error, never a crash.
TEST(VersusRunPress, TruncatedAndRandomTexts) {
    // Only the cuts that end after a whole action name parse, such as "4096:Confirm" and
    // "4096:Confirm+Back". All of them contain the colon, so the step is never a shortened number
    // like 409.
    const std::string good = "4096:Confirm+Back+Pause";
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const auto press = parse_press(std::string_view(good).substr(0, n));
        if (press) {
            EXPECT_EQ(press->step, 4096u);
        }
    }
    // The seed is fixed and the output of mt19937 is set by the standard, so each run tries the
    // same texts.
    std::mt19937 rng(40);
    const std::string alphabet = "0123456789:+UpDownLeftRightConfirmBackPause \x01\xff";
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        // Lengths run from 0 to 23, so the empty text is tried too.
        const int length = int(rng() % 24);
        for (int k = 0; k < length; ++k) {
            text += alphabet[rng() % alphabet.size()];
        }
        const auto press = parse_press(text);
        if (press) {
            // A text that parses names at least one action, so an empty MenuNav would mean that a
            // word was skipped.
            EXPECT_NE(press->nav, MenuNav{}) << text;
        }
    }
}

TEST(VersusRunTool, RefusalsGetOneLineAndStatus1) {
    const std::string meadow = std::string("'") + MEADOW + "'";
    struct Case {
        std::string args;
        std::string start;
    };
    // The cases cover the stages of a run: parsing the options, loading the world and finding the
    // fighters. A missing or an extra positional argument gets the usage text instead of an error
    // line.
    const Case cases[] = {
        {"/no/such.world gummet", "Error: Loading /no/such.world failed: "},
        {meadow + " gummet,nobody", "Error: unknown fighter \"nobody\""},
        {meadow + " gummet:brutal", "Error: "},
        {meadow + " gummet,pip,pip,pip,pip", "Error: expected 1 to 4 fighters, got 5"},
        {meadow + " gummet --nav 5:Jump", "Error: --nav: "},
        {meadow + " gummet --nav", "Error: --nav needs a value"},
        {meadow + " gummet --steps -3", "Error: --steps: "},
        {meadow + " gummet --seed 3", "Error: unknown option '--seed'"},
        {meadow, "Usage: versus-run "},
        {meadow + " gummet pip", "Usage: versus-run "},
    };
    for (const Case &c : cases) {
        const auto outcome = versus_run(c.args);
        EXPECT_EQ(outcome.status, 1) << c.args;
        EXPECT_TRUE(outcome.out.starts_with(c.start)) << c.args << "\n" << outcome.out;
    }
    // Help prints the same text as a wrong argument count, but with status 0.
    const auto help = versus_run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: versus-run "));
}

TEST(VersusRunTool, TheSameRunPrintsTheSame) {
    // Computer players at two levels for 900 steps, 15 s of play, so their decisions must repeat
    // exactly too.
    const std::string args = std::string("'") + MEADOW + "' gummet:hard,pip:easy --steps 900";
    const auto first = versus_run(args);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(versus_run(args).out, first.out);
    EXPECT_TRUE(first.out.starts_with("step 0 screen=VersusPlay cursor=0 cues=3:0 toast=-\n"));
}

// With live audio the same match plays as it prints without it, and its sound reaches the device: SDL's
// disk driver writes what it gets to a file, the intro's music and cues for four seconds.
TEST(VersusRunTool, LiveAudioPlaysTheSameMatchOnTheDevice) {
    const auto sound = testkit::scratch_dir("versus_run_live_audio") / "sound.f32";
    // 240 steps at 1/60 s are 4 s, which the live run really takes because it waits for each
    // step's time.
    const std::string args =
        std::string("'") + MEADOW + "' gummet:hard,pip:hard,quillo:hard,blitz:hard --steps 240";
    const auto recorded = versus_run(args);
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    // Error output is dropped, so messages of the audio driver can't mix with the step lines
    // compared below.
    const auto live =
        testkit::run_command("{ SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() + "' " +
                             VERSUS_RUN_PATH + " " + args + " --live-audio 2>/dev/null; }");
    ASSERT_EQ(live.status, 0) << live.out;
    EXPECT_EQ(live.out, recorded.out);
    std::ifstream in(sound, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    // Reading stops at the first incomplete float, so a file cut off in the middle of a sample
    // does no harm.
    while (in.read(reinterpret_cast<char *>(&sample), sizeof sample)) {
        samples.push_back(sample);
    }
    // The last buffers may not reach the file before the program ends.
    EXPECT_GE(samples.size(), 2u * 44100 * 3);
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::fmax(peak, std::fabs(s));
    }
    // A peak above 0.05 tells sound from a file of silence, and one below 1 shows that the mix
    // stays under full scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 1.0f);
}

} // namespace
