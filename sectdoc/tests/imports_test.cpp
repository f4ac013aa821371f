/*
 * Checks imports from single lines up to whole trees. The early tests cover the two line grammars,
 * a forgiving one for "@import" lines in the preamble and a strict one for "# Imports" blocks, and
 * then how paths are joined and keyed. The tree tests go through resolve(), which parses a root,
 * resolves it against in-memory files and returns the document, the result and the request log
 * together. That lets a test assert what was merged, in which order, and which files were asked
 * for. The last tests call the loader directly or replace the source with a lambda.
 */
#include <gtest/gtest.h>

#include "test_sections.hpp"

namespace {

using sectdoc::imports::Import;
using sectdoc::imports::MemorySource;
using testdocs::KitDocument;
using testdocs::message;
using testdocs::names;
using testdocs::text;
using Names = std::vector<std::string>;
using Requests = std::vector<std::pair<std::string, bool>>;

TEST(PreambleImports, WordsAndNonImportLines) {
    const std::vector<std::string> preamble{
        "@import  lib/a.track   as  kit refresh",
        "@import a.track as",
        "@import a.track as x as y",
        "@import a.track later",
        " @import spaced.track",
        "@import\ttab.track",
        "@imports a.track",
        "@import",
        "@import ",
        "@import    ",
        "@import b.track refresh as",
    };
    // Five of the eleven lines count. The keyword must start the line and be followed by a space,
    // so the indented, tabbed and "@imports" lines are skipped, as are those with no path. Within
    // a valid line, mistakes are tolerated: a trailing "as" is dropped, the last of two aliases
    // wins, and unknown words such as "later" are ignored.
    EXPECT_EQ(sectdoc::imports::parse_imports(preamble), (std::vector<Import>{
                                                             {"lib/a.track", "kit", true},
                                                             {"a.track", std::nullopt, false},
                                                             {"a.track", "y", false},
                                                             {"a.track", std::nullopt, false},
                                                             {"b.track", std::nullopt, true},
                                                         }));
}

// Unlike the preamble form, a line in an "# Imports" block is rejected for a missing alias, a
// repeated keyword or an unknown word. The order of "as" and "refresh" is free, both are
// case-sensitive, and the word after "as" is taken as the alias even when it is "refresh".
TEST(BlockImports, LineGrammarTable) {
    struct Case {
        std::string_view line;
        std::optional<Import> import; // when valid
        std::string error;            // when not
    };
    const Case cases[] = {
        {"   ", std::nullopt, ""},
        {"  a.track  ", Import{"a.track", std::nullopt, false}, ""},
        {"a.track as kit refresh", Import{"a.track", "kit", true}, ""},
        {"a.track refresh as kit", Import{"a.track", "kit", true}, ""},
        {"a.track as refresh", Import{"a.track", "refresh", false}, ""},
        {" a.track as ", std::nullopt, "'as' needs an alias after it in import line 'a.track as'"},
        {"a.track refresh refresh", std::nullopt,
         "'refresh' given twice in import line 'a.track refresh refresh'"},
        {"a.track as x as y", std::nullopt, "'as' given twice in import line 'a.track as x as y'"},
        {"a.track b.track", std::nullopt, "unknown token 'b.track' in import line 'a.track b.track'"},
        {"a.track As x", std::nullopt, "unknown token 'As' in import line 'a.track As x'"},
        {"a.track REFRESH", std::nullopt, "unknown token 'REFRESH' in import line 'a.track REFRESH'"},
    };
    for (const auto &c : cases) {
        auto read = sectdoc::imports::parse_section_line(c.line);
        // A case without error text must parse. The blank line is such a case: it succeeds but
        // holds no import, which is why the import is optional inside a successful result.
        if (c.error.empty()) {
            ASSERT_TRUE(read.has_value()) << c.line;
            EXPECT_EQ(*read, c.import) << c.line;
        } else {
            ASSERT_FALSE(read.has_value()) << c.line;
            // The message for a single line has no line number; the section reader in the next
            // test adds it.
            EXPECT_EQ(sectdoc::imports::to_string(read.error()), c.error);
        }
    }
}

TEST(BlockImports, LineNumbersCountBlankLines) {
    const std::vector<std::string> lines{"a.track", "", "b.track bad", "c.track"};
    // The second argument is the number of the first line in the list. "b.track bad" is the third
    // entry, so it is reported as 5 + 2 = 7, with the blank line counted.
    auto read = sectdoc::imports::parse_imports_section(lines, 5);
    EXPECT_EQ(message(read), "line 7: unknown token 'bad' in import line 'b.track bad'");
    EXPECT_EQ(read.error().line(), 7u);
    // Blank lines take up a number but produce no import.
    auto good = sectdoc::imports::parse_imports_section(std::vector<std::string>{"", "x as y", ""}, 5);
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(*good, (std::vector<Import>{{"x", "y", false}}));

    const std::vector<sectdoc::Instance> children{{"extra", {}, {}, 9}, {"more", {}, {}, 10}};
    // Only the first child block is reported. The line shown is the 8 passed as the third
    // argument, not the 9 stored in the child.
    EXPECT_EQ(message(sectdoc::imports::check_imports_section({}, 5, 8, children)),
              "line 8: '# Imports' takes no '## extra' block, only 'path [as Alias] [refresh]' lines");
    // Without a line argument the message loses its "line N: " prefix, and the child's stored 9 is
    // not used in its place.
    EXPECT_EQ(message(sectdoc::imports::check_imports_section({}, 5, std::nullopt, children)),
              "'# Imports' takes no '## extra' block, only 'path [as Alias] [refresh]' lines");
}

TEST(ImportsOf, PreambleFirstThenImportsBlocksInOrder) {
    auto document = KitDocument::parse_with(text({
                                                "@import p1.kit",
                                                "# Imports",
                                                "b1.kit as one",
                                                "",
                                                "b2.kit",
                                                "# imports",
                                                "# Sounds",
                                                "@import not-preamble.kit",
                                                "# Imports",
                                                "b3.kit refresh",
                                            }),
                                            false);
    ASSERT_TRUE(document.has_value()) << message(document);
    // Added after parsing, yet it comes out before the block imports: imports_of works from the
    // preamble and sections it is given, not from the order of the source text. The "@import" line
    // under "# Sounds" doesn't count as an import.
    document->preamble.push_back("@import p2.kit");
    EXPECT_EQ(sectdoc::imports::imports_of(document->preamble, document->unknown),
              (std::vector<Import>{{"p1.kit", std::nullopt, false},
                                   {"p2.kit", std::nullopt, false},
                                   {"b1.kit", "one", false},
                                   {"b2.kit", std::nullopt, false},
                                   {"b3.kit", std::nullopt, true}}));
}

TEST(ImportPaths, SchemesUrlsAndJoins) {
    using sectdoc::imports::has_scheme;
    using sectdoc::imports::is_url;
    // A path has a scheme when a colon comes before any slash. The part before the colon may be
    // empty, as in ":x", and a drive path such as "C:/music/a.track" qualifies too. In "a/b:c" the
    // slash comes first, so it doesn't.
    EXPECT_TRUE(has_scheme("std:drums"));
    EXPECT_TRUE(has_scheme(":x"));
    EXPECT_TRUE(has_scheme("C:/music/a.track"));
    EXPECT_TRUE(has_scheme("http://host/a"));
    EXPECT_FALSE(has_scheme("a/b:c"));
    EXPECT_FALSE(has_scheme("plain.track"));
    // A URL needs "://", so "std:drums" has a scheme but is not a URL.
    EXPECT_TRUE(is_url("x://"));
    EXPECT_FALSE(is_url("std:drums"));

    struct Case {
        std::optional<std::filesystem::path> base;
        std::string_view path;
        std::string resolved;
    };
    // A path with a scheme or a leading slash ignores the base. Anything else is appended to it,
    // after trailing slashes are removed from a URL base. The "." and ".." parts stay as written:
    // "dir/./up" with "../x" gives "dir/./up/../x". Collapsing them is left to cache_key.
    const Case cases[] = {
        {"dir", "std:drums", "std:drums"},
        {std::nullopt, "std:drums", "std:drums"},
        {"dir", "sub/x.track", "dir/sub/x.track"},
        {"dir", "/abs/x.track", "/abs/x.track"},
        {"http://host/lib//", "x.track", "http://host/lib/x.track"},
        {"http://host/lib", "../x.track", "http://host/lib/../x.track"},
        {"dir", "a/b:c", "dir/a/b:c"},
        {"dir/./up", "../x", "dir/./up/../x"},
        {std::nullopt, "sub/x.track", "sub/x.track"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sectdoc::imports::resolve_import_path(c.base, c.path).string(), c.resolved) << c.path;
    }
    EXPECT_EQ(sectdoc::imports::import_base("lib/a.kit"), std::filesystem::path("lib"));
    // A bare file name and a non-URL scheme both give no base, so imports inside such a file are
    // used as written.
    EXPECT_EQ(sectdoc::imports::import_base("a.kit"), std::nullopt);
    EXPECT_EQ(sectdoc::imports::import_base("std:drums"), std::nullopt);
    EXPECT_EQ(sectdoc::imports::import_base("http://host/lib/a.kit"),
              std::filesystem::path("http://host/lib"));
    // URLs are kept as they are, ".." included. A path that doesn't exist can't be made canonical,
    // so it serves as its own key instead of causing an error.
    EXPECT_EQ(sectdoc::imports::cache_key("http://host/../a"), std::filesystem::path("http://host/../a"));
    EXPECT_EQ(sectdoc::imports::cache_key("no/such/file.kit"), std::filesystem::path("no/such/file.kit"));
}

// A root document resolved against in-memory files.
struct Resolved {
    std::expected<KitDocument, sectdoc::ParseError> document;
    std::expected<void, sectdoc::ParseError> result;
    Requests requests;
};

// The source is taken by value, so every call starts from the test's own copy and several calls
// can share one set of files. The strict flag goes only to the resolving step; the root is always
// parsed leniently.
Resolved resolve(const std::string &root, MemorySource source, std::optional<std::filesystem::path> base = {},
                 bool refresh = false, bool strict = false) {
    // The empty result means success and is replaced only when the root parses, so a root that
    // fails to parse shows up in document, not in result.
    Resolved out{KitDocument::parse_with(root, false), {}, {}};
    if (out.document) {
        out.result = out.document->resolve_imports_with_strictness(base, refresh, strict, source);
    }
    out.requests = source.requests();
    return out;
}

// "-" marks an item without an origin, which is one the root defined itself.
Names origins(const sectdoc::SectionList<testdocs::Sound> &list) {
    Names out;
    for (const auto &item : list.items) {
        out.push_back(item.origin ? item.origin->string() : "-");
    }
    return out;
}

TEST(ImportTree, DepthFirstPreOrderFirstWins) {
    MemorySource files{
        {"lib/a.kit", text({"@import sub/c.kit", "# Sounds", "## shared", "wave a", "## from_a"})},
        {"lib/sub/c.kit", text({"# Sounds", "## shared", "wave c", "## from_c", "## own", "wave c"})},
        {"lib/b.kit", text({"# Imports", "sub/c.kit", "# Sounds", "## shared", "wave b", "## from_b"})},
    };
    auto r = resolve(text({"@import a.kit", "# Imports", "b.kit", "# Sounds", "## own", "wave root"}), files,
                     "lib");
    ASSERT_TRUE(r.result.has_value()) << sectdoc::to_string(r.result.error());
    const auto &sounds = r.document->sections.sounds;
    // Each file adds its own items before its imports are followed. The root gives "own", a.kit
    // gives "shared" and "from_a", c.kit adds only "from_c" because its other two names are taken,
    // and b.kit adds "from_b". The import of sub/c.kit in b.kit is skipped as already visited.
    EXPECT_EQ(names(sounds), (Names{"own", "shared", "from_a", "from_c", "from_b"}));
    EXPECT_EQ(sounds.get("own")->wave, "root");
    EXPECT_EQ(sounds.get("shared")->wave, "a");
    EXPECT_EQ(origins(sounds), (Names{"-", "lib/a.kit", "lib/a.kit", "lib/sub/c.kit", "lib/b.kit"}));
    EXPECT_EQ(r.requests, (Requests{{"lib/a.kit", false}, {"lib/sub/c.kit", false}, {"lib/b.kit", false}}));
    // Resolving leaves the preamble as it was, with the import line still in place.
    EXPECT_EQ(r.document->preamble, Names{"@import a.kit"});
}

// The walk reaches shared.kit through a.kit before the root's second line, so it is loaded without
// an alias. Its "bass" therefore loses to the one in a.kit instead of becoming "second::bass", and
// the "third" import of a.kit does nothing.
TEST(ImportTree, SameFileTwiceLoadsOnceUnderTheFirstAlias) {
    MemorySource files{
        {"a.kit", text({"@import shared.kit", "# Sounds", "## bass"})},
        {"shared.kit", text({"# Sounds", "## bass", "## lead"})},
    };
    auto r = resolve(text({"@import a.kit", "@import shared.kit as second", "@import a.kit as third",
                           "# Sounds", "## lead"}),
                     files);
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"lead", "bass"}));
    EXPECT_EQ(r.requests, (Requests{{"a.kit", false}, {"shared.kit", false}}));
}

