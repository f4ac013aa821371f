/*
 * Tests how a song program is assembled from named source texts held in memory: following imports,
 * merging their sounds and songs, choosing the entry song and reporting failures. It also covers
 * the search for cyclic subtracks and the built-in std: libraries, both as raw text and as parsed
 * documents. The tests mostly compare the ordered list of sound names, because that shows which
 * source won and in what order the imports were merged. The last test cuts and corrupts a document
 * to check that every input ends in a program or an error message.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <tunesmith/track/format/source.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/multisong/resolve.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace {

using tunesmith::track::graph::SongProgram;
namespace source = tunesmith::track::format::source;
using Sources = std::vector<std::pair<std::string, std::string>>;

// Names come out in the order of the merged document, so comparing the whole list checks order and
// duplicates as well as presence.
std::vector<std::string> sound_names(const SongProgram &program) {
    std::vector<std::string> names;
    for (const auto &item : program.document.sections.sounds.items) {
        names.push_back(item.name);
    }
    return names;
}

// The order matters: it is the order of the blocks in the drum library, and two tests compare
// against it element by element.
const std::vector<std::string> drum_names{"kick", "tom", "snare", "clap", "rim", "hihat", "openhat"};

TEST(SongProgram, DrumsThroughImportsSectionOrPreamble) {
    // The two texts are the two spellings of the same import, a section of its own or a line
    // before the first section, and must give the same program.
    for (const std::string text :
         {"# Imports\nstd:drums\n# Songs\n## s\n", "@import std:drums\n# Songs\n## s\n"}) {
        auto program = SongProgram::from_sources("a.track", {{"a.track", text}});
        ASSERT_TRUE(program) << to_string(program.error());
        EXPECT_EQ(sound_names(*program), drum_names);
        EXPECT_EQ(program->entry, "s");
        // Sources given as text have no folder on disk, so there is no base directory.
        EXPECT_FALSE(program->base_dir);
        EXPECT_TRUE(tunesmith::track::multisong::resolve_sound(program->document.sections, "snare"));
        ASSERT_TRUE(program->document.sections.sounds.items.front().origin);
        // An imported sound remembers the import path it came from; for a built-in library that is
        // the std: name.
        EXPECT_EQ(program->document.sections.sounds.items.front().origin->filename().string(), "std:drums");
    }
}

TEST(SongProgram, UnknownLibraryAndMissingSourceAreSkipped) {
    // Imports that cannot be found are dropped without an error, unlike a missing entry document,
    // which fails in the Failures test.
    auto program = SongProgram::from_sources(
        "a.track", {{"a.track", "@import std:pianos\n@import missing.track\n# Songs\n## s\n"}});
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_TRUE(sound_names(*program).empty());
}

TEST(SongProgram, InstrumentsBringEveryLibrarySoundOnce) {
    // The instruments library already imports the drums, so the second import must add nothing.
    // The total is 15 orchestral, 7 chiptune, 7 drum, 7 electronic and 5 japanese sounds, 41 in
    // all.
    auto program = SongProgram::from_sources(
        "a.track", {{"a.track", "@import std:instruments\n@import std:drums\n# Songs\n## s\n"}});
    ASSERT_TRUE(program) << to_string(program.error());
    const auto names = sound_names(*program);
    EXPECT_EQ(names.size(), 41u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 41u);
    // First and last name show that the libraries are merged in the order they are imported,
    // orchestral first and japanese last.
    EXPECT_EQ(names.front(), "lead");
    EXPECT_EQ(names.back(), "taiko");
}

TEST(SongProgram, MutualImportsLoadOnceEach) {
    // a and b import each other, so loading ends only if a source already being read is not read
    // again. Both define x: the importing document's sine version stays and the imported saw
    // version is dropped, while y is added after it.
    auto program = SongProgram::from_sources(
        "a.track", {{"a.track", "@import b.track\n# Songs\n## s\n# Sounds\n## x\nsine 1\n"},
                    {"b.track", "@import a.track\n# Sounds\n## y\nsine 1\n## x\nsaw 1\n"}});
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_EQ(sound_names(*program), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(program->document.sections.sounds.items.front().value.harmonics.front().wave, "sine");
}

TEST(SongProgram, EntrySongMayComeFromAnImport) {
    // The entry document has no song of its own, so the first song brought in by the import
    // becomes the entry.
    auto program = SongProgram::from_sources(
        "a.track", {{"a.track", "@import lib.track\n"}, {"lib.track", "# Songs\n## x\n## y\n"}});
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_EQ(program->entry, "x");
    ASSERT_NE(program->entry_song(), nullptr);
    // Compares pointers: entry_song must return the song stored in the document, not a copy of it.
    EXPECT_EQ(program->entry_song(),
              tunesmith::track::multisong::resolve_song(program->document.sections, "x"));
}

TEST(SongProgram, ImportsMatchByFileNameAndTheLaterSourceWins) {
    // The folder in the import path is ignored and only bank.track is compared. With two sources
    // of that name the later one replaces the earlier, so old never appears.
    auto program =
        SongProgram::from_sources("a.track", {{"a.track", "@import folder/bank.track\n# Songs\n## s\n"},
                                              {"bank.track", "# Sounds\n## old\nsine 1\n"},
                                              {"bank.track", "# Sounds\n## bell\nsine 1\n"}});
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_EQ(sound_names(*program), (std::vector<std::string>{"bell"}));
}

TEST(SongProgram, Failures) {
    struct Case {
        const char *entry;
        Sources sources;
        std::string message;
    };
    const std::vector<Case> cases{
        // The entry is missing: nothing is read, not even the broken text.
        {"nope.track",
         {{"a.track", "# Sounds\n## x\nbogus\n"}},
         "line 0: entry 'nope.track' is not among the given sources"},
        {"a.track", {{"a.track", "# Sounds\n## x\nsine 1\n"}}, "line 0: the entry document defines no song"},
        {"a.track",
         {{"a.track", "@import b.track\n# Songs\n## s\n"}, {"b.track", "# Sounds\n## x\nsine\n"}},
         "in import b.track: line 3: line 1: missing weight for 'sine'"},
        {"a.track", {{"a.track", "@tempo 120\n# Songs\n## s\n"}}, ""},
    };
    for (const auto &c : cases) {
        auto program = SongProgram::from_sources(c.entry, c.sources);
        // ASSERT is needed because the error is read right after it, and a program that loaded has
        // none.
        ASSERT_FALSE(program) << c.entry;
        // A full message is compared exactly; a case without one is only searched for the phrase
        // that matters.
        if (!c.message.empty()) {
            EXPECT_EQ(to_string(program.error()), c.message);
        } else {
            EXPECT_NE(to_string(program.error()).find("'@tempo' outside a song block"), std::string::npos)
                << to_string(program.error());
        }
    }
}

TEST(SongProgram, CyclicSubtracksSortedWithoutRepeats) {
    // a and b place each other and c places itself, so these three are cyclic. d and e merely lead
    // into the cycle and are not listed, and ghost has no block and is ignored. a places b twice,
    // yet each name comes out once.
    const std::string text = "# Songs\n## s\n# Layers\n"
                             "## d\nsubtrack b 0\nsubtrack a 0\n"
                             "## b\nsubtrack a 0\nsubtrack ghost 0\n"
                             "## a\nsubtrack b 0\nsubtrack b 4\n"
                             "## c\nsubtrack c 0\n"
                             "## e\nsubtrack d 0\n";
    auto program = SongProgram::from_sources("a.track", {{"a.track", text}});
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_EQ(program->cyclic_subtracks(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SongProgram, BranchingPlacementsStayFast) {
    // Every layer places the next one twice: walking every path would take 2^40 steps.
    std::string text = "# Songs\n## s\n# Layers\n";
    for (int i = 0; i < 40; ++i) {
        text += "## l" + std::to_string(i) + "\nsubtrack l" + std::to_string(i + 1) + " 0\nsubtrack l" +
                std::to_string(i + 1) + " 1\n";
    }
    // The last layer places the first and closes the ring, which puts all 41 layers, l0 to l40, on
    // a cycle. The search has to visit each layer a limited number of times to finish at all.
    text += "## l40\nsubtrack l0 0\n";
    auto program = SongProgram::from_sources("a.track", {{"a.track", text}});
    ASSERT_TRUE(program);
    EXPECT_EQ(program->cyclic_subtracks().size(), 41u);
}

TEST(StdLibraries, PathsAndTexts) {
    struct Case {
        std::string path;
        bool std_path;
        bool library;
    };
    // std_path asks only about the form of the path, library whether such a library exists. The
    // prefix is case sensitive, a trailing space is part of the name, and a path with the byte
    // 0xff, which cannot occur in UTF-8, is refused despite its prefix.
    const std::vector<Case> cases{
        {"std:drums", true, true},  {"std:instruments", true, true}, {"std:", true, false},
        {"std", false, false},      {"std:pianos", true, false},     {"Std:drums", false, false},
        {"std:\xff", false, false}, {"std:drums ", true, false},     {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(source::is_std_path(c.path), c.std_path) << c.path;
        EXPECT_EQ(source::std_import(c.path).has_value(), c.library) << c.path;
        EXPECT_EQ(source::std_source(c.path).has_value(), c.library) << c.path;
    }
    // This library holds no sounds itself, only imports of the other five, and their order here
    // decides the order of the merged sounds.
    EXPECT_EQ(*source::std_source("std:instruments"),
              "@import std:orchestral\n@import std:chiptune\n@import std:drums\n@import std:electronic\n"
              "@import std:japanese\n");
}

TEST(StdLibraries, MetaAndSoundsOfEachLibrary) {
    struct Library {
        const char *path;
        const char *title;
        const char *description;
        const char *tag;
        std::vector<std::string> sounds;
    };
    const std::vector<Library> libraries{
        {"std:orchestral",
         "Orchestral Sounds",
         "Acoustic-style instrument palette: mallets, winds, reed/sax, piano and pads",
         "orchestral",
         {"lead", "marimba", "glock", "pluck", "pad", "bass", "drone", "reed", "flute", "sax", "piano",
          "panflute", "horn", "strings", "timpani"}},
        {"std:chiptune",
         "Chiptune Sounds",
         "8-bit style square/saw leads, bass and blips for retro or action tracks",
         "chiptune",
         {"pulse1", "pulse2", "tri_bass", "blip", "arp", "lead_saw", "noise_hit"}},
        {"std:drums", "Drum Sounds", "Synthesized percussion kit: kick, snare, toms, hats, claps and rim",
         "drums", drum_names},
        {"std:electronic",
         "Electronic Sounds",
         "Dark synth palette: pulse and grit bass, stabs, a razor lead, ping, sub boom and a riser",
         "electronic",
         {"pulse", "grit", "stab", "razor", "ping", "boom", "riser"}},
        {"std:japanese",
         "Japanese Sounds",
         "Koto, shamisen, shakuhachi, wind bell and taiko",
         "japanese",
         {"koto", "shamisen", "shaku", "furin", "taiko"}},
    };
    // Each library is parsed alone, without the import step, so the names checked are those its
    // own text defines.
    for (const auto &library : libraries) {
        auto document = tunesmith::track::multisong::parse_track_document(*source::std_source(library.path));
        ASSERT_TRUE(document) << library.path << ": " << to_string(document.error());
        EXPECT_EQ(document->meta.title, library.title);
        EXPECT_EQ(document->meta.description, library.description);
        EXPECT_EQ(document->meta.tags, std::vector<std::string>{library.tag});
        // Only the presence of an author is checked, not the name.
        EXPECT_TRUE(document->meta.author);
        std::vector<std::string> names;
        for (const auto &item : document->sections.sounds.items) {
            names.push_back(item.name);
            // A sound needs at least one harmonic or some noise; with neither it would have
            // nothing to play.
            EXPECT_FALSE(item.value.harmonics.empty() && item.value.noise <= 0.0f) << item.name;
        }
        EXPECT_EQ(names, library.sounds) << library.path;
        // A library that defined a song could become the entry of a document that has none, as an
        // import may supply the entry song.
        EXPECT_TRUE(document->sections.songs.items.empty());
    }
    auto instruments =
        tunesmith::track::multisong::parse_track_document(*source::std_source("std:instruments"));
    ASSERT_TRUE(instruments);
    EXPECT_FALSE(instruments->meta.title);
    // Parsing a single document does not follow its imports; that is the work of SongProgram, so
    // the list stays empty here.
    EXPECT_TRUE(instruments->sections.sounds.items.empty());
}

TEST(SongProgram, TruncatedAndScrambledTextsNeverCrash) {
    // Packs many constructs into a short text: an alias, a std import, a layer that places itself,
    // and a sound that the other source defines as well.
    const std::string full =
        "@import b.track as k\n@import std:drums\n# Songs\n## s\n@layer a\n# Layers\n## a\n"
        "subtrack a 0\nnote kick 0 0 1\n# Sounds\n## kick\nsine 1\n@decay 0.1\n";
    // Imports the entry back and brings its own song, so some cut texts can still load with t as
    // their entry.
    const std::string other = "@import a.track\n# Sounds\n## kick\nsaw 1\n# Songs\n## t\n";
    std::uint32_t state = 7;
    // The bound is inclusive, so both the empty text and the complete one are tried.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        std::string text = full.substr(0, cut);
        for (int flips = 0; flips < 3; ++flips) {
            // A small linear congruential generator; the unsigned state wraps at 32 bits by
            // definition, so the sequence is the same on every platform.
            state = state * 1664525u + 1013904223u;
            auto mutated = text;
            if (!mutated.empty()) {
                // The position comes from the bits above the lowest eight and the new byte from
                // the top eight, so control characters and invalid UTF-8 are written too. The
                // guard above avoids a modulo by zero on the empty text.
                mutated[(state >> 8) % mutated.size()] = static_cast<char>(state >> 24);
            }
            for (const auto &candidate : {text, mutated}) {
                auto program =
                    SongProgram::from_sources("a.track", {{"a.track", candidate}, {"b.track", other}});
                if (program) {
                    // A program that loads must have an entry song; callers can rely on the
                    // pointer whenever loading succeeds.
                    EXPECT_NE(program->entry_song(), nullptr);
                    (void)program->cyclic_subtracks();
                } else {
                    EXPECT_FALSE(to_string(program.error()).empty());
                }
            }
        }
    }
}

} // namespace
