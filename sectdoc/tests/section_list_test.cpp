/*
 * Exercises the lists and sets that hold named items: reading them from blocks, merging, finding
 * collisions, renaming, recording origins and writing them back as text. The import path runs in a
 * fixed order: names of the incoming set that clash are qualified first, and only then is that set
 * moved into the receiving one. Merging first would drop the clashing items, because the first
 * item of a name wins. Sound and Pad from the test header supply the values, and Pad also shows
 * how references follow a rename.
 */
#include <gtest/gtest.h>

#include "test_sections.hpp"

namespace {

using sectdoc::Named;
using sectdoc::SectionList;
using testdocs::KitDocument;
using testdocs::KitSections;
using testdocs::message;
using testdocs::names;
using testdocs::Pad;
using testdocs::Sound;
using testdocs::text;
using Names = std::vector<std::string>;

// Builds items that share one wave, with gain 0 and no origin. Repeated names are pushed as given,
// which the merge tests rely on.
SectionList<Sound> sounds_named(std::initializer_list<std::string> list_names, std::string wave = "sine") {
    SectionList<Sound> list;
    for (const auto &name : list_names) {
        list.items.push_back(Named<Sound>{name, Sound{wave, 0}, std::nullopt});
    }
    return list;
}

TEST(SectionList, FromBlocksShiftsErrorsAndKeepsDuplicates) {
    const std::vector<sectdoc::Instance> blocks{
        {"pad", {"wave saw"}, {}, 3},
        {"pad", {}, {}, 6},
    };
    auto list = SectionList<Sound>::from_blocks(blocks);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(names(*list), (Names{"pad", "pad"}));
    // Both items are kept, and get returns the first of them: the second block has no lines and
    // would give the default "sine".
    EXPECT_EQ(list->get("pad")->wave, "saw");
    EXPECT_TRUE(list->lines.empty());

    const std::vector<sectdoc::Instance> bad{
        {"ok", {"gain 1"}, {}, 2},
        {"bad", {"gain 1", "wave a", "gain ?"}, {}, 20},
        {"never read", {"gain ?"}, {}, 30},
    };
    EXPECT_EQ(message(SectionList<Sound>::from_blocks(bad)), "line 22: bad gain '?'");
    const std::vector<sectdoc::Instance> unlined{{"x", {"fail"}, {}, 20}};
    EXPECT_EQ(message(SectionList<Sound>::from_blocks(unlined)), "sound refused");
}

TEST(SectionList, MergeFirstWins) {
    auto list = sounds_named({"b"}, "own");
    list.lines = {"own line"};
    auto other = sounds_named({"a", "b", "a"}, "incoming");
    // Marks the second "a", so that the check on get("a") can tell which of the two incoming
    // duplicates survived the merge.
    other.items[2].value.wave = "second a";
    other.lines = {"x", "y"};
    list.merge_first_wins(std::move(other));
    EXPECT_EQ(names(list), (Names{"b", "a"}));
    EXPECT_EQ(list.get("b")->wave, "own");
    EXPECT_EQ(list.get("a")->wave, "incoming");
    // Only items are filtered by name. The free lines of both lists are joined, the receiver's
    // first.
    EXPECT_EQ(list.lines, (Names{"own line", "x", "y"}));

    // Names differing only in case are different names, so both items stay.
    auto cased = sounds_named({"Bass"});
    cased.merge_first_wins(sounds_named({"bass"}));
    EXPECT_EQ(names(cased), (Names{"Bass", "bass"}));
}

TEST(SectionList, CollisionsAndRenames) {
    auto imported = sounds_named({"lead", "bass"});
    // The map covers names of the list it is called on that also occur in the argument. "lead" is
    // left out because the argument has "Lead".
    auto renames = imported.collisions(sounds_named({"bass", "Lead"}), "kit");
    EXPECT_EQ(renames, (sectdoc::RenameMap{{"bass", "kit::bass"}}));

    SectionList<Pad> pads;
    // "basso" begins with a renamed name but must stay, since references are replaced only on a
    // whole match.
    pads.items.push_back({"bass", Pad{{"bass", "basso", "lead"}}, std::nullopt});
    pads.items.push_back({"other", Pad{{"bass"}}, std::nullopt});
    // Changes both the item names and, through Pad::rename_references, the sounds named inside
    // each value. The pad "other" keeps its name but its reference changes.
    pads.apply_renames(renames);
    EXPECT_EQ(names(pads), (Names{"kit::bass", "other"}));
    EXPECT_EQ(pads.items[0].value.sounds, (Names{"kit::bass", "basso", "lead"}));
    EXPECT_EQ(pads.items[1].value.sounds, Names{"kit::bass"});

    auto untouched = pads;
    untouched.apply_renames({});
    EXPECT_EQ(names(untouched), names(pads));
}

TEST(SectionList, SetOriginKeepsTheFirst) {
    auto list = sounds_named({"a"});
    list.set_origin("first.kit");
    list.items.push_back({"b", Sound{}, std::nullopt});
    // Only items with no origin yet take the new path, so "a" keeps the one from the first call
    // and "b", added in between, gets the second.
    list.set_origin("second.kit");
    EXPECT_EQ(list.items[0].origin, std::filesystem::path("first.kit"));
    EXPECT_EQ(list.items[1].origin, std::filesystem::path("second.kit"));
}

TEST(SectionSet, RepeatedTitlesGatherIntoOneList) {
    auto document = KitDocument::parse_with(
        text({"# Sounds", "one", "## a", "# Pads", "## p", "sound a", "# Sounds", "two", "## b", "## a"}),
        false);
    ASSERT_TRUE(document.has_value()) << message(document);
    // The second "# Sounds" continues the list begun by the first, in document order. The repeated
    // "a" is kept here; duplicates are dropped by merging, not by reading.
    EXPECT_EQ(names(document->sections.sounds), (Names{"a", "b", "a"}));
    EXPECT_EQ(document->sections.sounds.lines, (Names{"one", "two"}));
}

TEST(SectionSet, FailedClaimAppendsNothing) {
    KitSections set;
    const std::vector<std::string> lines{"l"};
    const std::vector<sectdoc::Instance> good{{"a", {}, {}, 2}};
    const std::vector<sectdoc::Instance> bad{{"b", {}, {}, 2}, {"c", {"bogus"}, {}, 4}};
    EXPECT_EQ(set.try_parse_into("Sounds", lines, good), true);
    // Block "b" parses and "c" fails, yet neither "b" nor a second "l" reaches the set. The result
    // has three outcomes: true for a title that was taken, false for a title the set does not
    // know, and an error for a known title with bad content.
    EXPECT_EQ(message(set.try_parse_into("Sounds", lines, bad)), "line 4: unknown sound line 'bogus'");
    EXPECT_EQ(set.try_parse_into("Unknown", lines, good), false);
    EXPECT_EQ(names(set.sounds), Names{"a"});
    EXPECT_EQ(set.sounds.lines, Names{"l"});
    EXPECT_TRUE(set.pads.items.empty());
}

// One map for the whole imported set, keyed by name alone.
TEST(SectionSet, QualifyCollisionsAcrossLists) {
    KitSections importing;
    importing.sounds = sounds_named({"bass"});
    KitSections imported;
    imported.sounds = sounds_named({"bass", "lead"});
    imported.pads.items.push_back({"bass", Pad{{"bass", "lead"}}, std::nullopt});
    imported.pads.items.push_back({"drum", Pad{{"bass"}}, std::nullopt});
    // Only the sound "bass" clashes, as the importing set has no pads. The imported pad "bass" is
    // renamed as well, because the map does not record which list a name came from, and both pads'
    // references follow.
    importing.qualify_collisions(imported, "kit");
    EXPECT_EQ(names(imported.sounds), (Names{"kit::bass", "lead"}));
    EXPECT_EQ(names(imported.pads), (Names{"kit::bass", "drum"}));
    EXPECT_EQ(imported.pads.items[0].value.sounds, (Names{"kit::bass", "lead"}));
    EXPECT_EQ(imported.pads.items[1].value.sounds, Names{"kit::bass"});

    // No incoming name clashes any longer, so every imported item is appended after the receiver's
    // own.
    importing.merge_first_wins(std::move(imported));
    EXPECT_EQ(names(importing.sounds), (Names{"bass", "kit::bass", "lead"}));
    EXPECT_EQ(names(importing.pads), (Names{"kit::bass", "drum"}));
}

TEST(SectionSet, SerializeReadsBackEqual) {
    auto document = KitDocument::parse_with(text({"# Sounds", "top", "## a", "wave saw", "gain -2", "## b",
                                                  "# Pads", "## p", "sound a", "sound b"}),
                                            false);
    ASSERT_TRUE(document.has_value());
    std::string out;
    document->sections.serialize(out);
    // The text is not a copy of the input: "## b" had no lines, but Sound::serialize writes its
    // defaults "wave sine" and "gain 0". What must survive the round trip is the values.
    EXPECT_EQ(out, text({"# Sounds", "top", "## a", "wave saw", "gain -2", "## b", "wave sine", "gain 0",
                         "# Pads", "## p", "sound a", "sound b"}));
    auto again = KitDocument::parse_with(out, true);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->sections.sounds.lines, document->sections.sounds.lines);
    EXPECT_EQ(again->sections.sounds.get("a")->gain, -2);
    EXPECT_EQ(again->sections.pads.get("p")->sounds, (Names{"a", "b"}));
    std::string empty;
    KitSections{}.serialize(empty);
    // Lists with neither lines nor items write no header.
    EXPECT_EQ(empty, "");
}

