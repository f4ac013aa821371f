/*
 * Checks how a single jump line is parsed into a song and written back as text. Most tests send
 * one line of text through Song::read, then either inspect the parsed jump, compare the error
 * message, or serialize the song and compare the whole output. The writer's handling of values the
 * parser refuses is tested on a song built by hand, and the comparison helpers are called
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tunesmith/track/format/jump_clauses.hpp>
#include <tunesmith/track/multisong/song.hpp>

namespace ms = tunesmith::track::multisong;
namespace tf = tunesmith::track::format;

namespace {

std::expected<ms::Song, tf::ParseError> read_line(const std::string &line) {
    const std::vector<std::string> block{line};
    return ms::Song::read(block);
}

std::string written(const ms::Song &song) {
    std::string out;
    song.serialize(out);
    return out;
}

TEST(JumpClauses, BareJumpHasDefaults) {
    const auto song = read_line("@jump chorus");
    ASSERT_TRUE(song);
    ASSERT_EQ(song->jumps.size(), 1u);
    const ms::Jump &jump = song->jumps[0];
    EXPECT_EQ(jump.target, "chorus");
    EXPECT_EQ(jump.skip, 0.0f);
    EXPECT_FALSE(jump.tempo);
    EXPECT_FALSE(jump.transition);
    EXPECT_FALSE(jump.condition);
}

TEST(JumpClauses, EveryClause) {
    // Clauses appear in their fixed order: skip, tempo, via with sound, then if. The escape is the
    // multiplication sign, which marks the number as a factor on the tempo.
    const auto song = read_line("@jump chorus 8 tempo \u00d71.25 via riser sound pad if energy >= 0.5");
    ASSERT_TRUE(song);
    const ms::Jump &jump = song->jumps[0];
    EXPECT_EQ(jump.skip, 8.0f);
    EXPECT_EQ(jump.tempo, ms::JumpTempo::carry(1.25f));
    EXPECT_EQ(jump.transition, (tunesmith::song::JumpTransition{"riser", "pad"}));
    ASSERT_TRUE(jump.condition);
    // decltype names the variant type of source, so the comparison checks both the alternative
    // held and the parameter name in it.
    EXPECT_EQ(jump.condition->source, (decltype(jump.condition->source){ms::JumpCondition::Param{"energy"}}));
    EXPECT_EQ(jump.condition->comparison, ms::Comparison::GreaterEqual);
    EXPECT_EQ(jump.condition->value, 0.5f);
}

TEST(JumpClauses, TempoForms) {
    // An asterisk is accepted as another spelling of the multiplication sign, but the writer emits
    // only the sign itself. A number without either is an absolute tempo, as 140 below.
    auto song = read_line("@jump chorus tempo *0.5");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->jumps[0].tempo, ms::JumpTempo::carry(0.5f));
    EXPECT_EQ(written(*song), "@tempo 120\n@jump chorus tempo \u00d70.5\n");
    song = read_line("@jump chorus tempo 140");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->jumps[0].tempo, ms::JumpTempo::absolute(140.0f));
}

TEST(JumpClauses, JumpAtPositionsAndPlays) {
    // The position comes before the target. A word such as drop is read as a marker, while a
    // number such as 16 is read as a beat.
    auto song = read_line("@jump-at drop outro if plays >= 2");
    ASSERT_TRUE(song);
    const ms::JumpAt &at = song->jump_ats[0];
    EXPECT_EQ(at.position, ms::SongPosition{ms::SongPosition::Marker{"drop"}});
    EXPECT_EQ(at.target, "outro");
    EXPECT_TRUE(std::holds_alternative<ms::JumpCondition::Plays>(at.condition->source));
    EXPECT_EQ(at.condition->value, 2.0f);
    song = read_line("@jump-at 16 outro 4");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->jump_ats[0].position, ms::SongPosition{ms::SongPosition::Beat{16.0f}});
    EXPECT_EQ(song->jump_ats[0].skip, 4.0f);
    song = read_line("@jump a if random < 0.25");
    ASSERT_TRUE(song);
    EXPECT_TRUE(std::holds_alternative<ms::JumpCondition::Random>(song->jumps[0].condition->source));
    EXPECT_EQ(song->jumps[0].condition->comparison, ms::Comparison::Less);
}

TEST(JumpClauses, Failures) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"@jump chorus tempo", "jump 'tempo' needs a value"},
        {"@jump-at 4 chorus tempo", "jump-at 'tempo' needs a value"},
        {"@jump chorus tempo x", "invalid number for jump tempo: 'x'"},
        {"@jump chorus tempo *", "invalid number for jump tempo carry factor: ''"},
        {"@jump chorus tempo \u00d7fast", "invalid number for jump tempo carry factor: 'fast'"},
        {"@jump-at 16 outro if plays >= 2.5", "plays condition needs a whole number, got '2.5'"},
        {"@jump a if plays > -1", "plays condition needs a whole number, got '-1'"},
        {"@jump a if random", "condition needs a comparison"},
        {"@jump a if", "condition needs a source"},
        {"@jump a if random <", "condition needs a value"},
        {"@jump a if speed =< 1", "unknown comparison '=<'"},
        {"@jump a if speed < x", "invalid number for condition value: 'x'"},
        {"@jump a if random < 0.5 tempo 90", "extra tokens after condition"},
        {"@jump a via m sound s tempo 90", "expected 'if', got 'tempo'"},
        {"@jump a b", "invalid number for jump skip: 'b'"},
        {"@jump-at 1 a b", "invalid number for jump-at skip: 'b'"},
        {"@jump a 8 8", "expected 'if', got '8'"},
        {"@jump a via", "jump 'via' needs a motif name"},
        {"@jump a via riser", "jump 'via' needs 'sound <name>'"},
        {"@jump a via riser pad", "expected 'sound', got 'pad'"},
        {"@jump-at x a via riser sound", "jump-at 'via sound' needs a sound name"},
    };
    for (const auto &[line, message] : cases) {
        const auto song = read_line(line);
        // Stops at the first line that parses, since error() may only be called on a result that
        // holds an error.
        ASSERT_FALSE(song) << line;
        EXPECT_EQ(tf::to_string(song.error()), "line 1: " + message) << line;
    }
}

TEST(JumpClauses, WritingRoundTrips) {
    // These lines already use the writer's own spelling, so the output must match them character
    // for character after the tempo line.
    const std::vector<std::string> lines{
        "@jump chorus 8 tempo \u00d71.25 via riser sound pad if energy >= 0.5",
        "@jump chorus tempo 140",
        "@jump a if random < 0.25",
        "@jump a if plays != 3",
        "@jump a via m sound s",
        "@jump-at drop outro if plays >= 2",
        "@jump-at 16.5 outro -2 if x == -1.5",
    };
    for (const auto &line : lines) {
        const auto song = read_line(line);
        ASSERT_TRUE(song) << line;
        EXPECT_EQ(written(*song), "@tempo 120\n" + line + "\n");
    }
    // A skip of 0 equals the default and is left out when written, so this line cannot come back
    // unchanged.
    const auto zero = read_line("@jump a 0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(written(*zero), "@tempo 120\n@jump a\n");
}

TEST(JumpClauses, PlaysValuesAreWrittenAsSaturatedWholeNumbers) {
    ms::Song song;
    // Built by hand because the parser rejects negative or fractional play counts. The writer
    // clamps and truncates instead: -3 becomes 0, 1e20 becomes 4294967295, the largest 32-bit
    // unsigned value, and 2.75 becomes 2.
    ms::Jump jump{"a", 0.0f, std::nullopt, std::nullopt,
                  ms::JumpCondition{ms::JumpCondition::Plays{}, ms::Comparison::Greater, -3.0f}};
    song.jumps = {jump, jump, jump};
    song.jumps[1].condition->value = 1e20f;
    song.jumps[2].condition->value = 2.75f;
    EXPECT_EQ(written(song), "@tempo 120\n@jump a if plays > 0\n@jump a if plays > 4294967295\n"
                             "@jump a if plays > 2\n");
}

TEST(JumpClauses, ComparisonsHoldTheSourceOnTheLeft) {
    EXPECT_TRUE(ms::compare(ms::Comparison::Less, 1.0f, 2.0f));
    EXPECT_FALSE(ms::compare(ms::Comparison::Greater, 1.0f, 2.0f));
    EXPECT_TRUE(ms::compare(ms::Comparison::LessEqual, 2.0f, 2.0f));
    EXPECT_TRUE(ms::compare(ms::Comparison::GreaterEqual, 2.0f, 2.0f));
    EXPECT_TRUE(ms::compare(ms::Comparison::Equal, 2.0f, 2.0f));
    EXPECT_TRUE(ms::compare(ms::Comparison::NotEqual, 1.0f, 2.0f));
    // Relies on the six comparisons having the codes 0 to 5. Another comparison needs a higher
    // bound here, or its symbol goes untested.
    for (int code = 0; code < 6; ++code) {
        const auto c = static_cast<ms::Comparison>(code);
        EXPECT_EQ(ms::comparison_from_symbol(ms::comparison_symbol(c)), c);
    }
}

} // namespace
