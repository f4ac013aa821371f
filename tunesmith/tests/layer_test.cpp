/*
 * Checks how a block of text lines becomes a note::Layer, how that layer is written back, and how
 * its names are renamed and looked up afterwards. Small helpers turn lines or a single effect text
 * into a value or an error message, so a test mostly compares a short input with one expected
 * result. Tests of whole documents go through parse_track_document, which wraps a layer's error
 * with the line in the document. The lookup tests then put the parsed sections behind a
 * DocumentBank and ask it for entries by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/format/layer_directive.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/song_player.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tf = tunesmith::track::format;
namespace ms = tunesmith::track::multisong;
namespace note = tunesmith::song::note;
using Effect = note::Effect;

namespace {

// A failed parse is recorded without ending the test, and an empty layer is handed back. The
// checks that follow then compare against defaults, so the first reported message is the one that
// explains the rest.
note::Layer read_ok(std::vector<std::string> lines) {
    auto read = note::Layer::parse(lines);
    EXPECT_TRUE(read) << (read ? "" : sectdoc::to_string(read.error()));
    return read ? std::move(*read) : note::Layer{};
}

// Input that parses gives the text "no error", so an unexpected success shows up as a plain string
// mismatch and error() is not read from a result that holds a layer.
std::string read_error(std::vector<std::string> lines) {
    auto read = note::Layer::parse(lines);
    return read ? std::string("no error") : sectdoc::to_string(read.error());
}

// The fallback is a reverb named "failed", a name no expected value here uses, so a caller's
// comparison fails as well instead of matching by chance.
Effect effect_of(std::string_view text) {
    auto effect = tf::parse_effect(text, 1);
    EXPECT_TRUE(effect) << (effect ? "" : tf::to_string(effect.error()));
    return effect ? *effect : Effect{Effect::NamedReverb{"failed"}};
}

// Splits at newlines for feeding serialized text back to the parser. A final newline adds no empty
// line, while an empty line in the middle is kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // Without a further newline, end is npos, and npos - start is still at least the remaining
        // length. substr cuts the count down to what is there, so the last line comes out whole.
        lines.push_back(text.substr(start, end - start));
        // The npos case has to be handled apart, because npos + 1 wraps to 0 and the loop would
        // begin again at the first line.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(LayerBlocks, AnEmptyBlockHasTheDefaults) {
    const auto layer = read_ok({});
    EXPECT_EQ(layer, note::Layer{});
    EXPECT_EQ(layer.volume, 1.0f);
    EXPECT_EQ(layer.pan, 0.0f);
    EXPECT_EQ(layer.root, 440.0f);
    EXPECT_FALSE(layer.loop_length);
    EXPECT_FALSE(layer.tuning);
    EXPECT_FALSE(layer.volume_binding);
    // The name is passed to the constructor, since the lines of a block do not carry it.
    EXPECT_EQ(note::Layer("lead").name, "lead");
}

TEST(LayerBlocks, Directives) {
    // A number followed by a binding leaves both in place: volume stays 0.5 and the binding takes
    // scale 1 because none is written.
    auto bound = read_ok({"@volume 0.5", "@volume param energy"});
    EXPECT_EQ(bound.volume, 0.5f);
    EXPECT_EQ(bound.volume_binding, (note::VolumeBinding{"energy", 1.0f}));
    // In the reverse order the later number removes the binding. The surplus words "extra" and
    // "ignored" are accepted here, unlike the surplus after @pan or @root in the error table
    // below.
    bound = read_ok({"@volume param energy 2 extra", "@volume 0.25 ignored"});
    EXPECT_EQ(bound.volume, 0.25f);
    EXPECT_FALSE(bound.volume_binding);

    // One line may hold several directives, as "@pan -0.5 @mute" does. A bare @mute reads as false
    // because its value is empty, "@ solo" passes without an error, and the tuning name loses its
    // outer spaces but keeps the two inner ones.
    const auto layer =
        read_ok({"@pan -0.5 @mute", "@ solo", "@solo yes", "@loop 8 skip 2", "@tuning   just  fifths ",
                 "@root 220", "@effect lowpass 800", "@effect reverb hall"});
    EXPECT_EQ(layer.pan, -0.5f);
    EXPECT_FALSE(layer.mute);
    EXPECT_TRUE(layer.solo);
    EXPECT_EQ(layer.loop_length, 8.0f);
    EXPECT_EQ(layer.loop_skip, 2.0f);
    EXPECT_EQ(layer.tuning, "just  fifths");
    EXPECT_EQ(layer.root, 220.0f);
    // The count is fatal on failure because the next check indexes the second effect.
    ASSERT_EQ(layer.effects.size(), 2u);
    EXPECT_EQ(layer.effects[1], (Effect{Effect::NamedReverb{"hall"}}));
    // A later "@loop" without skip resets the skip.
    EXPECT_EQ(read_ok({"@loop 8 skip 2", "@loop 4"}).loop_skip, 0.0f);
    EXPECT_TRUE(read_ok({"@mute true"}).mute);

    // Pairs a faulty directive with the message that follows the line prefix. The names in the
    // messages come from the directive, and both values and directive names are case-sensitive:
    // TRUE and Volume are refused.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"@volume", "@volume needs a value or 'param <name>'"},
        {"@volume param", "@volume param needs a parameter name"},
        {"@volume param e x", "invalid number for volume scale: 'x'"},
        {"@volume loud", "invalid number for volume: 'loud'"},
        {"@pan 0.5 x", "invalid number for pan: '0.5 x'"},
        {"@mute TRUE", "invalid bool for mute: 'TRUE'"},
        {"@solo 2", "invalid bool for solo: '2'"},
        {"@loop", "loop needs a length"},
        {"@loop 8 twice", "unexpected loop token 'twice'"},
        {"@loop 8 skip", "loop skip needs a value"},
        {"@loop 8 skip 2 3", "extra tokens after loop skip"},
        {"@root 440 hz", "invalid number for root: '440 hz'"},
        {"@effect flanger 1", "unknown effect 'flanger'"},
        {"@Volume 1", "unknown layer directive 'Volume'"},
    };
    for (const auto &[line, message] : cases) {
        EXPECT_EQ(read_error({"", "", line}), "line 3: line 3: " + message) << line;
    }
}

// Indented lines belong to an earlier line: curves to a note, overrides and trims to a motif or
// subtrack instance. A missing owner is reported with one line number, while a fault inside the
// indented line carries two, as with directives.
TEST(LayerBlocks, IndentedLinesAttachToTheCurrentClip) {
    EXPECT_EQ(read_error({"motif m 0 lead", "  pitch 0 0, 1 2"}),
              "line 2: indented pitch/volume curve without a preceding note");
    EXPECT_EQ(read_error({"  volume 0 1, 1 0"}),
              "line 1: indented pitch/volume curve without a preceding note");
    // A note does not count as an owner for an override, although it would for a pitch curve.
    EXPECT_EQ(read_error({"s 0 0 1", "  note 0 skip"}),
              "line 2: indented override without a preceding motif or subtrack instance");
    EXPECT_EQ(read_error({"\tnote 0 skip"}),
              "line 1: indented override without a preceding motif or subtrack instance");
    EXPECT_EQ(read_error({"motif m 0 lead", "  trim 1"}), "line 2: line 2: trim needs <from> <count>");
    EXPECT_EQ(read_error({"s 0 0 1", "  pitch"}), "line 2: line 2: note curve needs points");

    // A blank or directive line between a note and its curve keeps the link.
    const auto layer = read_ok({"s 2 0 1", "", "@pan 0.5", "  pitch 0 0, 1 3", "s 0 0 1", "motif m 0 lead",
                                "  note 1 pitch 2", "  trim 0 4", "subtrack other 1 kit", "  note 0 skip",
                                "  note 0 pitch 9"});
    // Notes are sorted by start after reading, so the first note read, at 2, is now at index 1.
    // Its delta of 3 shows that the curve stayed with it and did not go to the note at 0.
    ASSERT_EQ(layer.notes.size(), 2u);
    EXPECT_EQ(layer.notes[1].start, 2.0f);
    EXPECT_EQ(layer.notes[1].last_segment.delta, 3.0f);
    EXPECT_EQ(layer.notes[0].last_segment.delta, 0.0f);
    ASSERT_EQ(layer.motifs.size(), 1u);
    // The trim is held in its own field and is not counted among the overrides.
    EXPECT_EQ(layer.motifs[0].overrides.size(), 1u);
    EXPECT_EQ(layer.motifs[0].trim, (note::Trim{0, 4}));
    ASSERT_EQ(layer.subtracks.size(), 1u);
    // Two overrides for the same note number 0 are both kept, in reading order, and are not
    // merged.
    EXPECT_EQ(layer.subtracks[0].overrides.size(), 2u);
    EXPECT_TRUE(layer.subtracks[0].overrides[0].skip);
}

// Sorting must give one fixed result even for odd starts. Here -0 goes before 0, so e leads; b and
// f tie at 0 and keep their reading order, as do a and c at 2; d at 1 lies between them, and the
// nan of g goes last.
TEST(LayerBlocks, NotesSortStablyByStart) {
    const auto layer =
        read_ok({"a 2 0 1", "b 0 0 1", "c 2 0 1", "d 1 0 1", "e -0 0 1", "f 0 0 1", "g nan 0 1"});
    std::string order;
    for (const auto &n : layer.notes) {
        order += n.sound;
    }
    EXPECT_EQ(order, "ebfdacg");
}

TEST(LayerBlocks, NestedBlocksReportDocumentLines) {
    auto document = ms::parse_track_document("# Layers\n## ok\ns 0 0 1\n## bad\ns 0 0 1\n\n@loop 8 x\n");
    ASSERT_FALSE(document);
    EXPECT_EQ(sectdoc::to_string(document.error()), "line 7: line 3: unexpected loop token 'x'");
    // The same two numbers are also reachable as data: the outer error holds the document line and
    // its source holds the format error with the block line.
    const auto *at = document.error().get_if<sectdoc::ParseError::SectionAt>();
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->line, 7u);
    const auto *inner = at->source.get_if<tf::ParseError>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::get<tf::ParseError::Line>(inner->kind).line, 3u);

    // On success the heading supplies the layer's name.
    auto good = ms::parse_track_document("# Layers\n## lead\ns 0 0 1\n");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->sections.layers.get("lead")->name, "lead");
}

// Numbers outside an effect's range are moved to the nearest limit and are not errors, and
// optional trailing values have defaults. The expected values below show both.
TEST(LayerEffects, Grammar) {
    EXPECT_EQ(effect_of("lowpass 800"), (Effect{Effect::Lowpass{800}}));
    EXPECT_EQ(effect_of("highpass param cut 100 2000"), (Effect{Effect::HighpassParam{100, 2000, "cut"}}));
    EXPECT_EQ(effect_of("echo 0.25 1.2 2"), (Effect{Effect::Echo{0.25f, 1.2f, 2}}));
    // The negative first value is raised to 0.
    EXPECT_EQ(effect_of("delay_sync -1 0.3 0.3"), (Effect{Effect::DelaySync{0, 0.3f, 0.3f}}));
    EXPECT_EQ(effect_of("tremolo 4 0.5"), (Effect{Effect::Tremolo{4, 0.5f}}));
    // The bit count is kept within 1 to 16 and its fraction is cut off: 0 becomes 1, 40 becomes
    // 16, 7.9 becomes 7, and nan ends at the lower limit.
    EXPECT_EQ(effect_of("bitcrusher 0"), (Effect{Effect::Bitcrusher{1}}));
    EXPECT_EQ(effect_of("bitcrusher 40"), (Effect{Effect::Bitcrusher{16}}));
    EXPECT_EQ(effect_of("bitcrusher 7.9"), (Effect{Effect::Bitcrusher{7}}));
    EXPECT_EQ(effect_of("bitcrusher nan"), (Effect{Effect::Bitcrusher{1}}));
    // The first value 2 is lowered to 1 and the second, 0.5, is raised to 1. The two values left
    // out become 0.005 and 0.1.
    EXPECT_EQ(effect_of("compressor 2 0.5"), (Effect{Effect::Compressor{1, 1, 0.005f, 0.1f}}));
    EXPECT_EQ(effect_of("compressor 0.5 4 -1 0.2"), (Effect{Effect::Compressor{0.5f, 4, 0, 0.2f}}));
    // The missing fourth value becomes 3000. In the next check the last two values, -5 and 0.5,
    // are both raised to 1.
    EXPECT_EQ(effect_of("eq 6 0 200"), (Effect{Effect::Eq{6, 0, 200, 3000}}));
    EXPECT_EQ(effect_of("eq 0 0 -5 0.5"), (Effect{Effect::Eq{0, 0, 1, 1}}));
    // The first three values are held within 0 to 1, and a missing predelay is 0.01. A negative
    // predelay, as in the next check, becomes 0.
    EXPECT_EQ(effect_of("reverb 2 -1 0.5"), (Effect{Effect::Reverb{1, 0, 0.5f, 0.01f}}));
    EXPECT_EQ(effect_of("reverb 0 0 1 -3"), (Effect{Effect::Reverb{0, 0, 1, 0}}));
    // A word in place of the first number selects a reverb by name, and the tokens after it are
    // ignored.
    EXPECT_EQ(effect_of("reverb hall 1 2"), (Effect{Effect::NamedReverb{"hall"}}));

    // Required values are asked for in order, so the message names the first one missing. Optional
    // values may be absent, but one that is present must still be a number, as the reverb predelay
    // and compressor attack cases show.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "effect needs a type"},
        {"flanger 1", "unknown effect 'flanger'"},
        {"echo 0.3", "effect 'echo' missing feedback"},
        {"echo x 1 1", "invalid number for delay: 'x'"},
        {"lowpass", "effect 'lowpass' missing cutoff"},
        {"highpass", "effect 'highpass' missing cutoff"},
        {"lowpass param", "effect 'lowpass param' needs a parameter name"},
        {"lowpass param cut 100", "effect 'lowpass param' missing min cutoff"},
        {"highpass param cut", "effect 'highpass param' missing max cutoff"},
        {"reverb", "effect 'reverb' missing room_size"},
        {"reverb 0.5 0.5", "effect 'reverb' missing mix"},
        {"reverb 0.5 0.5 0.5 soon", "invalid number for reverb predelay: 'soon'"},
        {"compressor 0.5 2 x", "invalid number for compressor attack: 'x'"},
        {"eq 1", "effect 'eq' missing high_db"},
        {"delay_sync 1 0.5", "effect 'delay_sync' missing mix"},
        {"bitcrusher", "effect 'bitcrusher' missing bits"},
        {"tremolo 4", "effect 'tremolo' missing depth"},
    };
    for (const auto &[text, message] : cases) {
        auto effect = tf::parse_effect(text, 9);
        ASSERT_FALSE(effect) << text;
        EXPECT_EQ(tf::to_string(effect.error()), "line 9: " + message) << text;
    }
}

// The texts are already in the writer's own form, with short numbers and the optional values
// spelled out, so the output must match letter for letter. The pair "2000 100" checks that a
// descending cutoff range is not swapped.
TEST(LayerEffects, WriterReadsBack) {
    for (const char *text :
         {"lowpass 800", "highpass 120.5", "lowpass param cut 2000 100", "highpass param x 1 2",
          "echo 0.25 0.4 0.3", "tremolo 4 0.5", "bitcrusher 8", "compressor 0.5 4 0.01 0.2",
          "eq 6 -3 200 4000", "delay_sync 0.5 0.3 0.2", "reverb 0.5 0.7 0.4 0.01", "reverb hall"}) {
        const auto effect = effect_of(text);
        EXPECT_EQ(tf::write_effect(effect), text);
        EXPECT_EQ(effect_of(tf::write_effect(effect)), effect);
    }
}

// Renaming has to reach every kind of reference a layer holds: its own name, tuning, reverb names,
// note sounds, and the motif, layer, sound and tuning of its instances. Names without an entry in
// the map, such as snare and other, stay as they are.
TEST(LayerBlocks, RenameReferences) {
    auto layer =
        read_ok({"@tuning just", "@effect reverb hall", "@effect lowpass 1", "kick 0 0 1", "snare 1 0 1",
                 "motif riff 0 kick tuning just", "subtrack kick 0 kick tuning other"});
    layer.name = "kick";
    const sectdoc::RenameMap renames{
        {"kick", "drums::kick"}, {"just", "drums::just"}, {"hall", "drums::hall"}, {"riff", "drums::riff"}};
    layer.rename_references(renames);
    EXPECT_EQ(layer.name, "drums::kick");
    EXPECT_EQ(layer.tuning, "drums::just");
    EXPECT_EQ(layer.notes[0].sound, "drums::kick");
    EXPECT_EQ(layer.notes[1].sound, "snare");
    EXPECT_EQ(layer.motifs[0].motif, "drums::riff");
    EXPECT_EQ(layer.motifs[0].sound, "drums::kick");
    EXPECT_EQ(layer.motifs[0].tuning, "drums::just");
    EXPECT_EQ(layer.subtracks[0].layer, "drums::kick");
    EXPECT_EQ(layer.subtracks[0].sound, "drums::kick");
    EXPECT_EQ(layer.subtracks[0].tuning, "other");
    EXPECT_EQ(layer.effects[0], (Effect{Effect::NamedReverb{"drums::hall"}}));
}

// Both documents define a sound "kick". The imported one must become "drums::kick", and the
// imported layer must follow it, or beat would play the importing document's sine.
TEST(LayerBlocks, AnAliasedImportsLayerPlaysItsRenamedSound) {
    // Stands in for the file system: it answers for a single path and returns nothing for others,
    // so the test reads no file from disk.
    struct Sources {
        std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
            if (path == "drums.track") {
                return std::string("# Sounds\n## kick\nsaw 1\n# Layers\n## beat\nkick 0 0 1\n");
            }
            return std::nullopt;
        }
    };
    auto document = ms::parse_track_document(
        "# Imports\ndrums.track as drums\n# Sounds\n## kick\nsine 1\n# Layers\n## own\nkick 0 0 1\n");
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->resolve_imports_with_strictness(std::nullopt, false, false, Sources{}));
    const tunesmith::track::player::DocumentBank bank(document->sections);
    ASSERT_NE(bank.layer("beat"), nullptr);
    EXPECT_EQ(bank.layer("beat")->notes[0].sound, "drums::kick");
    EXPECT_EQ(bank.layer("own")->notes[0].sound, "kick");
    // The waves differ on purpose, saw in the import and sine in the document, so the result tells
    // which of the two sounds a name leads to.
    EXPECT_EQ(bank.sound("drums::kick")->harmonics[0].wave, "saw");
    EXPECT_EQ(bank.sound("kick")->harmonics[0].wave, "sine");
}

// Two sounds share the name "kick", and the earlier one must be found. Case counts, and a name
// that is not there gives a null pointer.
TEST(SoundBankLookups, FirstMatchExactCase) {
    auto document = ms::parse_track_document(
        "# Sounds\n## kick\nsine 1\n## kick\nsaw 1\n# Layers\n## l\ns 0 0 1\n# Motifs\n## m\n0 0 1\n"
        "# Reverb\n## hall\nmix 0.5\n# Tunings\n## t\nequal 5\n# Waves\n## w\n0 0\n1 1\n");
    ASSERT_TRUE(document) << sectdoc::to_string(document.error());
    const tunesmith::track::player::DocumentBank bank(document->sections);
    // The lookups go through a SoundBank reference, the type under which the bank is used here,
    // and not through DocumentBank directly.
    const tunesmith::track::player::SoundBank &lookups = bank;
    ASSERT_NE(lookups.sound("kick"), nullptr);
    EXPECT_EQ(lookups.sound("kick")->harmonics[0].wave, "sine");
    EXPECT_EQ(lookups.sound("Kick"), nullptr);
    EXPECT_EQ(lookups.layer("l")->notes.size(), 1u);
    EXPECT_EQ(lookups.layer("L"), nullptr);
    EXPECT_EQ(lookups.motif("m")->size(), 1u);
    EXPECT_EQ(lookups.reverb_preset("hall")->mix, 0.5f);
    EXPECT_EQ(lookups.tuning("t")->steps.size(), 5u);
    EXPECT_EQ(lookups.wave("w")->size(), 2u);
    EXPECT_EQ(lookups.wave("x"), nullptr);
}

// The value is the parameter times the scale, with the first map asked before the second. So a
// gives 0.5 * 2 = 1 and not 9 * 2, b is found in the second map, an unknown c gives 0, and a
// negative product is raised to 0.
TEST(VolumeBindings, Evaluation) {
    using tunesmith::track::player::song_player::eval_volume_binding;
    using tunesmith::track::player::song_player::ParamMap;
    const ParamMap first{{"a", 0.5f}, {"neg", -1.0f}};
    const ParamMap second{{"a", 9.0f}, {"b", 0.25f}};
    EXPECT_EQ(eval_volume_binding({"a", 2.0f}, first, second), 1.0f);
    EXPECT_EQ(eval_volume_binding({"b", 2.0f}, first, second), 0.5f);
    EXPECT_EQ(eval_volume_binding({"c", 2.0f}, first, second), 0.0f);
    EXPECT_EQ(eval_volume_binding({"neg", 1.0f}, first, second), 0.0f);
}

// The fixture text itself is not compared with the output, since writing may reorder it: the note
// at -1 is written last here but sorts first. Instead the layer read back must be equal, and
// writing that layer again must give the same text.
TEST(LayerBlocks, ParseSerializeParse) {
    const std::vector<std::vector<std::string>> fixtures{
        {"@volume 0.5 @pan -0.25",
         "@volume param energy 2",
         "@mute true",
         "@loop 16 skip 4",
         "@tuning just",
         "@root 220",
         "@effect echo 0.25 0.4 0.3",
         "@effect reverb hall",
         "lead 0 0 1 \"'la la\" glide 3 linear",
         "lead 1 2 0.5 volume 0.5 vol-ramp 0 ease-in arpeggio 0 4 7 rate 12 repeat 3",
         "lead 2 0 2",
         "  pitch 0 0, 0.5 2 linear, 1 0",
         "  volume 0 1, 0.5 0.2, 1 1",
         "lead -1 0 1 \"plain\"",
         "motif riff 4 bass transpose 2 tuning just",
         "  note 1 skip",
         "  note 2 pitch 3 duration 2 text \"hey\"",
         "  note 3 pitch-curve 0 0, 1 2 linear",
         "  trim 0 4",
         "subtrack drums 8 kit transpose -12",
         "  note 0 glide 2 volume 0.5",
         "subtrack fill 16"},
        {},
        {"s 0 0 0 glide 1", "s 0 0 1", "  pitch 0 3, 0.5 3"},
    };
    for (const auto &fixture : fixtures) {
        const auto first = read_ok(fixture);
        std::string out;
        first.serialize(out);
        const auto second = read_ok(lines_of(out));
        EXPECT_EQ(second, first) << out;
        std::string again;
        second.serialize(again);
        EXPECT_EQ(again, out);
    }
}

} // namespace
