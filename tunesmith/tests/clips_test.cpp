/*
 * Feeds single lines of track text to the clip parser and compares the notes, motif and subtrack
 * placements or error messages that come back. Two helpers carry most tests: one reduces a parse
 * to its error text, the other to a note, and later tests call the parser directly where a
 * different kind of clip is expected. The last test leaves text behind and converts pitch curves
 * to note segments and back. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tunesmith/track/format/clips.hpp>

namespace tf = tunesmith::track::format;
namespace note = tunesmith::song::note;
using tunesmith::song::Curve;
using tunesmith::song::WavePoint;

namespace {

std::string error_of(std::string_view line) {
    auto read = tf::clips::parse_track_line(line, 7);
    return read ? std::string("no error") : tf::to_string(read.error());
}

// A failed parse is recorded without stopping the test, and the caller gets an empty note, so its
// remaining checks still run and may fail as well.
note::Note note_of(std::string_view line) {
    auto read = tf::clips::parse_track_line(line, 1);
    EXPECT_TRUE(read) << (read ? "" : tf::to_string(read.error()));
    // The order matters: the variant may be looked at only once the parse is known to have
    // succeeded, and std::get below would throw for a motif or subtrack.
    if (!read || !std::holds_alternative<note::Note>(*read)) {
        ADD_FAILURE() << "not a note: " << line;
        return {};
    }
    return std::get<note::Note>(*read);
}

TEST(ClipLines, FailuresCarryTheLineAndTheExactMessage) {
    // Fields are demanded from left to right as start, pitch, duration, so "kick 0" complains
    // about pitch and not about duration. The "kick.WAV" and "a.b.Flac" rows show that the audio
    // file check ignores case and looks at the last extension. A keyword whose value is missing
    // has its own message, distinct from that for an unknown token.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty track line"},
        {"kick 0 1", "note needs duration"},
        {"kick 0", "note needs pitch"},
        {"kick", "note needs start"},
        {"kick x 1 1", "invalid number for start: 'x'"},
        {"kick.WAV 0 0 1",
         "audio clips were replaced by sampler sounds: define '<name>: sample \"kick.WAV\"' under '# Sounds' "
         "and place it as a note"},
        {"a.b.Flac 0 0 1",
         "audio clips were replaced by sampler sounds: define '<name>: sample \"a.b.Flac\"' under '# Sounds' "
         "and place it as a note"},
        {"motif", "motif needs a name"},
        {"motif m", "motif needs start"},
        {"motif m 0", "motif needs a sound"},
        {"motif m 0 lead transpose", "transpose needs a value"},
        {"motif m 0 lead tuning", "tuning needs a name"},
        {"motif m 0 lead loud", "unexpected motif token 'loud'"},
        {"subtrack", "subtrack needs a name"},
        {"subtrack l", "subtrack needs start"},
        {"subtrack l 0 lead pad", "unexpected subtrack token 'pad'"},
        {"kick 0 0 1 glide", "glide needs an offset"},
        {"kick 0 0 1 glide ease 3", "invalid number for glide: 'ease'"},
        {"kick 0 0 1 volume", "volume needs a value"},
        {"kick 0 0 1 vol-ramp", "vol-ramp needs a target factor"},
        {"kick 0 0 1 arpeggio", "arpeggio needs an offset"},
        {"kick 0 0 1 arpeggio 0 4 7", "arpeggio needs 'rate <steps per second>'"},
        {"kick 0 0 1 arpeggio 0 4 rate 0", "arpeggio needs 'rate <steps per second>'"},
        {"kick 0 0 1 arpeggio 0 4 rate", "arpeggio rate needs a value"},
        {"kick 0 0 1 arpeggio 0 volume 2", "invalid number for arpeggio offset: 'volume'"},
        {"kick 0 0 1 repeat", "repeat needs a count"},
        {"kick 0 0 1 repeat -1", "invalid repeat count '-1'"},
        {"kick 0 0 1 \"never closed", "unterminated note text (missing '\"')"},
        {"kick 0 0 1 loud", "unexpected note token 'loud'"},
    };
    for (const auto &[line, message] : cases) {
        EXPECT_EQ(error_of(line), "line 7: " + message) << line;
    }
}

TEST(ClipLines, ANoteReadsItsFieldsAndDefaults) {
    // The name begins like an audio file with a .wav ending but is an ordinary sound, so the
    // extension has to match as a whole and not as a prefix. A negative start is accepted.
    const auto n = note_of("kick.wave -0.5 3 2");
    EXPECT_EQ(n.sound, "kick.wave");
    EXPECT_EQ(n.start, -0.5f);
    EXPECT_EQ(n.pitch, 3.0f);
    EXPECT_TRUE(n.segments.empty());
    // A note without a glide still has its last segment: no pitch change over the full 2 of
    // duration. The length of a note lives in its segments, which is why duration() below gives 2.
    EXPECT_EQ(n.last_segment, (note::NoteSegment{0.0f, 2.0f, Curve::ease()}));
    EXPECT_EQ(n.volume, 1.0f);
    EXPECT_TRUE(n.volume_curve.empty());
    EXPECT_EQ(n.pitch_repeat, 0u);
    EXPECT_TRUE(n.text.empty());
    EXPECT_FALSE(n.text_marked);
    EXPECT_EQ(n.duration(), 2.0f);
}

TEST(ClipLines, Options) {
    // A glide of 0 leaves no motion behind, and "-0" on the next line has to count as 0 too.
    EXPECT_TRUE(note_of("s 0 0 2 glide 0").pitch_curve().empty());
    EXPECT_TRUE(note_of("s 0 0 2 glide -0").segments.empty());
    const auto glide = note_of("s 0 0 2 glide 3");
    EXPECT_TRUE(glide.segments.empty());
    EXPECT_EQ(glide.last_segment, (note::NoteSegment{3.0f, 2.0f, Curve::ease()}));
    EXPECT_EQ(note_of("s 0 0 2 glide 3 linear").last_segment.curve, Curve::linear());
    // A later option replaces the earlier one; glide 0 removes the motion.
    EXPECT_EQ(note_of("s 0 0 2 glide 3 glide -2 ease-out").last_segment,
              (note::NoteSegment{-2.0f, 2.0f, Curve{false, true}}));
    EXPECT_EQ(note_of("s 0 0 2 glide 3 glide 0").last_segment.delta, 0.0f);
    EXPECT_TRUE(note_of("s 0 0 2 vol-ramp 1").volume_curve.empty());
    // The ramp becomes two points, factor 1 at x = 0 and factor 0.5 at x = 1. The named curve sits
    // on the first point because a point's curve shapes the stretch that follows it. A ramp to 1
    // changes nothing and is dropped, as the check above expects.
    EXPECT_EQ(note_of("s 0 0 2 vol-ramp 0.5 ease-in").volume_curve,
              (std::vector<WavePoint>{{0, 1, Curve{true, false}}, {1, 0.5f, Curve::linear()}}));
    EXPECT_EQ(note_of("s 0 0 2 volume 0.5 volume 0.25").volume, 0.25f);
    // The offset list ends at the word "rate", so 0, 4 and 7 are offsets and 8 is the rate. The
    // count may carry a plus sign and sets the pitch and volume repeats together.
    const auto arp = note_of("s 0 0 2 arpeggio 0 4 7 rate 8 repeat +3");
    EXPECT_EQ(arp.arpeggio.offsets, (std::vector<float>{0, 4, 7}));
    EXPECT_EQ(arp.arpeggio.rate, 8.0f);
    EXPECT_EQ(arp.pitch_repeat, 3u);
    EXPECT_EQ(arp.volume_repeat, 3u);
    EXPECT_EQ(note_of("s 0 0 2 repeat 0").pitch_repeat, 0u);
}

TEST(ClipLines, QuotedText) {
    // The text is put together from whitespace-separated tokens joined by one space, so the run of
    // three spaces shrinks to one.
    const auto joined = note_of("s 0 0 1 \"three   word text\"");
    EXPECT_EQ(joined.text, "three word text");
    EXPECT_FALSE(joined.text_marked);
    // A leading apostrophe sets the mark and is taken off the text.
    const auto marked = note_of("s 0 0 1 \"'la la\"");
    EXPECT_EQ(marked.text, "la la");
    EXPECT_TRUE(marked.text_marked);
    // The opening quote stands alone as a token here; its empty remainder joined to "word" by one
    // space gives the leading space.
    EXPECT_EQ(note_of("s 0 0 1 \" word\"").text, " word");
    EXPECT_EQ(note_of("s 0 0 1 \"\"").text, "");
    // A later text replaces the first, but the mark stays.
    const auto later = note_of("s 0 0 1 \"'a\" \"b\"");
    EXPECT_EQ(later.text, "b");
    EXPECT_TRUE(later.text_marked);
    // The first piece is passed with its opening quote already removed. Tokens are then taken from
    // rest up to the one that ends in a quote, so "tail" stays for the caller. The apostrophe is
    // still in the result, so marking is a separate step.
    tf::Tokens rest("b c\" tail");
    EXPECT_EQ(tf::clips::read_quoted("'a", rest, 1), "'a b c");
    EXPECT_EQ(rest.next(), "tail");
}

TEST(ClipLines, Placements) {
    // Options may repeat and mix in any order; the later transpose wins, giving -1, and the tuning
    // between the two is kept.
    auto motif = tf::clips::parse_track_line("motif riff 4 lead transpose 2 tuning just transpose -1", 1);
    ASSERT_TRUE(motif);
    const auto &m = std::get<note::MotifInstance>(*motif);
    EXPECT_EQ(m.motif, "riff");
    EXPECT_EQ(m.start, 4.0f);
    EXPECT_EQ(m.sound, "lead");
    EXPECT_EQ(m.transpose, -1.0f);
    EXPECT_EQ(m.tuning, "just");
    // The sound of a subtrack is optional. The word after the start is "tuning", a keyword, so it
    // is read as an option and the sound stays unset; "kit" further down is no keyword and becomes
    // the sound.
    auto plain = tf::clips::parse_track_line("subtrack drums 8 tuning just", 1);
    ASSERT_TRUE(plain);
    const auto &s = std::get<note::SubtrackInstance>(*plain);
    EXPECT_EQ(s.layer, "drums");
    EXPECT_FALSE(s.sound);
    EXPECT_EQ(s.tuning, "just");
    auto voiced = tf::clips::parse_track_line("subtrack drums 8 kit transpose 3", 1);
    ASSERT_TRUE(voiced);
    EXPECT_EQ(std::get<note::SubtrackInstance>(*voiced).sound, "kit");
    EXPECT_EQ(std::get<note::SubtrackInstance>(*voiced).transpose, 3.0f);

    // Each accepted line goes into the list for its kind. The fourth line lacks a duration and
    // must leave the layer as it was, so the note count stays at 1.
    note::Layer layer;
    EXPECT_EQ(tf::add_clip_line(layer, "motif riff 0 lead", 1), tf::ClipKind::Motif);
    EXPECT_EQ(tf::add_clip_line(layer, "s 0 0 1", 2), tf::ClipKind::Note);
    EXPECT_EQ(tf::add_clip_line(layer, "subtrack x 0", 3), tf::ClipKind::Subtrack);
    EXPECT_FALSE(tf::add_clip_line(layer, "s 0 0", 4));
    EXPECT_EQ(layer.notes.size(), 1u);
    EXPECT_EQ(layer.motifs.size(), 1u);
    EXPECT_EQ(layer.subtracks.size(), 1u);
}

TEST(ClipLines, MotifNotesHaveNoSound) {
    // Without a sound name the first token is already the start: 1 is the start, 2 the pitch, 3
    // the duration. The sound stays empty, and the messages say "motif note" instead of "note".
    auto n = tf::clips::parse_motif_note("1 2 3 volume 0.5", 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->sound, "");
    EXPECT_EQ(n->start, 1.0f);
    EXPECT_EQ(n->volume, 0.5f);
    EXPECT_EQ(tf::to_string(tf::clips::parse_motif_note("1 2", 4).error()),
              "line 4: motif note needs duration");
    EXPECT_EQ(tf::to_string(tf::clips::parse_motif_note("", 4).error()), "line 4: motif note needs start");
}

TEST(PitchMotion, TrajectoriesAndBreakpoints) {
    const std::vector<WavePoint> rise{{0, 0, Curve::linear()}, {1, 12, Curve::linear()}};
    const auto a = note::trajectory_from_curve(rise, 2.0f);
    EXPECT_TRUE(a.segments.empty());
    EXPECT_EQ(a.last_segment, (note::NoteSegment{12.0f, 2.0f, Curve::linear()}));

    // There is no point at x = 0, so a zero-length segment first jumps to 3. The point at x = 0.5
    // of a length of 4 then gives a hold of 2, and the last segment fills the remaining 2.
    const std::vector<WavePoint> held{{0.5f, 3, Curve::ease()}};
    const auto b = note::trajectory_from_curve(held, 4.0f);
    EXPECT_EQ(b.segments,
              (std::vector<note::NoteSegment>{{3.0f, 0.0f, Curve::linear()}, {0.0f, 2.0f, Curve::ease()}}));
    EXPECT_EQ(b.last_segment, (note::NoteSegment{0.0f, 2.0f, Curve::ease()}));

    // Going back, the times 0, 2 and 4 divided by the duration 4 give x = 0, 0.5 and 1. The jump
    // leaves no point of its own; it shows as the starting value 3.
    note::Note n;
    n.segments = b.segments;
    n.last_segment = b.last_segment;
    EXPECT_EQ(
        n.pitch_curve(),
        (std::vector<WavePoint>{{0, 3, Curve::ease()}, {0.5f, 3, Curve::ease()}, {1, 3, Curve::linear()}}));
    EXPECT_EQ(note::trajectory_from_curve({}, 3.0f).last_segment,
              (note::NoteSegment{0.0f, 3.0f, Curve::ease()}));
    // Points past x = 1 lengthen the note.
    n.last_segment = {0.0f, 2.0f, Curve::ease()};
    // Without this the earlier segments would add another 2 to the duration that the curve is
    // scaled by. With a duration of 2, the point at x = 1.5 lands at 3.
    n.segments.clear();
    const std::vector<WavePoint> beyond{{0, 0, Curve::ease()}, {1.5f, 2, Curve::ease()}};
    n.set_pitch_curve(beyond);
    EXPECT_EQ(n.duration(), 3.0f);
}

} // namespace
