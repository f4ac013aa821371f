/*
 * Checks how one line of track text changes a note. Curve lines reshape a Note in place, placement
 * lines yield a NoteOverride or a Trim, and an override is then applied to give a new note.
 * Parsing and applying are tested apart: the parser tests stop at the parsed values, and the
 * applying test builds its overrides by hand. The failure tables run through helpers that also
 * check that a rejected line leaves its targets untouched.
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

note::Note two_beat_note() {
    note::Note n;
    n.sound = "s";
    n.last_segment = {0.0f, 2.0f, Curve::ease()};
    return n;
}

std::string curve_error(std::string_view line) {
    auto n = two_beat_note();
    // Taken before parsing, so a line that fails at a later point is caught if its earlier points
    // already reached the note.
    const auto before = n;
    auto applied = tf::apply_note_curve(n, line, 3);
    EXPECT_EQ(n, before) << "a failing line changed the note: " << line;
    return applied ? std::string("no error") : tf::to_string(applied.error());
}

// Returns the error text of a rejected line. Both targets start empty and must stay so: fields
// read before the bad one may not leave a half-filled override behind.
std::string override_error(std::string_view line) {
    std::vector<note::NoteOverride> overrides;
    std::optional<note::Trim> trim;
    auto applied = tf::clips::apply_placement_override(overrides, trim, line, 5);
    EXPECT_TRUE(overrides.empty());
    EXPECT_FALSE(trim);
    return applied ? std::string("no error") : tf::to_string(applied.error());
}

note::NoteOverride override_of(std::string_view line) {
    std::vector<note::NoteOverride> overrides;
    std::optional<note::Trim> trim;
    auto applied = tf::clips::apply_placement_override(overrides, trim, line, 1);
    EXPECT_TRUE(applied) << (applied ? "" : tf::to_string(applied.error()));
    // front() on an empty vector is undefined, so a default override stands in and the test fails
    // on a value instead.
    return overrides.empty() ? note::NoteOverride{} : overrides.front();
}

// An override with the fields the setter fills in.
template <class Setter> note::NoteOverride override_with(Setter set) {
    // A default override changes nothing in a note, so a test sees the effect of just the fields
    // it sets.
    note::NoteOverride o;
    set(o);
    return o;
}

TEST(NoteCurves, Failures) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"pitch", "note curve needs points"},
        {"pitch 0", "envelope point needs '<x> <y> [curve]'"},
        {"pitch 0 0, 1 2,", "envelope point needs '<x> <y> [curve]'"},
        {"volume 0 x", "invalid number for envelope y: 'x'"},
        {"pitch 0 0 smooth", "unknown curve 'smooth' (expected linear, ease-in, ease-out or ease)"},
        {"glide 0 0", "unknown note curve 'glide'"},
    };
    for (const auto &[line, message] : cases) {
        EXPECT_EQ(curve_error(line), "line 3: " + message) << line;
    }
}

TEST(NoteCurves, PitchAndVolumeLines) {
    auto n = two_beat_note();
    // x is a fraction of the note's length, and a point's curve shapes the stretch after it. From
    // (0, 0) to (0.5, 2) the pitch rises 2 over 0.5 * 2 = 1 with the default ease, then it falls 2
    // over the remaining 1, linear as the middle point says.
    ASSERT_TRUE(tf::apply_note_curve(n, "pitch 0 0, 0.5 2 linear, 1 0", 1));
    EXPECT_EQ(n.segments, (std::vector<note::NoteSegment>{{2.0f, 1.0f, Curve::ease()}}));
    EXPECT_EQ(n.last_segment, (note::NoteSegment{-2.0f, 1.0f, Curve::linear()}));
    // The second pitch line wins and keeps the duration.
    ASSERT_TRUE(tf::apply_note_curve(n, "pitch 0 3, 0.5 3", 1));
    // Starting at 3 takes a segment of length 0 that jumps there. The flat stretch to x 0.5 lasts
    // 1, and with no point at x 1 the last segment holds the pitch for the other 1.
    EXPECT_EQ(n.segments,
              (std::vector<note::NoteSegment>{{3.0f, 0.0f, Curve::linear()}, {0.0f, 1.0f, Curve::ease()}}));
    EXPECT_EQ(n.last_segment, (note::NoteSegment{0.0f, 1.0f, Curve::ease()}));
    EXPECT_EQ(n.duration(), 2.0f);
    ASSERT_TRUE(tf::apply_note_curve(n, "volume 0 1, 1 0 ease-out", 1));
    EXPECT_EQ(n.volume_curve, (std::vector<WavePoint>{{0, 1, Curve::ease()}, {1, 0, Curve{false, true}}}));
    EXPECT_TRUE(tf::is_note_curve_line("volume 1 2"));
    EXPECT_FALSE(tf::is_note_curve_line("pitches 1 2"));
}

TEST(PlacementOverrides, Failures) {
    // A field's number is read before its name is looked up, so "wobble x" complains about the
    // number and "wobble 2" gets as far as the unknown field.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty placement override"},
        {"skip 1", "placement override must be 'note' or 'trim', got 'skip'"},
        {"trim 1", "trim needs <from> <count>"},
        {"trim 1 2 3", "trim takes only <from> <count>"},
        {"trim -1 2", "invalid index for trim from: '-1'"},
        {"trim 1 -2", "invalid index for trim count: '-2'"},
        {"note", "note override needs an index"},
        {"note 1.5", "invalid index for note index: '1.5'"},
        {"note 1 pitch", "override 'pitch' needs a value"},
        {"note 1 wobble 2", "unknown override field 'wobble'"},
        {"note 1 wobble x", "invalid number for wobble: 'x'"},
        {"note 1 text hello", "override text must be quoted"},
        {"note 1 text \"open", "unterminated note text (missing '\"')"},
        {"note 1 pitch-curve 0", "envelope point needs '<x> <y> [curve]'"},
    };
    for (const auto &[line, message] : cases) {
        EXPECT_EQ(override_error(line), "line 5: " + message) << line;
    }
}

TEST(PlacementOverrides, FieldsTrimAndText) {
    // The index may carry a plus sign, skip takes no value, and a repeated field keeps its last
    // value, so pitch ends at 4.
    const auto o = override_of("note +2 skip pitch 3 pitch 4 start 1 duration 2 glide 1 volume 0.5");
    EXPECT_EQ(o.index, 2u);
    EXPECT_TRUE(o.skip);
    EXPECT_EQ(o.pitch, 4.0f);
    EXPECT_EQ(o.start, 1.0f);
    EXPECT_EQ(o.duration, 2.0f);
    EXPECT_EQ(o.glide, 1.0f);
    EXPECT_EQ(o.volume, 0.5f);
    EXPECT_EQ(override_of("note 0 text \"''hey  you\"").text, "hey you");
    const auto curve = override_of("note 0 pitch-curve 0 0,  1 2 linear");
    ASSERT_TRUE(curve.pitch_curve);
    EXPECT_EQ(*curve.pitch_curve, (std::vector<WavePoint>{{0, 0, Curve::ease()}, {1, 2, Curve::linear()}}));
    EXPECT_EQ(override_of("note 3"), override_with([](auto &o) { o.index = 3; }));

    note::MotifInstance placement;
    ASSERT_TRUE(tf::clips::apply_motif_override(placement, "trim 1 2", 1));
    // The second trim replaces the first: from 2 with count 3 it covers 2, 3 and 4.
    ASSERT_TRUE(tf::clips::apply_motif_override(placement, "trim 2 3", 1));
    EXPECT_EQ(placement.trim, (note::Trim{2, 3}));
    EXPECT_FALSE(placement.trim->contains(1));
    EXPECT_TRUE(placement.trim->contains(4));
    EXPECT_FALSE(placement.trim->contains(5));
    // The end must not wrap at 32 bits: 4294967295 + 4294967295 would become 4294967294 and shut
    // out an index just past the start.
    EXPECT_TRUE((note::Trim{4294967295u, 4294967295u}).contains(4294967296ull));
}

TEST(PlacementOverrides, Applying) {
    note::Note glide = two_beat_note();
    glide.pitch = 1.0f;
    glide.text = "la";
    glide.text_marked = true;
    glide.set_pitch_curve(tunesmith::song::ramp_curve(3.0f, Curve::ease()));

    // A duration override stretches the glide over the new length.
    const auto stretch = override_with([](auto &o) { o.duration = 4.0f; });
    // The rise stays 3 while its length grows from 2 to 4. The result is a new note, so the
    // original keeps its length of 2 for the later cases.
    const auto longer = glide.apply_override(&stretch);
    EXPECT_TRUE(longer.segments.empty());
    EXPECT_EQ(longer.last_segment, (note::NoteSegment{3.0f, 4.0f, Curve::ease()}));
    EXPECT_EQ(glide.duration(), 2.0f);

    const auto flat = override_with([](auto &o) { o.glide = 0.0f; });
    const auto still = glide.apply_override(&flat);
    EXPECT_EQ(still.last_segment, (note::NoteSegment{0.0f, 2.0f, Curve::ease()}));
    // None of these fields concerns the glide, so last_segment must come through unchanged, and a
    // new text keeps the marked flag.
    const auto fields = override_with([](auto &o) {
        o.pitch = 5.0f;
        o.start = 2.0f;
        o.volume = 0.5f;
        o.text = "new";
    });
    const auto changed = glide.apply_override(&fields);
    EXPECT_EQ(changed.pitch, 5.0f);
    EXPECT_EQ(changed.start, 2.0f);
    EXPECT_EQ(changed.volume, 0.5f);
    EXPECT_EQ(changed.text, "new");
    EXPECT_TRUE(changed.text_marked);
    EXPECT_EQ(changed.last_segment, glide.last_segment);
    EXPECT_EQ(glide.apply_override(nullptr), glide);
    const auto index_only = override_with([](auto &o) { o.index = 0; });
    EXPECT_EQ(glide.apply_override(&index_only), glide);

    // The first override for an index is the one used.
    const std::vector<note::NoteOverride> list{override_with([](auto &o) {
                                                   o.index = 1;
                                                   o.pitch = 7.0f;
                                               }),
                                               override_with([](auto &o) {
                                                   o.index = 1;
                                                   o.pitch = 9.0f;
                                               })};
    ASSERT_NE(note::first_override(list, 1), nullptr);
    EXPECT_EQ(note::first_override(list, 1)->pitch, 7.0f);
    EXPECT_EQ(note::first_override(list, 0), nullptr);
}

} // namespace
