/*
 * Checks the disk-backed import source against real files in scratch directories. The first test
 * calls the source directly. The second resolves a small import tree through a wrapper that logs
 * each path before passing it on, so it can assert both the merged names and the exact reads. The
 * last calls the import loader itself to see which path an error carries.
 */
#include <gtest/gtest.h>

#include <testkit/paths.hpp>

#include <fstream>
#include <sys/stat.h>

#include "test_sections.hpp"

namespace {

using testdocs::names;
using testdocs::text;
using Names = std::vector<std::string>;

// Binary mode keeps the "\r\n" endings byte for byte. The stream is a temporary, so it is flushed
// and closed before the function returns and a test can read the file straight away.
void write(const std::filesystem::path &path, const std::string &content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Counts what the file source is asked.
struct CountingFiles {
    sectdoc::imports::FileSource files;
    std::vector<std::filesystem::path> asked;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool refresh) {
        // Logged before the read, so a path that yields nothing, such as lib/missing.kit, is still
        // counted.
        asked.push_back(path);
        return files(path, refresh);
    }
};

TEST(FileSource, ReadsRegularFilesOnly) {
    auto dir = testkit::scratch_dir("sectdoc_file_source");
    write(dir / "a.kit", "# Sounds\r\n## a\r\n");
    write(dir / "empty.kit", "");
    std::filesystem::create_directories(dir / "folder.kit");
    sectdoc::imports::FileSource files;
    EXPECT_EQ(files(dir / "a.kit", false), "# Sounds\r\n## a\r\n");
    // An empty file gives an engaged, empty string, which is distinct from the nullopt of a path
    // that can't be read.
    EXPECT_EQ(files(dir / "empty.kit", true), "");
    EXPECT_EQ(files(dir / "folder.kit", false), std::nullopt);
    EXPECT_EQ(files(dir / "missing.kit", false), std::nullopt);
    EXPECT_EQ(files("http://example.invalid/a.kit", false), std::nullopt);
    // A FIFO without a writer and an endless device are refused at once, never read.
    ASSERT_EQ(::mkfifo((dir / "pipe.kit").c_str(), 0644), 0);
    EXPECT_EQ(files(dir / "pipe.kit", false), std::nullopt);
    EXPECT_EQ(files("/dev/zero", false), std::nullopt);
    // A sparse file one byte over the cap is refused without being read.
    write(dir / "huge.kit", "");
    std::filesystem::resize_file(dir / "huge.kit", sectdoc::imports::FileSource::max_bytes + 1);
    EXPECT_EQ(files(dir / "huge.kit", false), std::nullopt);
    // The cap is inclusive: max_bytes is read in full, while one byte more was refused above.
    std::filesystem::resize_file(dir / "huge.kit", sectdoc::imports::FileSource::max_bytes);
    EXPECT_EQ(files(dir / "huge.kit", false)->size(), sectdoc::imports::FileSource::max_bytes);
}

TEST(FileSource, RelativeImportsAndCanonicalKeys) {
    auto dir = testkit::scratch_dir("sectdoc_file_imports");
    // The first two imports spell one file in two ways. The second is dropped because both have
    // the same canonical key.
    write(dir / "root.kit", text({"@import lib/a.kit", "@import ./lib/./a.kit as again", "@import lib/b.kit",
                                  "# Sounds", "## root"}));
    write(dir / "lib/a.kit", text({"@import ../lib/shared.kit", "# Sounds", "## a"}));
    write(dir / "lib/b.kit", text({"# Imports", "shared.kit", "missing.kit", "# Sounds", "## b"}));
    write(dir / "lib/shared.kit", text({"# Sounds", "## shared"}));

    CountingFiles files;
    // The root is read through the inner source, so it doesn't appear in the asked list.
    auto document = testdocs::KitDocument::parse_with(*files.files(dir / "root.kit", false), true);
    ASSERT_TRUE(document.has_value());
    auto result = document->resolve_imports_with_strictness(dir, false, true, files);
    ASSERT_TRUE(result.has_value()) << sectdoc::to_string(result.error());
    EXPECT_EQ(names(document->sections.sounds), (Names{"root", "a", "shared", "b"}));
    // Paths are asked for as joined, with ".." left in. The shared.kit import in lib/b.kit isn't
    // asked again, since lib/a.kit already brought it in.
    EXPECT_EQ(files.asked,
              (std::vector<std::filesystem::path>{dir / "lib/a.kit", dir / "lib/../lib/shared.kit",
                                                  dir / "lib/b.kit", dir / "lib/missing.kit"}));
    EXPECT_EQ(document->sections.sounds.items[2].origin, dir / "lib/../lib/shared.kit");
    EXPECT_EQ(sectdoc::imports::cache_key(dir / "lib/./a.kit"),
              std::filesystem::canonical(dir / "lib/a.kit"));
}

TEST(FileSource, ErrorNamesTheResolvedPath) {
    auto dir = testkit::scratch_dir("sectdoc_file_error");
    write(dir / "lib/a.kit", text({"# Sounds", "## a", "wave"}));
    testdocs::KitSections target;
    sectdoc::imports::Visited visited;
    sectdoc::imports::FileSource files;
    auto result = sectdoc::imports::load_import(target, dir, "lib/a.kit", std::nullopt, false, false, true,
                                                files, visited);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(sectdoc::to_string(result.error()),
              fmt::format("in import {}: line 3: unknown sound line 'wave'", (dir / "lib/a.kit").string()));
}

} // namespace
