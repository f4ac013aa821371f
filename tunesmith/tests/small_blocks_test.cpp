/*
 * Checks the small text blocks of a track document one at a time: subtitles, snapshots, reverb
 * presets, waves and motifs. The two helpers run a block's parse on a list of lines and hand back
 * either the value or the error text. Most tests then serialize a parsed value, which shows what
 * is normalized on the way through, such as order, default curves and clamped numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tunesmith/track/multisong/motif.hpp>
#include <tunesmith/track/multisong/reverb_preset.hpp>
#include <tunesmith/track/multisong/snapshot.hpp>
#include <tunesmith/track/multisong/subtitle.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/multisong/wave.hpp>

namespace ms = tunesmith::track::multisong;
using tunesmith::song::Curve;
using tunesmith::song::WavePoint;

namespace {

// Works for any block type with a static parse and a default constructor. A failed parse is
// recorded with its message and an empty T is returned, since ASSERT cannot be used in a function
// that returns a value.
template <class T> T read_ok(std::vector<std::string> lines) {
    auto read = T::parse(lines);
    EXPECT_TRUE(read) << (read ? "" : sectdoc::to_string(read.error()));
    return read ? std::move(*read) : T{};
}

// An unexpected success gives "no error", which matches none of the expected messages and so fails
// the comparison.
template <class T> std::string read_error(std::vector<std::string> lines) {
    auto read = T::parse(lines);
    return read ? std::string("no error") : sectdoc::to_string(read.error());
}

TEST(SmallBlocks, SubtitlesSortStablyByBeat) {
    // Both entries at beat 8 keep their written order, b before c. The blank line yields no entry,
    // the spaces around c are trimmed, and a beat alone makes a subtitle without text.
    const auto track = read_ok<ms::subtitle::SubtitleTrack>({"8 b", "", "4 a", "8   c  ", "12"});
    ASSERT_EQ(track.subtitles.size(), 4u);
    EXPECT_EQ(track.subtitles[0].text, "a");
    EXPECT_EQ(track.subtitles[1].text, "b");
    EXPECT_EQ(track.subtitles[2].text, "c");
    EXPECT_EQ(track.subtitles[3].text, "");
    EXPECT_EQ(track.subtitles[3].beat, 12.0f);
    EXPECT_EQ(read_error<ms::subtitle::SubtitleTrack>({"1 a", "x b"}),
              "line 2: invalid number for subtitle beat: 'x'");
    std::string out;
    track.serialize(out);
    EXPECT_EQ(out, "4 a\n8 b\n8 c\n12\n");
}

TEST(SmallBlocks, Snapshots) {
    // A repeated parameter overwrites the earlier one: energy ends at 0.75 and the map holds two
    // entries.
    const auto snap = read_ok<ms::snapshot::Snapshot>({"energy 0.5", "calm 1", "energy 0.75"});
    EXPECT_EQ(snap.values.size(), 2u);
    EXPECT_EQ(snap.values.at("energy"), 0.75f);
    // Everything after the name is taken as one value, so a second number spoils it and is quoted
    // in the message.
    EXPECT_EQ(read_error<ms::snapshot::Snapshot>({"calm 0.25 0.5"}),
              "line 1: invalid snapshot value '0.25 0.5'");
    EXPECT_EQ(read_error<ms::snapshot::Snapshot>({"", "calm"}),
              "line 2: snapshot entry needs '<param> <value>'");
    std::string out;
    snap.serialize(out);
    EXPECT_EQ(out, "calm 1\nenergy 0.75\n");
}

TEST(SmallBlocks, ReverbPresets) {
    EXPECT_EQ(read_ok<ms::ReverbPreset>({}), (ms::ReverbPreset{0.5f, 0.7f, 0.4f, 0.01f}));
    // Out of range values are pulled in rather than refused: mix 1.5 becomes 1, predelay -1
    // becomes 0, and a NaN decay becomes 0.
    const auto preset = read_ok<ms::ReverbPreset>({"mix 1.5", "predelay -1", "decay nan", "room_size 0.25"});
    EXPECT_EQ(preset, (ms::ReverbPreset{0.25f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(read_ok<ms::ReverbPreset>({"predelay 0.2"}).predelay, 0.2f);
    EXPECT_EQ(read_error<ms::ReverbPreset>({"decay abc"}), "line 1: invalid reverb value 'abc'");
    // A key without a value is reported as an invalid empty value, not as a missing one.
    EXPECT_EQ(read_error<ms::ReverbPreset>({"mix"}), "line 1: invalid reverb value ''");
    EXPECT_EQ(read_error<ms::ReverbPreset>({"size 0.5"}), "line 1: unknown reverb key 'size'");
    std::string out;
    preset.serialize(out);
    EXPECT_EQ(out, "room_size 0.25\ndecay 0\nmix 1\npredelay 0\n");
}

TEST(SmallBlocks, Waves) {
    // Two vertices may share an x, which makes a vertical step, here from 1 down to -1 at 0.5. A
    // vertex without a curve gets ease.
    const auto wave = read_ok<ms::wave::Wave>({"0 0", "0.5 1 linear", "0.5 -1", "1 0"});
    EXPECT_EQ(wave.points, (std::vector<WavePoint>{{0, 0, Curve::ease()},
                                                   {0.5f, 1, Curve::linear()},
                                                   {0.5f, -1, Curve::ease()},
                                                   {1, 0, Curve::ease()}}));
    // The line number appears twice because the vertex message carries its own and the block adds
    // another around it.
    EXPECT_EQ(read_error<ms::wave::Wave>({"0.7 1", "0.6 0"}),
              "line 2: line 2: wave vertices must run in non-decreasing x");
    EXPECT_EQ(read_error<ms::wave::Wave>({"", "", "1.2 0"}), "line 3: line 3: wave x must be within 0..=1");
    EXPECT_EQ(read_error<ms::wave::Wave>({"0 0 linear extra"}),
              "line 1: line 1: wave vertex needs '<x> <y>' plus an optional curve");
    EXPECT_EQ(read_error<ms::wave::Wave>({"0 y"}), "line 1: line 1: invalid number for wave y: 'y'");
    EXPECT_TRUE(read_ok<ms::wave::Wave>({}).points.empty());
    std::string out;
    wave.serialize(out);
    // The ease curve is left out on writing because reading supplies it again; only linear is
    // spelled out.
    EXPECT_EQ(out, "0 0\n0.5 1 linear\n0.5 -1\n1 0\n");
    // The document reports the document line around the block line.
    auto document = ms::parse_track_document("# Waves\n## w\n0 0\n\n1.5 0\n");
    ASSERT_FALSE(document);
    EXPECT_EQ(sectdoc::to_string(document.error()), "line 5: line 3: wave x must be within 0..=1");
}

TEST(SmallBlocks, Motifs) {
    // Unlike subtitles, motif notes stay in written order, with beat 2 ahead of beat 0. The
    // indented curve attaches to the note above it and ends up in that note's last segment.
    const auto motif = read_ok<ms::motif::Motif>({"2 0 1", "\t pitch 0 0, 1 2", "0 4 1 volume 0.5"});
    ASSERT_EQ(motif.notes.size(), 2u);
    EXPECT_EQ(motif.notes[0].start, 2.0f);
    EXPECT_EQ(motif.notes[0].last_segment.delta, 2.0f);
    EXPECT_EQ(motif.notes[1].start, 0.0f);
    EXPECT_EQ(motif.notes[1].sound, "");
    EXPECT_EQ(read_error<ms::motif::Motif>({"  pitch 0 0 1 2"}),
              "line 1: indented curve without a preceding motif note");
    EXPECT_EQ(read_error<ms::motif::Motif>({"0 0 1", "  glide 1"}),
              "line 2: indented motif line must be a 'pitch'/'volume' curve");
    EXPECT_EQ(read_error<ms::motif::Motif>({"0 0 1", "  pitch 0"}),
              "line 2: line 2: envelope point needs '<x> <y> [curve]'");
    EXPECT_EQ(read_error<ms::motif::Motif>({"0 0"}), "line 1: line 1: motif note needs duration");
    std::string out;
    motif.serialize(out);
    // The indented pitch curve from 0 to 2 comes back as an inline glide of 2, so the text changes
    // form while the note stays the same.
    EXPECT_EQ(out, "2 0 1 glide 2 ease\n0 4 1 volume 0.5\n");
}

} // namespace