static_assert(sectdoc::Sections<testdocs::KitSections>);
static_assert(sectdoc::Sections<testdocs::FigureSections>);
// Animation has no serialize method, yet the set that holds it still satisfies Sections above.
// Writing is therefore not required of an item type.
static_assert(!sectdoc::SerializableSection<testdocs::Animation>);

} // namespace

namespace {

// A replaced parse_nested building on the default: the block's name is also kept in the value.
struct Layer {
    std::string name;
    testdocs::Pad pad;

    // Sees only the lines, so the name is left empty here and filled in by parse_nested.
    static std::expected<Layer, sectdoc::ParseError> parse(std::span<const std::string> lines) {
        auto pad = testdocs::Pad::parse(lines);
        if (!pad) {
            return std::unexpected(std::move(pad.error()));
        }
        return Layer{"", std::move(*pad)};
    }
    static std::expected<Layer, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block) {
        // The default turns line numbers within the block into document lines, so the replacement
        // need not. On failure the error is returned untouched.
        auto layer = sectdoc::default_parse_nested<Layer>(block);
        if (layer) {
            layer->name = block.name;
        }
        return layer;
    }
};

TEST(SectionList, ReplacedParseNestedBuildsOnTheDefault) {
    const std::vector<sectdoc::Instance> blocks{{"lead", {"sound a"}, {}, 3}};
    auto list = sectdoc::SectionList<Layer>::from_blocks(blocks);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->get("lead")->name, "lead");
    EXPECT_EQ(list->get("lead")->pad.sounds, Names{"a"});
    const std::vector<sectdoc::Instance> bad{{"lead", {"", "oops"}, {}, 10}};
    EXPECT_EQ(message(sectdoc::SectionList<Layer>::from_blocks(bad)), "line 11: unknown pad line 'oops'");
}

} // namespace