TEST(ImportTree, CycleReadsTheRootFileOnceMore) {
    MemorySource files{
        {"a.kit", text({"@import b.kit", "# Sounds", "## x", "wave from-file"})},
        {"b.kit", text({"@import a.kit", "# Sounds", "## y"})},
    };
    // Resolving a.kit itself, as its loader would: the root is not in the visited set.
    auto r = resolve(text({"@import b.kit", "# Sounds", "## x", "wave root"}), files);
    ASSERT_TRUE(r.result.has_value());
    // b.kit leads back to a.kit, which is read once because nothing marked the root as visited.
    // Its import of b.kit then stops the cycle, and its "x" loses to the root's.
    EXPECT_EQ(r.requests, (Requests{{"b.kit", false}, {"a.kit", false}}));
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"x", "y"}));
    EXPECT_EQ(r.document->sections.sounds.get("x")->wave, "root");
}

// A path is marked as visited even when nothing is found there, so the second mention of gone.kit,
// inside b.kit, causes no new request. A missing file isn't an error, even though it is named in
// two places.
TEST(ImportTree, MissingImportIsSkippedAndNotTriedAgain) {
    MemorySource files{{"b.kit", text({"@import gone.kit", "# Sounds", "## b"})}};
    auto r = resolve(text({"@import gone.kit", "@import b.kit", "# Sounds", "## own"}), files);
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"own", "b"}));
    EXPECT_EQ(r.requests, (Requests{{"gone.kit", false}, {"b.kit", false}}));
}

