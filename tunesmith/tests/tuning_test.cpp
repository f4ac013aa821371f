/*
 * Pins how a block of lines is read into steps and a period, how a step number becomes a frequency
 * ratio, and how a tuning is written back. The steps are the ratios within one period; beyond its
 * end they repeat, multiplied by the period. Blocks go through read_ok or read_error, and the
 * writing test feeds serialize's output back into read_ok, so reader and writer have to agree on
 * the format and on the order of lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tunesmith/song/pitch.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/track/format/tuning_line.hpp>
#include <tunesmith/track/multisong/tuning.hpp>

namespace song = tunesmith::song;
namespace tf = tunesmith::track::format;
namespace tuning = tunesmith::track::multisong::tuning;

namespace {

song::Tuning read_ok(std::vector<std::string> block) {
    auto t = tuning::read(block);
    EXPECT_TRUE(t) << (t ? "" : tf::to_string(t.error().cause));
    return t ? *t : song::Tuning{};
}

// The prefix is the line given by the reader and the cause names it again; both count from 1 and
// include blank lines, so {"", "1/2/3"} reports 2 twice.
std::string read_error(std::vector<std::string> block) {
    auto t = tuning::read(block);
    EXPECT_FALSE(t);
    return t ? std::string("no error")
             : "at " + std::to_string(t.error().line) + ": " + tf::to_string(t.error().cause);
}

TEST(Tuning, DefaultIsTwelveEqualSteps) {
    const song::Tuning t;
    ASSERT_EQ(t.steps.size(), 12u);
    EXPECT_EQ(t.period, 2.0f);
    for (std::size_t i = 0; i < 12; ++i) {
        // The power is taken in double and rounded once to float; a computation in float could
        // differ in the last bit and fail this exact comparison.
        EXPECT_EQ(t.steps[i], static_cast<float>(std::pow(2.0, i / 12.0)));
    }
    EXPECT_EQ(t.ratio(12.0f), 2.0f);
    EXPECT_EQ(t.ratio(-12.0f), 0.5f);
    // A fraction is interpolated geometrically: halfway from 1 to steps[1] is the square root of
    // their product.
    EXPECT_FLOAT_EQ(t.ratio(0.5f), std::sqrt(t.steps[1]));
    // -1 rounds down to period -1, step 11, so 2^(11/12) is halved. Rounding toward zero would
    // pick the wrong period.
    EXPECT_FLOAT_EQ(t.ratio(-1.0f), 0.5f * std::pow(2.0f, 11.0f / 12.0f));
}

TEST(Tuning, EqualAndFromRatios) {
    const song::Tuning five = song::Tuning::equal(5);
    ASSERT_EQ(five.steps.size(), 5u);
    EXPECT_FLOAT_EQ(five.steps[3], std::pow(2.0f, 3.0f / 5.0f));
    EXPECT_EQ(song::Tuning::equal(0).steps, std::vector<float>{1.0f});
    // Steps are divided by the first one, so {2, 3} becomes {1, 1.5}.
    EXPECT_EQ(song::Tuning::from_ratios(3.0f, {2.0f, 3.0f}).steps, (std::vector<float>{1.0f, 1.5f}));
    // A first step of 0 cannot be divided by, so the list stays as given.
    EXPECT_EQ(song::Tuning::from_ratios(2.0f, {0.0f, 3.0f}).steps, (std::vector<float>{0.0f, 3.0f}));
    EXPECT_EQ(song::Tuning::from_ratios(2.0f, {}).steps, std::vector<float>{1.0f});
}

// With no steps given there is the single step 1 and period 2, so a whole step is an octave and
// step 3 gives 2^3 = 8.
TEST(TuningBlock, EmptyBlockIsOneStepPerOctave) {
    const song::Tuning t = read_ok({"", "  "});
    EXPECT_EQ(t.steps, std::vector<float>{1.0f});
    EXPECT_EQ(t.period, 2.0f);
    EXPECT_EQ(t.ratio(1.0f), 2.0f);
    EXPECT_EQ(t.ratio(3.0f), 8.0f);
    EXPECT_FLOAT_EQ(t.ratio(0.5f), std::sqrt(2.0f));
}

TEST(TuningBlock, EqualLines) {
    EXPECT_EQ(read_ok({"equal 5"}), song::Tuning::equal(5));
    EXPECT_EQ(read_ok({"equal +5 ignored"}), song::Tuning::equal(5));
    EXPECT_EQ(read_ok({"equal 0"}).steps, std::vector<float>{1.0f});
    // An equal line also sets the period back to 2, so a period line has to come after it to last.
    EXPECT_EQ(read_ok({"period 3", "equal 7"}).period, 2.0f);
    const song::Tuning kept = read_ok({"equal 7", "period 3"});
    EXPECT_EQ(kept.period, 3.0f);
    EXPECT_EQ(kept.steps, song::Tuning::equal(7).steps);
    EXPECT_EQ(read_ok({"equal 2", "3/2"}).steps.size(), 3u);
    EXPECT_EQ(read_ok({"equal 4096"}).steps.size(), 4096u);
}

TEST(TuningBlock, JustRatiosNormalise) {
    const std::vector<float> just{1.0f, 9.0f / 8, 5.0f / 4, 4.0f / 3, 3.0f / 2, 5.0f / 3, 15.0f / 8};
    EXPECT_EQ(read_ok({"1 9/8 5/4 4/3 3/2 5/3 15/8"}).steps, just);
    // The division by the first step waits for the whole block: 8/3 becomes 4/3 through the 2 on
    // the line before. Dividing line by line would turn 8/3 into 1.
    const song::Tuning doubled = read_ok({"2 9/4 5/2", "8/3 3 10/3 15/4"});
    ASSERT_EQ(doubled.steps.size(), just.size());
    for (std::size_t i = 0; i < just.size(); ++i) {
        EXPECT_FLOAT_EQ(doubled.steps[i], just[i]);
    }
    EXPECT_EQ(read_ok({"0 1 2"}).steps, (std::vector<float>{0.0f, 1.0f, 2.0f}));
}

TEST(TuningBlock, Errors) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"1 3/0"}, "at 1: line 1: ratio has zero denominator"},
        {{"", "1/2/3"}, "at 2: line 2: invalid number for ratio denominator: '2/3'"},
        {{"x/2"}, "at 1: line 1: invalid number for ratio numerator: 'x'"},
        {{"1 cents"}, "at 1: line 1: invalid number for ratio: 'cents'"},
        {{"equal"}, "at 1: line 1: equal needs a step count"},
        {{"equal -3"}, "at 1: line 1: invalid step count '-3'"},
        {{"equal +"}, "at 1: line 1: invalid step count '+'"},
        {{"equal 5.5"}, "at 1: line 1: invalid step count '5.5'"},
        {{"equal 99999999999"}, "at 1: line 1: invalid step count '99999999999'"},
        {{"equal 4097"}, "at 1: line 1: step count '4097' is above the limit of 4096"},
        {{"period"}, "at 1: line 1: period needs a ratio"},
        {{"period 3/0"}, "at 1: line 1: ratio has zero denominator"},
    };
    for (const auto &[block, message] : cases) {
        EXPECT_EQ(read_error(block), message) << block.back();
    }
    song::Tuning t({}, 2.0f);
    // Reading a block skips blank lines, so this error needs a direct call; the 4 passed in is the
    // line the message names.
    EXPECT_EQ(tf::to_string(tf::apply_tuning_line(t, "", 4).error()), "line 4: empty tuning line");
}

TEST(TuningRatio, PeriodThree) {
    const song::Tuning t({1.0f, 1.5f}, 3.0f);
    EXPECT_EQ(t.ratio(2.0f), 3.0f);
    // Step 3 in a two-step tuning is one period and one step: 3 * 1.5 = 4.5.
    EXPECT_EQ(t.ratio(3.0f), 4.5f);
    EXPECT_FLOAT_EQ(t.ratio(1.5f), 1.5f * std::sqrt(3.0f / 1.5f));
    EXPECT_FLOAT_EQ(t.ratio(-1.0f), 1.5f / 3.0f);
    EXPECT_TRUE(std::isnan(t.ratio(NAN)));
    EXPECT_EQ(song::Tuning({}, 2.0f).ratio(2.0f), 4.0f);
}

TEST(TuningBlock, WritesEqualPeriodAndSteps) {
    const auto write = [](const song::Tuning &t) {
        std::string out;
        tuning::serialize(t, out);
        return out;
    };
    EXPECT_EQ(write(song::Tuning::equal(19)), "equal 19\n");
    EXPECT_EQ(write(song::Tuning({1.0f, 1.5f}, 3.0f)), "period 3\n1 1.5\n");
    EXPECT_EQ(write(song::Tuning({1.0f, 1.25f, 1.5f}, 2.0f)), "1 1.25 1.5\n");
    EXPECT_EQ(write(song::Tuning({1.0f}, 2.0f)), "1\n");
    // A single step is not reported as equal, which is why {1} is written as a plain 1 above.
    EXPECT_EQ(tuning::equal_steps(song::Tuning::equal(1)), std::nullopt);
    EXPECT_EQ(tuning::equal_steps(song::Tuning{}), 12u);
    // The last block has equal steps but a period of 1.5. A writer that put the period ahead of an
    // equal line would lose it, since reading the equal line resets the period to 2.
    for (const auto &block : std::vector<std::vector<std::string>>{{"equal 5"},
                                                                   {"period 3", "1 1.5"},
                                                                   {"1 9/8 5/4 4/3 3/2 5/3 15/8"},
                                                                   {},
                                                                   {"equal 12", "period 1.5"}}) {
        const song::Tuning t = read_ok(block);
        std::vector<std::string> written;
        const std::string text = write(t);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            written.push_back(text.substr(start, end - start));
            // Relies on the written text ending in a newline: otherwise find gives npos, end + 1
            // wraps to 0 and the loop starts over.
            start = end + 1;
        }
        EXPECT_EQ(read_ok(written), t) << text;
    }
}

TEST(PitchToFrequency, DefaultAndCustomTunings) {
    const song::Tuning standard;
    EXPECT_EQ(song::pitch_to_frequency_in(standard, 0.0f, 440.0f), 440.0f);
    EXPECT_EQ(song::pitch_to_frequency_in(standard, 12.0f, 440.0f), 880.0f);
    EXPECT_EQ(song::pitch_to_frequency_in(standard, -12.0f, 440.0f), 220.0f);
    EXPECT_NEAR(song::pitch_to_frequency_in(standard, 1.0f, 440.0f), 466.16f, 0.01f);
    const song::Tuning fifths({1.0f, 1.5f}, 2.0f);
    EXPECT_EQ(song::pitch_to_frequency_in(fifths, 3.0f, 100.0f), 100.0f * 2.0f * 1.5f);
}

} // namespace