namespace {

// Small merges scan; larger ones hash. Both give the first of a name in merge order.
TEST(SectionList, LargeMergesAndCollisionsMatchTheScan) {
    // With its four fixed items the incoming list has 4, 8 or 34 entries, so the same expectations
    // are checked at quite different sizes.
    for (std::size_t extra : {0u, 4u, 30u}) {
        SectionList<Sound> list = sounds_named({"keep", "dup"}, "own");
        SectionList<Sound> other = sounds_named({"new", "dup", "new", "keep"}, "incoming");
        Names expected{"keep", "dup", "new"};
        for (std::size_t i = 0; i < extra; ++i) {
            // Every third item repeats the name before it: the names run e0, e1, e1, e3, e4, e4.
            // The repeats are left out of the expected names.
            other.items.push_back({"e" + std::to_string(i % 3 == 2 ? i - 1 : i), Sound{}, std::nullopt});
            if (i % 3 != 2) {
                expected.push_back("e" + std::to_string(i));
            }
        }
        other.items[2].value.wave = "second new";
        // Must come before the merge, which moves from the incoming list. The map is compared
        // whole, so "new" and the "e" names must not appear in it.
        auto renames = other.collisions(list, "k");
        EXPECT_EQ(renames, (sectdoc::RenameMap{{"dup", "k::dup"}, {"keep", "k::keep"}})) << extra;
        list.merge_first_wins(std::move(other));
        EXPECT_EQ(names(list), expected) << extra;
        EXPECT_EQ(list.get("dup")->wave, "own");
        EXPECT_EQ(list.get("new")->wave, "incoming");
    }
}

} // namespace
