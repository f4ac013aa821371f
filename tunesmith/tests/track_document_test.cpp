/*
 * Checks how track text becomes sections, how imported documents are merged into them, and which
 * stray lines and directives are reported. Tests enter through parse_ok or parse_error; load adds
 * the import step, which asks a Sources object for the imported text instead of the disk. Parsing
 * has to succeed before imports can be resolved, and the directive and preamble checks read the
 * document that results. Errors are compared as whole strings, so wording and line numbers are
 * pinned too.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace ms = tunesmith::track::multisong;

namespace {

// EXPECT_TRUE does not stop the test, so a failed parse is recorded and an empty document handed
// back, on which the caller's own checks can still run.
ms::TrackDocument parse_ok(std::string_view text) {
    auto document = ms::parse_track_document(text);
    EXPECT_TRUE(document) << (document ? "" : sectdoc::to_string(document.error()));
    return document ? std::move(*document) : ms::TrackDocument{};
}

// A text that parses after all gives "no error", so the caller's comparison shows which message
// was missed.
std::string parse_error(std::string_view text) {
    auto document = ms::parse_track_document(text);
    EXPECT_FALSE(document);
    return document ? std::string("no error") : sectdoc::to_string(document.error());
}

template <class List> std::vector<std::string> names(const List &list) {
    std::vector<std::string> out;
    for (const auto &item : list.items) {
        out.push_back(item.name);
    }
    return out;
}

// Loads imports from named texts, as the program does.
struct Sources {
    std::map<std::string, std::string> texts;
    // The path has to equal a key exactly, as a string; nullopt means there is no such text. The
    // bool is not used.
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        const auto found = texts.find(path.string());
        return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

ms::TrackDocument load(std::string_view text, Sources sources) {
    ms::TrackDocument document = parse_ok(text);
    auto resolved = document.resolve_imports_with_strictness(std::nullopt, false, false, sources);
    EXPECT_TRUE(resolved) << (resolved ? "" : sectdoc::to_string(resolved.error()));
    return document;
}

// Titles match by exact spelling and case: "Reverbs" and "songs" go to unknown beside "Notes",
// with their child blocks kept.
TEST(TrackSections, ClaimsTheNineTitlesExactly) {
    const auto document =
        parse_ok("# Songs\n## a\n# Layers\n## l\n# Sounds\n## s\n# Tunings\n## t\n# Waves\n## w\n"
                 "# Subtitles\n## st\n# Motifs\n## m\n# Snapshots\n## sn\n# Reverb\n## r\n"
                 "# Reverbs\n## hall\n# songs\n## b\n# Notes\nfree text\n");
    const auto &s = document.sections;
    EXPECT_EQ(names(s.songs), std::vector<std::string>{"a"});
    EXPECT_EQ(names(s.layers), std::vector<std::string>{"l"});
    EXPECT_EQ(names(s.sounds), std::vector<std::string>{"s"});
    EXPECT_EQ(names(s.tunings), std::vector<std::string>{"t"});
    EXPECT_EQ(names(s.waves), std::vector<std::string>{"w"});
    EXPECT_EQ(names(s.subtitles), std::vector<std::string>{"st"});
    EXPECT_EQ(names(s.motifs), std::vector<std::string>{"m"});
    EXPECT_EQ(names(s.snapshots), std::vector<std::string>{"sn"});
    EXPECT_EQ(names(s.reverb_presets), std::vector<std::string>{"r"});
    ASSERT_EQ(document.unknown.size(), 3u);
    EXPECT_EQ(document.unknown[0].name, "Reverbs");
    EXPECT_EQ(document.unknown[0].children.at(0).name, "hall");
    EXPECT_EQ(document.unknown[1].name, "songs");
    EXPECT_EQ(document.unknown[2].name, "Notes");
}

// get returns the first block of a name: with intro at tempo 90 and again at 150, bpm is 90.
// resolve_jump follows the same rule, so a jump by name does not reach the second intro, and
// "Intro" matches nothing because case counts.
TEST(TrackSections, RepeatedTitlesAndNamesKeepDocumentOrder) {
    const auto document = parse_ok("# Songs\n## intro\n@tempo 90\n## verse\n# Tunings\n## t\n# Songs\n"
                                   "## intro\n@tempo 150\n## outro\n");
    EXPECT_EQ(names(document.sections.songs), (std::vector<std::string>{"intro", "verse", "intro", "outro"}));
    ASSERT_NE(document.sections.songs.get("intro"), nullptr);
    EXPECT_EQ(document.sections.songs.get("intro")->bpm, 90.0f);
    ms::Jump jump;
    jump.target = "intro";
    EXPECT_EQ(ms::resolve_jump(document.sections, jump), document.sections.songs.get("intro"));
    jump.target = "Intro";
    EXPECT_EQ(ms::resolve_jump(document.sections, jump), nullptr);
}

TEST(TrackSections, BlockErrorsReachTheUserWithTheirLineNumbers) {
    // Song blocks report the line within the block; tuning blocks add the document line outside.
    EXPECT_EQ(parse_error("# Songs\n## a\n@tempo 90\n\ntempo 120\n"),
              "line 3: expected an '@' directive, got 'tempo'");
    // Blank lines at a block's start are trimmed away before it is read, so its first kept line is 1.
    EXPECT_EQ(parse_error("# Meta\ntitle x\n\n# Tunings\n## ok\nequal 5\n## bad\n\n1 2\n3/0\n"),
              "line 10: line 2: ratio has zero denominator");
    EXPECT_EQ(parse_error("# Tunings\n## bad\n1\n\n\n1/x\n"), "line 6: line 4: invalid number for ratio "
                                                              "denominator: 'x'");
    EXPECT_EQ(parse_error("# Songs\n## a\n@tempo 90\n# Songs\n## b\n@Tempo 1\n"),
              "line 1: unknown global directive 'Tempo'");
    EXPECT_EQ(parse_error("# Songs\n### deep\n"), "subheader without an enclosing header");
}

// Without an alias a clash drops the import's item: the sine kick stays, the saw one goes, and the
// imported song fill now refers to the importing document's kick. New names go after the
// document's own, though the @import line stands first.
TEST(TrackSections, ImportsMergeFirstWins) {
    const std::string entry =
        "@import drums.track\n# Sounds\n## kick\nsine 1\n# Songs\n## main\n@jump fill via m sound kick\n";
    const Sources sources{{{"drums.track", "# Sounds\n## kick\nsaw 1\n## snare\n# Songs\n## fill\n"
                                           "@jump main via m sound kick\n## main\n"}}};
    const auto document = load(entry, sources);
    const auto &s = document.sections;
    EXPECT_EQ(names(s.sounds), (std::vector<std::string>{"kick", "snare"}));
    EXPECT_EQ(s.sounds.get("kick")->harmonics.at(0).wave, "sine");
    // origin stays unset on the document's own items and holds the import's path on merged ones.
    EXPECT_FALSE(s.sounds.items[0].origin);
    EXPECT_EQ(s.sounds.items[1].origin, std::filesystem::path("drums.track"));
    EXPECT_EQ(names(s.songs), (std::vector<std::string>{"main", "fill"}));
    EXPECT_EQ(s.songs.get("fill")->jumps[0].transition->sound, "kick");
}

// The prefix goes to the clashing name: kick becomes drums::kick, while snare keeps its name.
// References inside the import have to be rewritten along with it, or fill would silently switch
// from the saw kick to the sine one.
TEST(TrackSections, AnAliasQualifiesClashingNamesAndTheImportsReferences) {
    const std::string entry = "# Imports\ndrums.track as drums\n# Sounds\n## kick\nsine 1\n# Songs\n## main\n"
                              "@jump fill via m sound kick\n";
    const Sources sources{{{"drums.track", "# Sounds\n## kick\nsaw 1\n## snare\n# Songs\n## fill\n"
                                           "@jump main via m sound kick\n"}}};
    const auto document = load(entry, sources);
    const auto &s = document.sections;
    EXPECT_EQ(names(s.sounds), (std::vector<std::string>{"kick", "drums::kick", "snare"}));
    EXPECT_EQ(s.sounds.get("drums::kick")->harmonics.at(0).wave, "saw");
    // The import's own song now plays its renamed sound; the importing document's keeps its own.
    EXPECT_EQ(s.songs.get("fill")->jumps[0].transition->sound, "drums::kick");
    EXPECT_EQ(s.songs.get("main")->jumps[0].transition->sound, "kick");
    // "main" in the import did not clash, so its jump target stays.
    EXPECT_EQ(s.songs.get("fill")->jumps[0].target, "main");
}

// The importing document has no layer a, so the import's layer a clashes with nothing by itself;
// it becomes x::a because the import's song of that name does. Layer c has no such song and stays
// as it is.
TEST(TrackSections, ARenamedSongAndLayerShareTheQualifiedName) {
    const std::string entry = "@import lib.track as x\n# Songs\n## a\n@layer b\n";
    const Sources sources{{{"lib.track", "# Songs\n## a\n@layer a\n@layer c\n# Layers\n## a\n## c\n"}}};
    const auto document = load(entry, sources);
    const auto &s = document.sections;
    EXPECT_EQ(names(s.songs), (std::vector<std::string>{"a", "x::a"}));
    EXPECT_EQ(names(s.layers), (std::vector<std::string>{"x::a", "c"}));
    EXPECT_EQ(s.songs.get("x::a")->layers, (std::vector<std::string>{"x::a", "c"}));
    // The importing document's own references are left alone, even when, like b here, they name no
    // layer that exists.
    EXPECT_EQ(s.songs.get("a")->layers, std::vector<std::string>{"b"});
}

TEST(TrackSections, ImportErrorsNameTheImport) {
    ms::TrackDocument document = parse_ok("@import bad.track\n");
    Sources sources{{{"bad.track", "# Songs\n## a\n@tempo 1\n\n@seed -1\n"}}};
    const auto resolved = document.resolve_imports_with_strictness(std::nullopt, false, false, sources);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(sectdoc::to_string(resolved.error()), "in import bad.track: line 3: invalid seed '-1'");
}

TEST(MetaDirectives, OnlyImportsAreDocumentLevel) {
    const auto check = [](std::string_view text) {
        const auto result = ms::check_meta_directives(parse_ok(text));
        return result ? std::string("ok") : sectdoc::to_string(result.error());
    };
    const std::string tail =
        " outside a song block does nothing: only '@import' is a document-level directive, a "
        "song header belongs in a '## <name>' block under '# Songs'";
    // The report gives the document line and the bare directive word; the indentation and the
    // argument 120 are dropped.
    EXPECT_EQ(check("@import a\n\n  @tempo 120\n# Songs\n"), "line 3: '@tempo'" + tail);
    EXPECT_EQ(check("@ import x\nfree words\n"), "ok");
    EXPECT_EQ(check("@\n"), "line 1: '@'" + tail);
    // The whole word is compared: a prefix test for "import" would let "importer" through.
    EXPECT_EQ(check("\t@importer x"), "line 1: '@importer'" + tail);
    EXPECT_EQ(check(""), "ok");
}

TEST(SectionPreambles, StrayLinesBeforeTheFirstBlock) {
    const auto check = [](const ms::TrackDocument &document) {
        const auto result = ms::check_section_preambles(document);
        return result ? std::string("ok") : sectdoc::to_string(result.error());
    };
    EXPECT_EQ(check(parse_ok("# Songs\n\n## a\n# Sounds\n## s\n")), "ok");
    // One word followed by a colon under '# Sounds' draws the longer message, which puts that word
    // into its '## kick' hint.
    EXPECT_EQ(
        check(parse_ok("# Sounds\nkick: sine 1\n## s\n")),
        "'kick: sine 1' sits before the first block of '# Sounds', where nothing reads it: the pre-0.20 "
        "one-line sound syntax was replaced by a '## kick' block, one harmonic per line and every setting "
        "as its own '@' directive");
    // These miss the one-word-and-colon form through a space in the name, a missing name and a
    // missing colon, so they get the general hint. The padding added around them is trimmed from
    // the quoted text.
    for (const char *line : {"my kick: sine", ": sine", "kick sine"}) {
        EXPECT_EQ(
            check(parse_ok(std::string("# Sounds\n  ") + line + "  \n")),
            std::string("'") + line +
                "' sits before the first block of '# Sounds', where nothing reads it: move it into a '## "
                "<name>' block under '# Sounds'");
    }
    // Field order decides which stray line is reported, not document order.
    EXPECT_EQ(
        check(parse_ok("# Reverb\nhall: 1\n# Songs\n@tempo 90\n")),
        "'@tempo 90' sits before the first block of '# Songs', where nothing reads it: move it into a '## "
        "<name>' block under '# Songs'");
    EXPECT_EQ(
        check(parse_ok("# Reverb\nhall: 1\n")),
        "'hall: 1' sits before the first block of '# Reverb', where nothing reads it: move it into a '## "
        "<name>' block under '# Reverb'");
    // Stray lines of imported documents are merged and caught too.
    const auto imported =
        load("@import lib.track\n# Layers\n## a\n", Sources{{{"lib.track", "# Layers\noops\n"}}});
    EXPECT_EQ(check(imported),
              "'oops' sits before the first block of '# Layers', where nothing reads it: move it "
              "into a '## <name>' block under '# Layers'");
}

// The written text may be laid out differently from the fixture, so the two are not compared.
// Instead, reading it back must give equal names, values and loose lines, and writing those again
// must give the same text.
TEST(TrackSections, ParseSerializeParseGivesEqualRecords) {
    const std::vector<std::string> fixtures{
        "# Songs\n## intro\n@tempo 100 150\n@signature 3 8\n@seed 7\n@param energy 0.5\n@length 32\n@layer "
        "lead "
        "pad\n@layer\n@marker 4 verse\n@marker 16 drop\n@jump chorus 8 tempo \u00d71.25 via riser sound pad "
        "if "
        "energy >= 0.5\n@jump-at drop outro if plays >= 2\n## chorus\n@tempo param speed 2\n@jump intro "
        "tempo 90 "
        "if random < 0.25\n",
        "# Tunings\n## just\n1 9/8 5/4 4/3 3/2 5/3 15/8\n## tri\nperiod 3\nequal 13\n## five\nequal 5\n## "
        "one\n",
        "# Songs\nstray line\n## a\n# Layers\n## l\nc4 1 0 2\n  pitch 0 0, 1 2\n# Sounds\nkick: sine\n## "
        "kick\nsine 1\n"
        "# Reverb\n## hall\nmix 0.5\n# Songs\n## b\n@jump a\n",
        "# Layers\n## lead\n@volume 0.5 @pan -0.25\n@effect reverb hall\nkick 1 0 1 \"'hey\"\nkick 0 2 1 "
        "glide 2\n"
        "motif riff 4 bass\n  note 1 skip\n  trim 0 2\n# Sounds\n## bass\nsub 0.5\n@attack 0.01 linear\n"
        "@sample \"b.wav\" @ -12..0\n# Waves\n## w\n0 0\n0.5 1 linear\n1 0\n# Subtitles\n## intro\n8 b\n4 a\n"
        "# Motifs\n## riff\n0 0 1\n  volume 0 1, 1 0\n1 2 1 glide -1 linear\n# Snapshots\n## calm\nenergy "
        "0.25\n"
        "# Reverb\n## hall\nroom_size 0.9\npredelay 0.05\n",
    };
    for (const auto &text : fixtures) {
        const auto first = parse_ok(text);
        const std::string written = ms::serialize(first.sections);
        const auto second = parse_ok(written);
        EXPECT_TRUE(second.sections.songs.items.size() == first.sections.songs.items.size()) << written;
        EXPECT_EQ(ms::serialize(second.sections), written);
        // ASSERT_EQ returns from this lambda alone, so a size mismatch in one section still lets
        // the others be compared.
        const auto same_items = [](const auto &a, const auto &b) {
            ASSERT_EQ(a.items.size(), b.items.size());
            for (std::size_t i = 0; i < a.items.size(); ++i) {
                EXPECT_EQ(a.items[i].name, b.items[i].name);
                EXPECT_TRUE(a.items[i].value == b.items[i].value) << a.items[i].name;
            }
            // Covers text ahead of the first block, such as "stray line" in the third fixture;
            // losing it would not show in the item comparison above.
            EXPECT_EQ(a.lines, b.lines);
        };
        same_items(first.sections.songs, second.sections.songs);
        same_items(first.sections.layers, second.sections.layers);
        same_items(first.sections.sounds, second.sections.sounds);
        same_items(first.sections.tunings, second.sections.tunings);
        same_items(first.sections.reverb_presets, second.sections.reverb_presets);
        same_items(first.sections.waves, second.sections.waves);
        same_items(first.sections.subtitles, second.sections.subtitles);
        same_items(first.sections.motifs, second.sections.motifs);
        same_items(first.sections.snapshots, second.sections.snapshots);
    }
}

} // namespace