TEST(ImportTree, AliasQualifiesCollisionsAndRewritesReferences) {
    const std::string a =
        text({"# Sounds", "## pad", "wave a", "## lone", "# Pads", "## hit", "sound pad", "sound lone"});
    MemorySource files{{"a.kit", a}};
    const std::string root_body = text({"# Sounds", "## pad", "wave root"});

    auto aliased = resolve("@import a.kit as a\n" + root_body, files);
    ASSERT_TRUE(aliased.result.has_value());
    const auto &sections = aliased.document->sections;
    // Only the colliding name gets the alias as a prefix; "lone" is free and keeps its plain name.
    EXPECT_EQ(names(sections.sounds), (Names{"pad", "a::pad", "lone"}));
    EXPECT_EQ(sections.sounds.get("pad")->wave, "root");
    EXPECT_EQ(sections.sounds.get("a::pad")->wave, "a");
    // References inside the imported file follow the rename, so "hit" still plays the "pad" it was
    // written for.
    EXPECT_EQ(sections.pads.get("hit")->sounds, (Names{"a::pad", "lone"}));

    auto plain = resolve("@import a.kit\n" + root_body, files);
    ASSERT_TRUE(plain.result.has_value());
    EXPECT_EQ(names(plain.document->sections.sounds), (Names{"pad", "lone"}));
    EXPECT_EQ(plain.document->sections.sounds.get("pad")->wave, "root");
    // Without an alias the imported "pad" is dropped and the reference stays as written, so "hit"
    // now points at the root's "pad".
    EXPECT_EQ(plain.document->sections.pads.get("hit")->sounds, (Names{"pad", "lone"}));
}

