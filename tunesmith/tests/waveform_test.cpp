/*
 * Checks the shapes that sounds are built from, and the text they are parsed from, against values
 * small enough to work out by hand. Breakpoints carry a position, a value and a Curve;
 * sample_envelope reads them as a one-shot line, whereas sample_wave treats them as one repeating
 * period and turns them into a table that table_sample reads by angle. The parser tests expect the
 * same breakpoint and curve types to come out of text, with errors that name the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/pitch.hpp>
#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/table_sample.hpp>
#include <tunesmith/track/format/curves.hpp>
#include <tunesmith/waveform.hpp>

namespace song = tunesmith::song;
namespace tf = tunesmith::track::format;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// ASSERT leaves only this helper, so a missing or wrongly sized table is reported without being
// indexed and the calling test moves on to its next table.
void expect_table(const std::optional<std::vector<float>> &table, const std::vector<float> &expected) {
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*table)[i], expected[i], 1e-6f) << i;
    }
}

TEST(StandardWaveform, FourEntryTables) {
    // The four entries sit at 0, 1/4, 1/2 and 3/4 of the period, so the saw, 2p - 1, reads -1,
    // -0.5, 0, 0.5.
    expect_table(song::standard_waveform("triangle", 4), {0.0f, 1.0f, 0.0f, -1.0f});
    expect_table(song::standard_waveform("hard_square", 4), {1.0f, 1.0f, -1.0f, -1.0f});
    // The hill values match 2 * sin(θ / 2) - 1: at a quarter turn that is 2 * 0.7071 - 1 = 0.4142.
    const float r = std::sqrt(2.0f) - 1.0f;
    expect_table(song::standard_waveform("hill", 4), {-1.0f, r, 1.0f, r});
    expect_table(song::standard_waveform("saw", 4), {-1.0f, -0.5f, 0.0f, 0.5f});
    expect_table(song::standard_waveform("sine", 4), {0.0f, 1.0f, 0.0f, -1.0f});
    expect_table(song::standard_waveform("soft_square", 4), {0.0f, 0.5f, 0.0f, -0.5f});
    // Names are matched with their case, and an unknown name gives no table instead of a default
    // one.
    EXPECT_FALSE(song::standard_waveform("noise", 4));
    EXPECT_FALSE(song::standard_waveform("Sine", 4));
    EXPECT_EQ(song::standard_waveform("sine", 256)->size(), 256u);
}

TEST(StandardWaveform, NegativeAnglesUseTheFractionTowardZero) {
    // p = -0.25 for θ = -π/2: saw gives 2p - 1, triangle 4p.
    EXPECT_FLOAT_EQ(tunesmith::waveform::saw(-pi / 2.0f), -1.5f);
    EXPECT_FLOAT_EQ(tunesmith::waveform::triangle(-pi / 2.0f), -1.0f);
    EXPECT_EQ(tunesmith::waveform::hard_square(-pi / 2.0f), 1.0f);
}

TEST(Curve, EasedShapes) {
    EXPECT_FLOAT_EQ(song::Curve::linear().eased(0.3f), 0.3f);
    // The first flag eases the start and the second the end; with both set the curve is symmetric
    // and passes through 0.5 half way. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    EXPECT_NEAR((song::Curve{true, false}.eased(0.5f)), 1.0f - std::cos(pi / 4.0f), 1e-6f);
    EXPECT_NEAR((song::Curve{false, true}.eased(0.5f)), std::sin(pi / 4.0f), 1e-6f);
    EXPECT_NEAR(song::Curve::ease().eased(0.5f), 0.5f, 1e-6f);
}

TEST(SampleEnvelope, Breakpoints) {
    const std::vector<song::WavePoint> points{{0.0f, 0.0f, song::Curve::ease()},
                                              {1.0f, 1.0f, song::Curve::linear()}};
    EXPECT_NEAR(song::sample_envelope(points, 0.5f), 0.5f, 1e-6f);
    // The curve of a segment's left point shapes it: ease gives (1 - cos(π / 4)) / 2 = 0.146,
    // where the right point's linear would give 0.25.
    EXPECT_NEAR(song::sample_envelope(points, 0.25f), 0.146f, 1e-3f);
    // Outside the points the nearest end value holds. No points at all read as 0, and a single
    // point is constant.
    EXPECT_EQ(song::sample_envelope(points, -1.0f), 0.0f);
    EXPECT_EQ(song::sample_envelope(points, 2.0f), 1.0f);
    EXPECT_EQ(song::sample_envelope({}, 0.5f), 0.0f);
    EXPECT_EQ(song::sample_envelope({{0.5f, 0.3f, song::Curve::ease()}}, 0.9f), 0.3f);
    const std::vector<song::WavePoint> step{{0.0f, 0.0f, song::Curve::linear()},
                                            {0.5f, 0.2f, song::Curve::linear()},
                                            {0.5f, 0.8f, song::Curve::linear()},
                                            {1.0f, 1.0f, song::Curve::linear()}};
    // Two points at the same x make a jump, and the later one wins exactly on it. The zero-width
    // segment between them must not be divided by.
    EXPECT_FLOAT_EQ(song::sample_envelope(step, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(song::sample_envelope(step, 0.75f), 0.9f);
    EXPECT_FLOAT_EQ(song::sample_envelope(step, 0.25f), 0.1f);
}

TEST(SampleWave, WrapsAroundOnePeriod) {
    const std::vector<song::WavePoint> points{{0.0f, 0.0f, song::Curve::linear()},
                                              {0.5f, 1.0f, song::Curve::linear()}};
    EXPECT_FLOAT_EQ(song::sample_wave_at(points, 0.25f), 0.5f);
    // After the last point the wave heads back to the first one a period later, from (0.5, 1) to
    // (1, 0), so 0.75 is half way.
    EXPECT_FLOAT_EQ(song::sample_wave_at(points, 0.75f), 0.5f);
    const std::vector<song::WavePoint> late{{0.25f, 1.0f, song::Curve::linear()},
                                            {0.75f, 0.0f, song::Curve::linear()}};
    // Before the first point the wrap segment runs from (0.75, 0) to (1.25, 1).
    EXPECT_FLOAT_EQ(song::sample_wave_at(late, 0.0f), 0.5f);
    const std::vector<song::WavePoint> one{{0.3f, 0.7f, song::Curve::ease()}};
    EXPECT_EQ(song::sample_wave(one, 8), std::vector<float>(8, 0.7f));
    EXPECT_FLOAT_EQ(song::sample_wave_at(one, 0.9f), 0.7f);
    // An empty point list gives an empty table whatever size is asked for, so table_sample has to
    // accept one and return 0.
    EXPECT_TRUE(song::sample_wave({}, 256).empty());
    EXPECT_EQ(tunesmith::synth::table_sample({}, 1.0f), 0.0f);
    const auto table = song::sample_wave(points, 4);
    ASSERT_EQ(table.size(), 4u);
    // Entry i is the wave at i / 4, so entry 1 is read at 0.25, half way up the rise.
    EXPECT_FLOAT_EQ(table[1], 0.5f);
    EXPECT_FLOAT_EQ(table[2], 1.0f);
    EXPECT_FLOAT_EQ(table[3], 0.5f);
}

TEST(TableSample, InterpolatesAcrossTheWrap) {
    const std::vector<float> table{0.0f, 1.0f};
    // With two entries, 3π/2 is position 1.5, between the last entry and the first: half of 1 plus
    // half of 0.
    EXPECT_NEAR(tunesmith::synth::table_sample(table, 3.0f * pi / 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(tunesmith::synth::table_sample(table, pi / 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(tunesmith::synth::table_sample(table, -pi / 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(tunesmith::synth::table_sample(table, pi), 1.0f, 1e-6f);
    // An angle that is not finite has no position in the table, so NaN comes back instead of an
    // entry.
    EXPECT_TRUE(std::isnan(tunesmith::synth::table_sample(table, INFINITY)));
    EXPECT_TRUE(std::isnan(tunesmith::synth::table_sample(table, NAN)));
}

TEST(Ramps, EmptyForNeutralTargets) {
    // A pitch-like ramp starts from 0 and a volume ramp from 1, so a target equal to the start
    // changes nothing and yields no points.
    EXPECT_TRUE(song::ramp_curve(0.0f, song::Curve::ease()).empty());
    EXPECT_TRUE(song::volume_ramp(1.0f, song::Curve::ease()).empty());
    // The requested curve goes on the first point, which shapes the only segment; the end point is
    // linear.
    EXPECT_EQ(
        song::ramp_curve(3.0f, song::Curve{true, false}),
        (std::vector<song::WavePoint>{{0.0f, 0.0f, {true, false}}, {1.0f, 3.0f, song::Curve::linear()}}));
    EXPECT_EQ(song::volume_ramp(0.5f, song::Curve::linear()),
              (std::vector<song::WavePoint>{{0.0f, 1.0f, song::Curve::linear()},
                                            {1.0f, 0.5f, song::Curve::linear()}}));
}

TEST(CurveWords, ParseAndPeek) {
    EXPECT_EQ(tf::sounds::parse_curve("ease-in", 1), (song::Curve{true, false}));
    EXPECT_EQ(tf::sounds::parse_curve("ease-out", 1), (song::Curve{false, true}));
    EXPECT_EQ(tf::sounds::parse_curve("ease", 1), song::Curve::ease());
    // The second argument only supplies the line number for the error. Matching is case-sensitive,
    // so "Ease" is rejected.
    EXPECT_EQ(tf::sounds::parse_curve("linear", 1), song::Curve::linear());
    EXPECT_EQ(tf::to_string(tf::sounds::parse_curve("Ease", 5).error()),
              "line 5: unknown curve 'Ease' (expected linear, ease-in, ease-out or ease)");
    tf::Tokens tokens("ease-out 0.5");
    // curve_token consumes a word only if it names a curve. "0.5" does not, so it stays in place
    // for the next() call below.
    EXPECT_EQ(tf::sounds::curve_token(tokens), (song::Curve{false, true}));
    EXPECT_EQ(tf::sounds::curve_token(tokens), std::nullopt);
    EXPECT_EQ(tokens.next(), "0.5");
}

TEST(WavePoints, InlineBreakpoints) {
    // Spaces around commas are optional, and a point without a curve word gets ease.
    const auto points = tf::parse_wave_points("0 0, 0.5 1 ease-in,1 0", 3);
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<song::WavePoint>{{0.0f, 0.0f, song::Curve::ease()},
                                                     {0.5f, 1.0f, {true, false}},
                                                     {1.0f, 0.0f, song::Curve::ease()}}));
    // A trailing comma counts as one more, empty point and fails like empty text. A fourth word is
    // rejected even when the first three are valid.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0 0,", "envelope point needs '<x> <y> [curve]'"},
        {"", "envelope point needs '<x> <y> [curve]'"},
        {"0", "envelope point needs '<x> <y> [curve]'"},
        {"0 1 ease 2", "envelope point needs '<x> <y> [curve]'"},
        {"a 1", "invalid number for envelope x: 'a'"},
        {"0 b", "invalid number for envelope y: 'b'"},
        {"0 1 bumpy", "unknown curve 'bumpy' (expected linear, ease-in, ease-out or ease)"},
    };
    for (const auto &[text, message] : cases) {
        const auto parsed = tf::parse_wave_points(text, 9);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(tf::to_string(parsed.error()), "line 9: " + message) << text;
    }
}

TEST(AudioFileName, ByExtension) {
    // Case is ignored, and only the part after the last dot counts, as "x.y.Ogg" shows.
    for (const char *name : {"kick.WAV", "loop.flac", "a.mp3", "x.y.Ogg"}) {
        EXPECT_TRUE(song::is_audio_filename(name)) << name;
    }
    // "wav" has no dot and therefore no extension, and in "kick.wav.txt" the last extension
    // decides.
    for (const char *name : {"kick", "kick.wave", "archive.tar.gz", "wav", "kick.wav.txt"}) {
        EXPECT_FALSE(song::is_audio_filename(name)) << name;
    }
}

} // namespace
