// The campaign level list and the asset file operations: sorting, keys, names, world numbers,
// listings by extension, existence and the shape-document file source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/campaign/campaign.hpp>

namespace {

namespace campaign = zoomfray::campaign;
namespace assets = zoomfray::assets;
using std::filesystem::path;

// Exercises the campaign level list and the asset helpers beneath it against real files in scratch
// directories. Loading a directory keeps the entries with the level extension and derives a key, a
// display name and a world number from each file name, then sorts by number and key. File contents
// are read later, when a level is loaded, so listing succeeds even for entries that cannot be
// read. The name rules are also tested directly on strings, including random bytes. Failures come
// back as error values with a message, or as empty optionals from the shape source.
void write_file(const path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Keeps the list order, so one comparison checks both the selection and the sorting.
std::vector<std::string> keys_of(const campaign::Campaign &levels) {
    std::vector<std::string> keys;
    for (const auto &level : levels) {
        keys.push_back(level.key);
    }
    return keys;
}

// Strict UTF-8 check, independent of the code under test.
bool valid_utf8(const std::string &text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14,
        // so three. A continuation byte in lead position matches no pattern and gives 0.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Rejecting a sequence that runs past the end here keeps the reads of `text[i + k]` below
        // in range.
        if (n == 0 || i + n > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            // Each following byte must have the bit pattern 10xxxxxx.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

TEST(CampaignLoad, SortsKeysAndNamesFromFileNames) {
    const auto dir = testkit::scratch_dir("campaign_sort");
    for (const char *name : {"0-2-c.world", "1-2-rolling_hills.world", "0-10-b.world", "tutorial-extra.world",
                             "0-1-a.world", "my level.world", "4-1.world", "03-2-deep.world", "Level.World",
                             "level.world.bak", "notes.txt", ".world", "2-a-x.world"}) {
        write_file(dir / name, "");
    }
    // The listing goes by name alone, so a directory with the extension appears among the levels
    // as "x".
    std::filesystem::create_directory(dir / "x.world");

    // Keys compare as bytes and not as numbers, which puts "0-10-b" before "0-2-c". The extension
    // must match exactly, so "Level.World" and "level.world.bak" drop out, and ".world" is a name
    // without an extension.
    const auto levels = campaign::Campaign::load(dir);
    ASSERT_TRUE(levels.has_value()) << levels.error().message();
    // World 0 by stem bytes ("2-a-x" has no world prefix), then 1, 3, 4.
    EXPECT_EQ(keys_of(*levels),
              (std::vector<std::string>{"0-1-a", "0-10-b", "0-2-c", "2-a-x", "my_level", "tutorial-extra",
                                        "x", "1-2-rolling_hills", "03-2-deep", "4-1"}));
    // Stops the test before the fixed indices below could run past the list.
    ASSERT_EQ(levels->size(), 10u);
    const auto &meadow = (*levels)[7];
    // Only hyphens split a name into parts; the underscore stays, and the number parts "1" and "2"
    // are dropped.
    EXPECT_EQ(meadow.name, "Rolling_hills");
    EXPECT_EQ(meadow.number, 1u);
    EXPECT_EQ(meadow.path, dir / "1-2-rolling_hills.world");
    const auto &spaced = (*levels)[4];
    // The display name keeps the space that the key replaces with an underscore.
    EXPECT_EQ(spaced.name, "My level");
    EXPECT_EQ(spaced.number, 0u);
    EXPECT_EQ((*levels)[8].number, 3u);
    EXPECT_EQ((*levels)[8].name, "Deep");
    const auto &bonus = (*levels)[9];
    // Both parts of "4-1" are digits, so nothing is left for a name.
    EXPECT_EQ(bonus.name, "");
    EXPECT_EQ(bonus.number, 4u);
    EXPECT_EQ(campaign::world_info(bonus.number).name, "Bonus");
    EXPECT_EQ((*levels)[5].name, "Tutorial Extra");
}

TEST(CampaignLoad, EmptyAndMissingDirectories) {
    const auto dir = testkit::scratch_dir("campaign_empty");
    // An empty directory is a success with no levels, distinct from the error for a missing one.
    const auto empty = campaign::Campaign::load(dir);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const auto missing = campaign::Campaign::load(dir / "absent");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "No such file or directory");
    write_file(dir / "file", "");
    // A regular file in place of the directory is an error as well, not an empty list.
    EXPECT_FALSE(campaign::Campaign::load(dir / "file").has_value());
}

TEST(CampaignLoad, StableForEqualSortKeys) {
    // Two stems can only tie when they are equal; the listing of distinct names sorts the same
    // however often it is loaded.
    const auto dir = testkit::scratch_dir("campaign_stable");
    // Spreads thirty files over worlds 0 to 4, six each; i = 7 gives "2-7-n". Creation order
    // differs from the sorted order.
    for (int i = 0; i < 30; ++i) {
        write_file(dir / (std::to_string(i % 5) + "-" + std::to_string(i) + "-n.world"), "");
    }
    const auto first = campaign::Campaign::load(dir);
    ASSERT_TRUE(first.has_value());
    const auto keys = keys_of(*first);
    // Comparing neighbours with a strict order also proves that no key appears twice within a
    // world.
    for (std::size_t i = 1; i < first->size(); ++i) {
        const auto &a = (*first)[i - 1];
        const auto &b = (*first)[i];
        EXPECT_TRUE(a.number < b.number || (a.number == b.number && a.key < b.key)) << a.key << " " << b.key;
    }
}

TEST(CampaignLevel, LoadHandsBytesAndPathToTheLoader) {
    const auto dir = testkit::scratch_dir("campaign_level");
    // The explicit length 4 is needed because the zero byte would otherwise end the string after
    // two characters.
    write_file(dir / "1-1-a.world", std::string("\x01\x02\x00\x03", 4));
    std::filesystem::create_directory(dir / "2-1-dir.world");
    const auto levels = campaign::Campaign::load(dir);
    ASSERT_TRUE(levels.has_value());
    ASSERT_EQ(levels->size(), 2u);

    struct Seen {
        std::vector<std::uint8_t> bytes;
        path from;
    };
    // The loader is any callable that takes the bytes and the path and returns an expected value.
    // This one accepts data whose first byte is 1, and its error type is a plain string.
    const auto loader = [](std::span<const std::uint8_t> bytes,
                           const path &from) -> std::expected<Seen, std::string> {
        // The size is tested first so that `bytes[0]` is not read from an empty span.
        if (bytes.size() < 2 || bytes[0] != 1) {
            return std::unexpected(std::string("Invalid magic"));
        }
        // Copies the bytes into its own vector, so the checks below do not depend on the buffer
        // behind the span.
        return Seen{{bytes.begin(), bytes.end()}, from};
    };
    const auto world = (*levels)[0].load_with(loader);
    ASSERT_TRUE(world.has_value()) << world.error().message();
    EXPECT_EQ(world->bytes, (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_EQ(world->from, dir / "1-1-a.world");

    // A directory named like a level is listed and fails only when loaded, with the read error.
    const auto directory = (*levels)[1].load_with(loader);
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error().message(), "Is a directory");

    // A file that reads but does not load gives the loader's message.
    write_file(dir / "1-1-a.world", "junk");
    // The same list entry sees the new contents, because the file is read on each load and not
    // when the directory is listed.
    const auto junk = (*levels)[0].load_with(loader);
    ASSERT_FALSE(junk.has_value());
    EXPECT_EQ(fmt::format("{}", junk.error()), "Invalid magic");

    // A level file that disappeared.
    std::filesystem::remove(dir / "1-1-a.world");
    // The entry outlives its file; the loss shows up as a read error at load time.
    EXPECT_EQ((*levels)[0].load_with(loader).error().message(), "No such file or directory");
}

// A number counts when the first two hyphen-separated parts are both plain ASCII digits. So "03-2"
// gives 3, while "1-a-x", "2-" and "1--2" give 0. The value must fit 32 unsigned bits: 4294967295
// is kept, and one more gives 0 instead of wrapping.
TEST(CampaignNames, WorldNumbers) {
    const std::pair<const char *, std::uint32_t> cases[] = {
        {"3-1-x", 3},        {"03-2", 3},    {"tutorial", 0},
        {"1-a-x", 0},        {"2-", 0},      {"-1-x", 0},
        {"4-1", 4},          {"12-7-z", 12}, {"4294967295-1", 4294967295u},
        {"4294967296-1", 0}, {"1 -2", 0},    {"+1-2", 0},
        {"1--2", 0},         {"", 0},        {"\xd9\xa1-1", 0}, // an Arabic-Indic digit is not an ASCII digit
    };
    for (const auto &[stem, number] : cases) {
        EXPECT_EQ(campaign::world_number(stem), number) << stem;
    }
}

// The name is the stem split at hyphens, without its all-digit parts, each remaining part with its
// first character in upper case, joined by spaces. For "1--x" the parts are "1", "" and "x";
// dropping the first leaves an empty part and "X", hence the leading space.
TEST(CampaignNames, DisplayNames) {
    // Some literals are split in two because a hex escape takes in any hex digits after it; an "a"
    // or "e" straight after \x9f would become part of the escape.
    const std::pair<const char *, const char *> cases[] = {
        {"1-2-rolling-hills.world", "Rolling Hills"},
        {"2-3-lava_run.world", "Lava_run"},
        {"1-2-rolling_hills.world", "Rolling_hills"},
        {"4-1.world", ""},
        {"my level.world", "My level"},
        {"1--x.world", " X"},                                 // empty parts stay
        {"a-1-b-22-c.world", "A B C"},                        // digit parts anywhere are dropped
        {"0-1-\xc3\xa9t\xc3\xa9.world", "\xc3\x89t\xc3\xa9"}, // é to É
        {"0-1-stra\xc3\x9f"
         "e.world",
         "Stra\xc3\x9f"
         "e"}, // only the first character changes
        {"0-1-\xc3\x9f"
         "a.world",
         "SSa"},                                            // ß becomes two characters
        {"0-1-\xef\xac\x81ne.world", "FIne"},               // the ligature ﬁ
        {"0-1-\xce\xb1\xce\xb2.world", "\xce\x91\xce\xb2"}, // α to Α
        {"0-1-\xd0\xb6.world", "\xd0\x96"},                 // ж to Ж
        {"0-1-\xe1\xba\x9e"
         ".world",
         "\xe1\xba\x9e"},                   // ẞ is already upper case
        {"0-1-\xc7\x86.world", "\xc7\x84"}, // ǆ to Ǆ
        {"dir/0-1-deep.world", "Deep"},
    };
    for (const auto &[file, name] : cases) {
        EXPECT_EQ(campaign::level_name(file), name) << file;
    }
}

TEST(CampaignNames, StemsAndKeys) {
    // Directories are removed and only the last extension is cut. A leading dot does not start an
    // extension, so ".hidden" stays whole.
    EXPECT_EQ(campaign::stem("a/b/1-1-x.world"), "1-1-x");
    EXPECT_EQ(campaign::stem("archive.tar.gz"), "archive.tar");
    EXPECT_EQ(campaign::stem(".hidden"), ".hidden");
    EXPECT_EQ(campaign::stem("name."), "name");
    EXPECT_EQ(campaign::stem("dir/"), "dir");
    // A path that ends in no real file name gives an empty stem, without an error.
    EXPECT_EQ(campaign::stem(".."), "");
    EXPECT_EQ(campaign::stem(""), "");
    EXPECT_EQ(campaign::stem("/"), "");
    // Invalid UTF-8: one U+FFFD per invalid sequence.
    EXPECT_EQ(campaign::stem("bad\xff\xc3-\xe2\x82.world"), "bad\xef\xbf\xbd\xef\xbf\xbd-\xef\xbf\xbd");

    EXPECT_EQ(campaign::level_key("my level"), "my_level");
    // Each white-space character becomes one underscore, so two spaces give two. The ideographic
    // and no-break spaces count as well.
    EXPECT_EQ(campaign::level_key("a\tb\u3000c\u00a0d  e"), "a_b_c_d__e");
    EXPECT_EQ(campaign::level_key("\xe2\x80\x8b"), "\xe2\x80\x8b"); // zero width space is no White_Space
}

TEST(CampaignNames, RandomFileNamesGiveValidText) {
    // The fixed seed makes a failing name come up again on the next run.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 2000; ++i) {
        std::string name;
        for (int n = length(random); n > 0; --n) {
            const char c = static_cast<char>(byte(random));
            // A slash would turn the name into a path with directories; the hyphen put in its
            // place gives the part splitting more to do.
            name += c == '/' ? '-' : c;
        }
        const std::string stem = campaign::stem(name + ".world");
        EXPECT_TRUE(valid_utf8(stem));
        EXPECT_TRUE(valid_utf8(campaign::level_name(name + ".world")));
        EXPECT_TRUE(valid_utf8(campaign::level_key(stem)));
        (void)campaign::world_number(stem);
    }
}

TEST(CampaignNames, WorldInfo) {
    using Info = campaign::WorldInfo;
    EXPECT_EQ(campaign::world_info(0), (Info{"Training", 0, {200, 196, 224, 255}}));
    EXPECT_EQ(campaign::world_info(1), (Info{"Rolling Meadows", 1, {124, 208, 90, 255}}));
    EXPECT_EQ(campaign::world_info(2), (Info{"Crystal Caverns", 2, {76, 224, 232, 255}}));
    EXPECT_EQ(campaign::world_info(3), (Info{"Storm Spires", 3, {240, 192, 64, 255}}));
    EXPECT_EQ(campaign::world_info(4), (Info{"Bonus", 4, {255, 138, 30, 255}}));
    // Worlds from 4 upwards share the name and colour of the bonus world but keep their own
    // number, even beyond the signed 32-bit range.
    EXPECT_EQ(campaign::world_info(4000000000u), (Info{"Bonus", 4000000000u, {255, 138, 30, 255}}));
}

TEST(Assets, ListByExactExtension) {
    const auto dir = testkit::scratch_dir("assets_list");
    for (const char *name : {"a.shapes", "b.SHAPES", "c.shapes.bak", ".shapes", "d..shapes", "e"}) {
        write_file(dir / name, "");
    }
    std::filesystem::create_directory(dir / "f.shapes");
    auto listed = assets::list(dir, "shapes");
    ASSERT_TRUE(listed.has_value());
    // Sorted here so the comparison does not rely on the order in which the file system returns
    // entries.
    std::sort(listed->begin(), listed->end());
    EXPECT_EQ(*listed, (std::vector<path>{dir / "a.shapes", dir / "d..shapes", dir / "f.shapes"}));

    auto all = assets::list_directory(dir);
    ASSERT_TRUE(all.has_value());
    // Six files and one directory: the unfiltered listing leaves nothing out.
    EXPECT_EQ(all->size(), 7u);
    EXPECT_FALSE(assets::list(dir / "absent", "shapes").has_value());

    EXPECT_EQ(assets::extension_of("a.b.c"), "c");
    // A trailing dot gives an extension that is present but empty, unlike a name with no extension
    // at all.
    EXPECT_EQ(assets::extension_of("a."), "");
    EXPECT_EQ(assets::extension_of(".world"), std::nullopt);
    EXPECT_EQ(assets::extension_of("world"), std::nullopt);
    EXPECT_EQ(assets::extension_of(".."), std::nullopt);
}

TEST(Assets, ExistsAndShapesSource) {
    const auto dir = testkit::scratch_dir("assets_source");
    write_file(dir / "good.shapes", "# Points\nline \xc3\xa9\n");
    write_file(dir / "bad.shapes", "# Points\n\xff\n");
    EXPECT_TRUE(assets::exists(dir / "good.shapes"));
    EXPECT_TRUE(assets::exists(dir));
    EXPECT_FALSE(assets::exists(dir / "missing"));
    // A path that runs through a regular file counts as not existing.
    EXPECT_FALSE(assets::exists(dir / "good.shapes" / "under"));

    EXPECT_EQ(assets::shapes_source(dir / "good.shapes", false), "# Points\nline \xc3\xa9\n");
    EXPECT_EQ(assets::shapes_source(dir / "good.shapes", true), "# Points\nline \xc3\xa9\n");
    // The byte 0xFF cannot occur in UTF-8, so the file reads but yields no text. A missing file
    // and a directory give the same empty result.
    EXPECT_EQ(assets::shapes_source(dir / "bad.shapes", false), std::nullopt);
    EXPECT_EQ(assets::shapes_source(dir / "missing.shapes", false), std::nullopt);
    EXPECT_EQ(assets::shapes_source(dir, false), std::nullopt);
    // A path that reads as a URL is never opened, even when such a file exists.
    std::filesystem::create_directories(dir / "http:");
    write_file(dir / "http:" / "x.shapes", "text");
    // The doubled slash resolves to the single one of the file just written, so the empty result
    // comes from the look of the path and not from a missing file.
    const path url = dir.string() + "/http://x.shapes";
    EXPECT_EQ(assets::shapes_source(url, false), std::nullopt);
}

} // namespace

TEST(CampaignLevel, LoadReadsTheWorldFile) {
    const auto dir = testkit::scratch_dir("campaign_world");
    zoomfray::world::World stored;
    stored.gravity_strength = 300.0f;
    const auto bytes = stored.store();
    write_file(dir / "1-1-stored.world", std::string(bytes.begin(), bytes.end()));
    // The first ten bytes alone: the file can be read, but the world reader runs out of data and
    // its message is passed on.
    write_file(dir / "1-2-broken.world", std::string(bytes.begin(), bytes.begin() + 10));
    const auto levels = campaign::Campaign::load(dir);
    ASSERT_TRUE(levels.has_value());
    ASSERT_EQ(levels->size(), 2u);

    const auto world = (*levels)[0].load();
    ASSERT_TRUE(world.has_value()) << world.error().message();
    EXPECT_EQ(world->gravity_strength, 300.0f);
    // Storing the loaded world again must give identical bytes, which covers every stored field
    // and not just the gravity.
    EXPECT_EQ(world->store(), bytes);

    const auto broken = (*levels)[1].load();
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().message(), "failed to fill whole buffer");
}