// The root defines nothing here. The collision is with "kick" from the first import, which shows
// that an alias is checked against all items merged so far, not just the root's.
TEST(ImportTree, AliasComparesWithEverythingMergedSoFar) {
    MemorySource files{
        {"first.kit", text({"# Sounds", "## kick"})},
        {"second.kit", text({"# Sounds", "## kick", "# Pads", "## p", "sound kick"})},
    };
    auto r = resolve(text({"@import first.kit", "@import second.kit as two"}), files);
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"kick", "two::kick"}));
    EXPECT_EQ(r.document->sections.pads.get("p")->sounds, Names{"two::kick"});
}

TEST(ImportTree, InnermostFailingFileIsNamedOnce) {
    MemorySource files{
        {"lib/a.kit", text({"@import deeper/c.kit", "@import never.kit", "# Sounds", "## from_a"})},
        {"lib/deeper/c.kit", text({"# Sounds", "## c", "", "gain oops"})},
        {"lib/never.kit", text({"# Sounds", "## never"})},
    };
    auto r = resolve(text({"@import a.kit", "@import later.kit", "# Sounds", "## own"}), files, "lib");
    ASSERT_FALSE(r.result.has_value());
    EXPECT_EQ(sectdoc::to_string(r.result.error()), "in import lib/deeper/c.kit: line 4: bad gain 'oops'");
    const auto *import = r.result.error().get_if<sectdoc::ParseError::Import>();
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->path, "lib/deeper/c.kit");
    // The import error holds the failing path and the original error separately, so the line
    // number can still be read from the inner one.
    EXPECT_EQ(import->source->line(), 4u);
    // What was merged before the failure stays; nothing after it is loaded.
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"own", "from_a"}));
    EXPECT_EQ(r.requests, (Requests{{"lib/a.kit", false}, {"lib/deeper/c.kit", false}}));
}

