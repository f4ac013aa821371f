/*
 * Throws random, truncated and cyclic track documents at the parser, the import resolver, the
 * checks and the serializer. Random text is built from a table of fragments by a seeded generator,
 * and imports are answered from an in-memory map, so no file is read and a failure can be
 * repeated. One routine takes a text through the whole path and accepts an error at the parsing or
 * import stage as long as it has a message. The cycle test calls the resolver itself, because it
 * checks the exact result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

#include <testkit/seeded.hpp>

namespace ms = tunesmith::track::multisong;

namespace {

using Mixer = testkit::SplitMix;

// Well-formed headings and directives stand beside broken ones such as a zero denominator, a tempo
// with two values or bytes that are not valid UTF-8. The good ones let some random documents get
// past parsing. "a.track" and "b.track" are keys of the maps built below, so those imports can be
// found.
const std::vector<std::string> pieces{
    "# Songs",
    "# Tunings",
    "# Sounds",
    "# Layers",
    "# Reverb",
    "# Imports",
    "# Meta",
    "## a",
    "## b",
    "### c",
    "#",
    "##",
    "@tempo 90",
    "@tempo 1 2",
    "@layer a",
    "@jump b via m sound a if plays >= 1",
    "@marker 4 x",
    "@seed 3",
    "@import b.track as k",
    "a.track as q",
    "equal 7",
    "1 3/2",
    "period 3",
    "3/0",
    "kick: sine",
    "title T",
    "",
    "   ",
    "@",
    "tempo",
    "@signature 0",
    "@jump-at x b 2",
    "\xff\xfe",
    "\u00a0@tempo 5",
    "b.track",
};

// Gives at most 29 drawn lines. About one in twelve is up to 11 random bytes, which may include a
// line break or a zero byte, and about one in eight ends in CRLF. The choices come from mix alone,
// so the seed and the number of earlier draws fix the text.
std::string random_document(Mixer &mix) {
    std::string text;
    const std::size_t lines = mix.below(30);
    for (std::size_t i = 0; i < lines; ++i) {
        if (mix.below(12) == 0) {
            for (std::size_t k = mix.below(12); k > 0; --k) {
                text += static_cast<char>(mix.below(256));
            }
        } else {
            text += pieces[mix.below(pieces.size())];
        }
        text += mix.below(8) == 0 ? "\r\n" : "\n";
    }
    return text;
}

// Stands in for the file system when imports are resolved. It keeps a pointer to the map, so the
// map must outlive it, and a path without an entry gives nullopt.
struct Sources {
    const std::map<std::string, std::string> *texts;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        const auto found = texts->find(path.string());
        return found == texts->end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

// Reads, resolves and checks a document; every failure must be a message, and whatever reads must write
// back into a text that reads again.
void exercise(const std::string &text, const std::map<std::string, std::string> &texts) {
    auto document = ms::parse_track_document(text);
    if (!document) {
        EXPECT_FALSE(sectdoc::to_string(document.error()).empty());
        return;
    }
    Sources sources{&texts};
    // Imports are merged into the document in place, so the checks and the serializer below see
    // imported items as well.
    if (auto resolved = document->resolve_imports_with_strictness(std::nullopt, false, false, sources);
        !resolved) {
        EXPECT_FALSE(sectdoc::to_string(resolved.error()).empty());
        return;
    }
    (void)ms::check_meta_directives(*document);
    (void)ms::check_section_preambles(*document);
    const std::string written = ms::serialize(document->sections);
    auto again = ms::parse_track_document(written);
    // The assertion guards the uses of again below. It leaves just this function when it fails, so
    // the calling test goes on with its next document.
    ASSERT_TRUE(again) << written << "\n" << sectdoc::to_string(again.error());
    // Equal counts catch an item that was lost or split in writing, including imported ones whose
    // names carry a qualifier.
    EXPECT_EQ(again->sections.songs.items.size(), document->sections.songs.items.size());
    EXPECT_EQ(again->sections.tunings.items.size(), document->sections.tunings.items.size());
}

TEST(DocumentFuzz, RandomDocumentsWithImportsGiveErrorsOrDocuments) {
    // One generator runs through the 400 rounds. Braced lists are evaluated left to right, so
    // a.track, b.track and then the entry document are drawn in a fixed order.
    Mixer mix{2024};
    for (int round = 0; round < 400; ++round) {
        const std::map<std::string, std::string> texts{{"a.track", random_document(mix)},
                                                       {"b.track", random_document(mix)}};
        exercise(random_document(mix), texts);
    }
}

TEST(DocumentFuzz, TruncatedDocumentsNeverCrash) {
    const std::string full =
        "@import b.track as k\n# Meta\ntitle T\n# Songs\n## a\n@tempo 100 150\n@layer a\n"
        "@marker 4 x\n@jump b 2 tempo \u00d71.5 via m sound s if plays >= 1\n# Tunings\n## t\n"
        "period 3\n1 3/2\n# Sounds\n## s\nsine 1\n";
    const std::map<std::string, std::string> texts{{"b.track", "# Songs\n## a\n@layer a\n# Layers\n## a\n"}};
    // The bound is inclusive, so the cuts run from the empty text to the complete one. One cut
    // falls inside the two-byte UTF-8 form of the multiplication sign and leaves half a character.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        exercise(full.substr(0, cut), texts);
    }
}

TEST(DocumentFuzz, SelfImportsAndCyclesEnd) {
    // The two files import each other, and the entry document pulls in a.track without an alias.
    // Resolution must end although following the imports would go round for ever.
    const std::map<std::string, std::string> texts{{"a.track", "@import b.track as b\n# Songs\n## s\n"},
                                                   {"b.track", "@import a.track as a\n# Songs\n## s\n"}};
    auto document = ms::parse_track_document("@import a.track\n# Songs\n## s\n");
    ASSERT_TRUE(document);
    Sources sources{&texts};
    ASSERT_TRUE(document->resolve_imports_with_strictness(std::nullopt, false, false, sources));
    // a's "s" loses to the entry's; b's is qualified; a is not read a second time through b.
    ASSERT_EQ(document->sections.songs.items.size(), 2u);
    EXPECT_EQ(document->sections.songs.items[1].name, "b::s");
}

} // namespace
