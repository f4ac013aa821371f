/*
 * Checks how a song's block of "@" lines is read, edited and written back, then the two types that
 * place things in time: positions named by beat or marker, and the conversion between beats and
 * seconds. Block tests pass text lines through read_ok or read_error, which both call
 * ms::Song::read, and compare the resulting fields or the exact error text. The writer is tested
 * on songs read the same way, so its expectations depend on the reader too. No test shares state
 * with another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tunesmith/song/tempo.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/multisong/song.hpp>

namespace ms = tunesmith::track::multisong;
namespace tf = tunesmith::track::format;

namespace {

// The braces hold two pointers to `const char *`, which do not convert to std::string, so the
// vector's range constructor is chosen and each literal becomes one string.
std::vector<std::string> lines(std::initializer_list<const char *> texts) {
    return {texts.begin(), texts.end()};
}

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failed read the caller goes on with a default song.
ms::Song read_ok(std::vector<std::string> block) {
    auto song = ms::Song::read(block);
    EXPECT_TRUE(song) << (song ? "" : tf::to_string(song.error()));
    return song ? *song : ms::Song{};
}

// A block that reads well gives "no error", so the caller's comparison fails too and never touches
// the error of a successful read.
std::string read_error(std::vector<std::string> block) {
    auto song = ms::Song::read(block);
    EXPECT_FALSE(song);
    return song ? std::string("no error") : tf::to_string(song.error());
}

TEST(SongBlock, EmptyBlockHasTheDefaults) {
    const ms::Song song = read_ok({});
    EXPECT_EQ(song.bpm, 120.0f);
    EXPECT_EQ(song.end_ratio, 1.0f);
    EXPECT_EQ(song.beats_per_bar, 4u);
    EXPECT_EQ(song.beat_unit, 4u);
    EXPECT_FALSE(song.length);
    EXPECT_FALSE(song.seed);
    EXPECT_FALSE(song.tempo_param);
    EXPECT_TRUE(song.layers.empty());
    // Blank lines, tabs included, count as no directive and leave the song equal to one read from
    // no lines.
    EXPECT_EQ(song, read_ok(lines({"", "   ", "\t"})));
}

TEST(SongBlock, Tempo) {
    // The end tempo is stored relative to the start: 150 / 100 = 1.5.
    ms::Song song = read_ok(lines({"@tempo 100 150"}));
    EXPECT_EQ(song.bpm, 100.0f);
    EXPECT_EQ(song.end_ratio, 1.5f);
    // A start of 0 allows no ratio, so the end tempo is dropped and the ratio stays at 1.
    song = read_ok(lines({"@tempo 0 150"}));
    EXPECT_EQ(song.bpm, 0.0f);
    EXPECT_EQ(song.end_ratio, 1.0f);
    // With a start below zero the second word is not even checked: "x" passes here but is an error
    // after 100.
    song = read_ok(lines({"@tempo -10 x"}));
    EXPECT_EQ(song.bpm, -10.0f);
    EXPECT_EQ(song.end_ratio, 1.0f);
    EXPECT_EQ(read_error(lines({"@tempo 100 x"})), "line 1: invalid number for end tempo: 'x'");

    song = read_ok(lines({"@tempo 90", "@tempo param speed"}));
    EXPECT_EQ(song.bpm, 90.0f);
    ASSERT_TRUE(song.tempo_param);
    EXPECT_EQ(song.tempo_param->name, "speed");
    EXPECT_EQ(song.tempo_param->scale, 1.0f);
    // Order matters: a fixed tempo removes a binding read before it, while a binding read after a
    // fixed tempo keeps both.
    song = read_ok(lines({"@tempo param speed 2", "@tempo 90"}));
    EXPECT_FALSE(song.tempo_param);
    EXPECT_EQ(song.bpm, 90.0f);
}

TEST(SongBlock, LayersKeepTheirWholeName) {
    // The rest of the line is one name with its outer blanks trimmed, so "lead pad" is a single
    // layer and a bare "@layer" adds one with an empty name.
    const ms::Song song = read_ok(lines({"@layer lead pad", "@layer", "@layer  bass  "}));
    EXPECT_EQ(song.layers, (std::vector<std::string>{"lead pad", "", "bass"}));
}

TEST(SongBlock, MarkersAreSortedStablyAndUnique) {
    const ms::Song song =
        read_ok(lines({"@marker 8 chorus", "@marker 4 verse", "@marker 4 bridge", "@marker -1 pre"}));
    // Sorted by beat: -1, 4, 4, 8. "verse" stays ahead of "bridge" because equal beats keep their
    // line order; only names must be unique.
    ASSERT_EQ(song.markers.size(), 4u);
    EXPECT_EQ(song.markers[0].name, "pre");
    EXPECT_EQ(song.markers[1].name, "verse");
    EXPECT_EQ(song.markers[2].name, "bridge");
    EXPECT_EQ(song.markers[3].name, "chorus");
    EXPECT_EQ(read_error(lines({"@marker 4 chorus", "", "@marker 8 chorus"})),
              "line 3: marker 'chorus' is defined twice in this song");
    // Whatever reads as a number is refused, exponents, infinity and bare fractions included.
    for (const char *name : {"16", "1e3", "inf", "-.5"}) {
        EXPECT_EQ(read_error({std::string("@marker 4 ") + name}),
                  std::string("line 1: marker name '") + name +
                      "' is a number, which a jump target could not tell apart from a beat");
    }
}

TEST(SongBlock, ParamsSeedsAndSignatures) {
    ms::Song song = read_ok(lines({"@param speed 1", "@param speed 2", "@param alpha"}));
    // Three lines leave two entries: the second "speed" replaces the first, and iteration goes by
    // name, not by line.
    ASSERT_EQ(song.params.size(), 2u);
    EXPECT_EQ(song.params.at("speed"), 2.0f);
    EXPECT_EQ(song.params.begin()->first, "alpha");
    // The seed is optional, so 0 must come back as a set value, distinct from no seed.
    EXPECT_EQ(read_ok(lines({"@seed 0"})).seed, 0u);
    EXPECT_EQ(read_ok(lines({"@seed +7"})).seed, 7u);
    song = read_ok(lines({"@signature 3"}));
    EXPECT_EQ(song.beats_per_bar, 3u);
    EXPECT_EQ(song.beat_unit, 4u);
    EXPECT_EQ(read_ok(lines({"@signature 6 8"})).beat_unit, 8u);
}

TEST(SongBlock, ErrorMessagesCarryTheLineIndex) {
    // Line numbers start at 1 and count blank lines. Directives that take one value quote the
    // whole rest of the line, as in '16 bars' or '1 2'. The seed 4294967296 is 2^32, one more than
    // 32 unsigned bits hold.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {lines({"", "tempo 120"}), "line 2: expected an '@' directive, got 'tempo'"},
        {lines({"@Tempo 120"}), "line 1: unknown global directive 'Tempo'"},
        {lines({"@import drums"}), "line 1: '@import' belongs in the document header, not inside a song"},
        {lines({"@tempo"}), "line 1: @tempo needs a value or 'param <name>'"},
        {lines({"@tempo param"}), "line 1: @tempo param needs a parameter name"},
        {lines({"@tempo param s x"}), "line 1: invalid number for tempo scale: 'x'"},
        {lines({"@tempo fast"}), "line 1: invalid number for tempo: 'fast'"},
        {lines({"@length 16 bars"}), "line 1: invalid number for length: '16 bars'"},
        {lines({"@length"}), "line 1: invalid number for length: ''"},
        {lines({"@marker"}), "line 1: @marker needs a beat"},
        {lines({"@marker x y"}), "line 1: invalid number for marker beat: 'x'"},
        {lines({"@marker 4"}), "line 1: @marker needs a name"},
        {lines({"@signature"}), "line 1: @signature needs <beats_per_bar> [beat_unit]"},
        {lines({"@signature 0"}), "line 1: invalid positive integer for beats_per_bar: '0'"},
        {lines({"@signature 3 0"}), "line 1: invalid positive integer for beat_unit: '0'"},
        {lines({"@signature 3 4 5"}), "line 1: @signature takes only <beats_per_bar> [beat_unit]"},
        {lines({"@param"}), "line 1: @param needs a name"},
        {lines({"@param a b"}), "line 1: invalid number for param default: 'b'"},
        {lines({"@param a 1 2"}), "line 1: @param takes only <name> [default]"},
        {lines({"@seed -1"}), "line 1: invalid seed '-1'"},
        {lines({"@seed 1 2"}), "line 1: invalid seed '1 2'"},
        {lines({"@seed"}), "line 1: invalid seed ''"},
        {lines({"@seed 4294967296"}), "line 1: invalid seed '4294967296'"},
        {lines({"@jump"}), "line 1: @jump needs a target"},
        {lines({"@jump-at"}), "line 1: @jump-at needs a beat or marker name"},
        {lines({"@jump-at 16"}), "line 1: @jump-at needs a target"},
        {lines({"@"}), "line 1: unknown global directive ''"},
        {lines({"x@tempo 1"}), "line 1: expected an '@' directive, got 'x@tempo'"},
    };
    for (const auto &[block, message] : cases) {
        EXPECT_EQ(read_error(block), message) << block.back();
    }
}

TEST(SongBlock, RenameReferencesTouchesLayersJumpsAndTransitions) {
    // The name "a" stands in every role at once, so the checks below show which roles a rename
    // reaches.
    ms::Song song = read_ok(lines({"@layer a", "@layer b", "@marker 4 a", "@param a 1",
                                   "@jump a via m sound a", "@jump-at a a via a sound s"}));
    song.rename_references({{"a", "x::a"}});
    EXPECT_EQ(song.layers, (std::vector<std::string>{"x::a", "b"}));
    EXPECT_EQ(song.markers[0].name, "a");
    EXPECT_TRUE(song.params.contains("a"));
    EXPECT_EQ(song.jumps[0].target, "x::a");
    EXPECT_EQ(song.jumps[0].transition->motif, "m");
    EXPECT_EQ(song.jumps[0].transition->sound, "x::a");
    EXPECT_EQ(song.jump_ats[0].target, "x::a");
    EXPECT_EQ(song.jump_ats[0].transition->motif, "x::a");
    // This position refers to a marker, and markers keep their names, so renaming it would cut the
    // link.
    EXPECT_EQ(song.jump_ats[0].position, ms::SongPosition{ms::SongPosition::Marker{"a"}});
}

TEST(SongBlock, SerializeWritesTheDirectivesInOrder) {
    // The input is in exactly the reverse of the expected order, so the order must come from the
    // writer.
    const ms::Song song = read_ok(
        lines({"@jump-at drop outro if plays >= 2", "@jump chorus 8", "@marker 8 drop", "@layer lead pad",
               "@length 32", "@param speed 1.5", "@seed 9", "@signature 3 8", "@tempo 100 150"}));
    std::string out;
    song.serialize(out);
    EXPECT_EQ(out, "@tempo 100 150\n@signature 3 8\n@seed 9\n@param speed 1.5\n@length 32\n@layer lead pad\n"
                   "@marker 8 drop\n@jump chorus 8\n@jump-at drop outro if plays >= 2\n");
    std::string bound;
    read_ok(lines({"@tempo param speed 0.5"})).serialize(bound);
    EXPECT_EQ(bound, "@tempo param speed 0.5\n");
    std::string plain;
    // A scale of 1 is the default and is left out.
    read_ok(lines({"@tempo param speed"})).serialize(plain);
    EXPECT_EQ(plain, "@tempo param speed\n");
    // The fixed tempo under a binding is kept, so the block reads back the same.
    const ms::Song kept = read_ok(lines({"@tempo 90 45", "@tempo param speed"}));
    std::string both;
    kept.serialize(both);
    // 45 is held as the ratio 0.5 and written back as 45. The fixed line must come first, since
    // reading it after the binding would clear the binding.
    EXPECT_EQ(both, "@tempo 90 45\n@tempo param speed\n");
    EXPECT_EQ(read_ok(lines({"@tempo 90 45", "@tempo param speed"})).bpm, 90.0f);
}

TEST(SongPosition, FromTextDisplayAndBeatIn) {
    const auto beat = ms::SongPosition::from_text("3.5");
    const auto marker = ms::SongPosition::from_text("drop");
    EXPECT_EQ(beat.beat_in({}), 3.5f);
    EXPECT_EQ(marker.beat_in({}), std::nullopt);
    // Two markers share the name, and the first in the list wins: 16, not 20.
    EXPECT_EQ(marker.beat_in({{"intro", 0.0f}, {"drop", 16.0f}, {"drop", 20.0f}}), 16.0f);
    EXPECT_EQ(ms::to_string(beat), "3.5");
    EXPECT_EQ(ms::to_string(marker), "drop");
}

TEST(Tempo, ConstantAndRampedConversions) {
    const tunesmith::song::Tempo steady{120.0f, 1.0f, 16.0f};
    EXPECT_FLOAT_EQ(steady.seconds_at(8.0f), 4.0f);
    EXPECT_FLOAT_EQ(steady.beat_at(4.0f), 8.0f);
    // The second argument is a length, not an end beat: 4 beats at 2 per second take 2 s.
    EXPECT_FLOAT_EQ(steady.span_seconds(2.0f, 4.0f), 2.0f);

    const tunesmith::song::Tempo ramp{60.0f, 2.0f, 4.0f};
    const float t = ramp.seconds_at(4.0f);
    // The rate rises from 1 to 2 beats per second over 4 beats, so at beat b it is 1 + b/4, and
    // summing 1/(1 + b/4) up to beat 4 gives 4 ln 2.
    EXPECT_NEAR(t, 4.0f * std::log(2.0f), 1e-5f);
    EXPECT_NEAR(t, 2.7726f, 1e-4f);
    EXPECT_NEAR(ramp.beat_at(t), 4.0f, 1e-5f);
    // Beyond the length the ramp keeps its slope: tempo at beat 8 is three times the start.
    EXPECT_NEAR(ramp.seconds_at(8.0f), 4.0f * std::log(3.0f), 1e-5f);
    EXPECT_NEAR(ramp.span_seconds(4.0f, 4.0f), 4.0f * (std::log(3.0f) - std::log(2.0f)), 1e-5f);

    // Within 0.0001 of 1 the tempo counts as constant.
    const tunesmith::song::Tempo almost{60.0f, 1.00005f, 4.0f};
    // Exact equality shows that the logarithm is skipped; the ramp formula would give about
    // 3.9999.
    EXPECT_EQ(almost.seconds_at(4.0f), 4.0f);
    EXPECT_EQ(almost.beat_at(4.0f), 4.0f);
}

} // namespace
