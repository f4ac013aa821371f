#include <gtest/gtest.h>

#include <vellum/imports.hpp>

#include <testkit/paths.hpp>

#include <fstream>
#include <map>

#include "doc_helpers.hpp"

namespace {

namespace fs = std::filesystem;
using vellum::Paint;
using vellum_test::message;
using vellum_test::text;
using Names = std::vector<std::string>;

void write(const fs::path &path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

template <class T> Names names(const std::vector<vellum::imports::Named<T>> &items) {
    Names out;
    for (const auto &item : items) {
        out.push_back(item.name);
    }
    return out;
}

// Reads through `read_source` and counts the reads of each path as given.
struct CountingReader {
    std::map<std::string, int> reads;
    std::optional<std::string> operator()(const fs::path &path, bool refresh) {
        ++reads[path.lexically_normal().string()];
        return vellum::imports::read_source(path, refresh);
    }
};

TEST(FileTree, ImportTreeOnDisk) {
    fs::path dir = testkit::scratch_dir("vellum_file_tree");
    write(
        dir / "fighter.shapes",
        text({"@import parts/body.shapes", "@import parts/../parts/body.shapes", "@import gone.shapes",
              "@import shared/arms.shapes as Arms", "# Points", "hip 0 0", "# Paths", "## body",
              "stroke black 2", "## face", "fill white", "# Animations", "## idle", "### 0", "duration 1"}));
    write(dir / "parts/body.shapes", text({"@import ../shared/base.shapes", "# Points", "chest 0 -10",
                                           "# Paths", "## body", "fill red", "draw M hip L chest"}));
    write(dir / "shared/base.shapes",
          text({"@import ../fighter.shapes", "# Points", "foot 0 10", "# Paths", "## shadow", "fill 0008"}));
    write(dir / "shared/arms.shapes", text({"# Points", "hand 5 0", "# Animations", "## idle", "### 0",
                                            "duration 2", "## wave", "### 0", "duration 3"}));

    CountingReader reader;
    auto merged = vellum::imports::load_sections(dir / "fighter.shapes", std::ref(reader));
    ASSERT_TRUE(merged) << message(merged);

    // File list: fighter, body, base, fighter again (the cycle back to the root), arms; merged from the
    // last to the first, so arms' points come first and the root's last.
    Names points;
    for (const auto &[name, rest] : merged->flat.points) {
        points.push_back(name);
    }
    EXPECT_EQ(points, (Names{"hand", "hip", "foot", "chest"}));
    EXPECT_EQ(names(merged->flat.paths), (Names{"body", "face", "shadow"}));
    const auto &body = merged->flat.paths[0].value;
    EXPECT_EQ(body.fill, Paint::color({255, 0, 0, 255}));
    EXPECT_EQ(body.stroke->stroke.paint, Paint::color({0, 0, 0, 255}));
    EXPECT_EQ(body.draw->size(), 2u);

    const auto &animations = merged->animations.animations.items;
    EXPECT_EQ(names(animations), (Names{"idle", "Arms::idle", "wave"}));
    EXPECT_EQ(animations[1].value.frames[0].duration, 2.0f);

    // body.shapes is named twice but read once per pass; the root once as root and once per pass as the
    // import that closes the cycle. A missing file has no canonical form, so its key is the path as
    // written: the root's copy in the cycle asks for it as "shared/../gone.shapes" once more per pass.
    EXPECT_EQ(reader.reads[(dir / "parts/body.shapes").string()], 2);
    EXPECT_EQ(reader.reads[(dir / "fighter.shapes").string()], 3);
    EXPECT_EQ(reader.reads[(dir / "gone.shapes").string()], 4);
    EXPECT_EQ(reader.reads[(dir / "shared/arms.shapes").string()], 2);
}

TEST(FileTree, ErrorNamesTheInnermostFile) {
    fs::path dir = testkit::scratch_dir("vellum_file_tree_error");
    write(dir / "root.shapes", text({"@import a/one.shapes", "# Points", "p 0 0"}));
    write(dir / "a/one.shapes", text({"@import two.shapes", "# Points", "q 0 0"}));
    write(dir / "a/two.shapes", text({"# Points", "r 0 0", "# Groups", "## g", "", "opacity"}));
    auto merged = vellum::imports::load_sections(dir / "root.shapes", vellum::imports::read_source);
    EXPECT_EQ(message(merged),
              fmt::format("import '{}': line 6: invalid opacity ''", ((dir / "a") / "two.shapes").string()));
}

TEST(FileTree, ReadSourceRefusesWhatIsNotUtf8Text) {
    fs::path dir = testkit::scratch_dir("vellum_read_source");
    write(dir / "good.shapes", "# Points\na 0 0\n");
    write(dir / "latin1.shapes", "# Points\n\xE9t\xE9 0 0\n");
    write(dir / "surrogate.shapes", "\xED\xA0\x80");
    write(dir / "overlong.shapes", "\xC0\xAF");
    write(dir / "empty.shapes", "");
    fs::create_directories(dir / "folder.shapes");
    EXPECT_EQ(vellum::imports::read_source(dir / "good.shapes", false), "# Points\na 0 0\n");
    EXPECT_EQ(vellum::imports::read_source(dir / "good.shapes", true), "# Points\na 0 0\n");
    EXPECT_EQ(vellum::imports::read_source(dir / "empty.shapes", false), "");
    for (const char *bad :
         {"latin1.shapes", "surrogate.shapes", "overlong.shapes", "folder.shapes", "none.shapes"}) {
        EXPECT_EQ(vellum::imports::read_source(dir / bad, false), std::nullopt) << bad;
    }

    // A root that is not UTF-8 is not loaded; such an import is skipped.
    EXPECT_EQ(message(vellum::imports::load_sections(dir / "latin1.shapes", vellum::imports::read_source)),
              fmt::format("root file '{}' could not be loaded", (dir / "latin1.shapes").string()));
    write(dir / "root.shapes", "@import latin1.shapes\n# Points\nb 1 1\n");
    auto merged = vellum::imports::load_sections(dir / "root.shapes", vellum::imports::read_source);
    ASSERT_TRUE(merged) << message(merged);
    EXPECT_EQ(merged->flat.points.size(), 1u);
}

} // namespace