TEST(ImportTree, BadImportsBlockInAnImportedFile) {
    MemorySource files{{"a.kit", text({"# Sounds", "## x", "# Imports", "", "b.kit as"})}};
    auto r = resolve(text({"@import a.kit"}), files);
    ASSERT_FALSE(r.result.has_value());
    EXPECT_EQ(sectdoc::to_string(r.result.error()),
              "in import a.kit: line 5: 'as' needs an alias after it in import line 'b.kit as'");
    // The "# Imports" block is checked before anything from the file is merged, so "x" is absent
    // although its section comes first.
    EXPECT_TRUE(r.document->sections.sounds.items.empty());
}

TEST(ImportTree, StrictnessAppliesToTheRootPreambleAndEveryImport) {
    MemorySource files{{"a.kit", text({"stray", "# Sounds", "## a"})}};
    auto lenient = resolve(text({"@import a.kit"}), files);
    ASSERT_TRUE(lenient.result.has_value());
    EXPECT_EQ(names(lenient.document->sections.sounds), Names{"a"});

    // The same root and file now fail: strictness reaches into the imported file and rejects the
    // stray line that was skipped above.
    auto strict = resolve(text({"@import a.kit"}), files, std::nullopt, false, true);
    ASSERT_FALSE(strict.result.has_value());
    EXPECT_EQ(sectdoc::to_string(strict.result.error()), "in import a.kit: line outside any section: stray");

    auto stray_root = resolve(text({"@import a.kit", "root stray"}), files, std::nullopt, false, true);
    ASSERT_FALSE(stray_root.result.has_value());
    EXPECT_EQ(sectdoc::to_string(stray_root.result.error()), "line outside any section: root stray");
    // The root's preamble is checked before the first import, so a stray line there fails without
    // any file being requested.
    EXPECT_TRUE(stray_root.requests.empty());
}

TEST(ImportTree, RefreshFlagsReachTheLoader) {
    MemorySource files{
        {"a.kit", text({"@import c.kit", "@import d.kit refresh"})},
        {"b.kit", text({"@import e.kit"})},
    };
    // A refresh word on an import line covers that file alone. a.kit is asked for with true but
    // its import c.kit with false, while d.kit has true from its own line.
    auto own = resolve(text({"@import a.kit refresh", "@import b.kit"}), files);
    ASSERT_TRUE(own.result.has_value());
    EXPECT_EQ(
        own.requests,
        (Requests{{"a.kit", true}, {"c.kit", false}, {"d.kit", true}, {"b.kit", false}, {"e.kit", false}}));
    // Passing refresh to the whole call instead sets the flag on all five requests, nested ones
    // included.
    auto inherited = resolve(text({"@import a.kit", "@import b.kit"}), files, std::nullopt, true);
    ASSERT_TRUE(inherited.result.has_value());
    for (const auto &request : inherited.requests) {
        EXPECT_TRUE(request.second) << request.first;
    }
    EXPECT_EQ(inherited.requests.size(), 5u);
}

TEST(ImportTree, UrlBasesAndSchemes) {
    MemorySource files{
        {"http://host/lib/a.kit", text({"@import b.kit", "@import std:drums", "# Sounds", "## a"})},
        {"http://host/lib/b.kit", text({"# Sounds", "## b"})},
        {"std:drums", text({"@import kit.kit", "# Sounds", "## drum"})},
    };
    auto r = resolve(text({"@import http://host/lib/a.kit"}), files, "ignored/base");
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(names(r.document->sections.sounds), (Names{"a", "b", "drum"}));
    // The given base is ignored because the root's import is a URL. b.kit is joined to that URL's
    // directory, while "std:drums" provides no base, so its kit.kit is asked for by its bare name.
    // That file doesn't exist and is skipped.
    EXPECT_EQ(r.requests, (Requests{{"http://host/lib/a.kit", false},
                                    {"http://host/lib/b.kit", false},
                                    {"std:drums", false},
                                    {"kit.kit", false}}));
}

// The shape loader's way: load_import called directly with a fresh visited set.
TEST(LoadImport, DirectCallsShareOneVisitedSet) {
    MemorySource files{{"dir/a.kit", text({"@import b.kit", "# Sounds", "## a"})},
                       {"dir/b.kit", text({"# Sounds", "## b"})}};
    testdocs::KitSections target;
    // The caller owns the visited set and must keep the same one across calls that fill one
    // target; a fresh set would load b.kit a second time.
    sectdoc::imports::Visited visited;
    std::optional<std::filesystem::path> base = "dir";
    ASSERT_TRUE(sectdoc::imports::load_import(target, base, "a.kit", std::nullopt, false, false, true, files,
                                              visited));
    // b.kit already came in through a.kit, so this call succeeds without doing anything. The alias
    // "again" leaves no trace, and the request log stays at two entries.
    ASSERT_TRUE(
        sectdoc::imports::load_import(target, base, "b.kit", "again", true, false, true, files, visited));
    EXPECT_EQ(names(target.sounds), (Names{"a", "b"}));
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_EQ(files.requests(), (Requests{{"dir/a.kit", false}, {"dir/b.kit", false}}));
}

} // namespace

namespace {

// A document kind's own loader: a lambda, as track documents answer built-in libraries.
TEST(LoadImport, LambdaLoaders) {
    auto document = KitDocument::parse_with("@import std:drums\n@import song.kit\n", false);
    ASSERT_TRUE(document.has_value());
    // Any callable that takes a path and a flag and returns optional text can serve as the source.
    // Returning nullopt for song.kit means "not found", which is skipped, so the resolve still
    // succeeds.
    auto result = document->resolve_imports_with_strictness(
        std::nullopt, false, false,
        [](const std::filesystem::path &path, bool) -> std::optional<std::string> {
            if (path == "std:drums") {
                return "# Sounds\n## kick\n";
            }
            return std::nullopt;
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(names(document->sections.sounds), Names{"kick"});
    // The origin is the path the loader was asked for, so built-in text is marked just like a
    // file.
    EXPECT_EQ(document->sections.sounds.items[0].origin, std::filesystem::path("std:drums"));
}

} // namespace
