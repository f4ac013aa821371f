/*
 * Tests of the file helpers: naming and shifting numbered backups, replacing a file through a
 * temporary sibling, and reading with a size limit. Failures are provoked with real conditions
 * such as a file size limit, a non-empty directory or a FIFO. Several tests compare the directory
 * listing as well as the contents, because a forgotten temporary file would show up only there.
 */
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <keepsake/files.hpp>
#include <keepsake/replace_file.hpp>
#include <string>
#include <sys/stat.h>
#include <testkit/file_limit.hpp>
#include <testkit/paths.hpp>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Turns a failed read into a marker text, so that a comparison can fail with a readable value.
std::string read_text(const fs::path &path) {
    auto bytes = keepsake::read_file(path, std::uint64_t{1} << 30);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

keepsake::Bytes bytes_of(const std::string &text) {
    return keepsake::Bytes(text.begin(), text.end());
}

} // namespace

TEST(BackupPath, AppendsTheDecimalNumberWithoutSeparator) {
    EXPECT_EQ(keepsake::backup_path("level.world", 1), fs::path("level.world1"));
    EXPECT_EQ(keepsake::backup_path("dir/a.world", 12), fs::path("dir/a.world12"));
    // A name that is not valid text still gets its number: paths are bytes here.
    EXPECT_EQ(keepsake::backup_path("x\xff", 3).native(), std::string("x\xff"
                                                                      "3"));
}

// With three backups kept, the slots 1, 2, 3 go from v1 to v2, v1, then v3, v2, v1 and finally v4,
// v3, v2: the oldest copy drops out. Shifting has to start at the highest number, or a copy would
// overwrite one not yet moved.
TEST(RotateBackups, ShiftsNumberedCopiesAndCopiesTheFileToOne) {
    const fs::path dir = testkit::scratch_dir("keepsake_rotate");
    const fs::path file = dir / "level.world";
    write_text(file, "v1");
    keepsake::rotate_backups(file, 3);
    EXPECT_EQ(read_text(dir / "level.world1"), "v1");
    write_text(file, "v2");
    keepsake::rotate_backups(file, 3);
    write_text(file, "v3");
    keepsake::rotate_backups(file, 3);
    write_text(file, "v4");
    keepsake::rotate_backups(file, 3);
    EXPECT_EQ(read_text(dir / "level.world1"), "v4");
    EXPECT_EQ(read_text(dir / "level.world2"), "v3");
    EXPECT_EQ(read_text(dir / "level.world3"), "v2");
    EXPECT_FALSE(fs::exists(dir / "level.world4"));
    // The file is copied into slot 1 and not moved, so it stays readable under its own name.
    EXPECT_EQ(read_text(file), "v4");
}

TEST(RotateBackups, DoesNothingForCountZeroOrAMissingFile) {
    const fs::path dir = testkit::scratch_dir("keepsake_rotate_none");
    const fs::path file = dir / "a.world";
    write_text(dir / "a.world1", "old backup");
    // Without a file there is nothing to put into slot 1, and shifting anyway would drop the only
    // copy left.
    keepsake::rotate_backups(file, 1); // no file: the old backup stays
    EXPECT_EQ(read_text(dir / "a.world1"), "old backup");
    write_text(file, "now");
    keepsake::rotate_backups(file, 0);
    EXPECT_EQ(read_text(dir / "a.world1"), "old backup");
    keepsake::rotate_backups(file, 1);
    EXPECT_EQ(read_text(dir / "a.world1"), "now");
}

TEST(WriteAtomic, ReplacesTheFileAndLeavesNoSibling) {
    const fs::path dir = testkit::scratch_dir("keepsake_write");
    const fs::path file = dir / "a.world";
    write_text(file, "old");
    ASSERT_TRUE(keepsake::write_atomic(file, bytes_of("new contents")));
    EXPECT_EQ(read_text(file), "new contents");
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"a.world"}));
}

TEST(WriteAtomic, FailuresLeaveTheOldFileAndReportTheSystemError) {
    const fs::path dir = testkit::scratch_dir("keepsake_write_fail");
    const fs::path file = dir / "a.world";
    write_text(file, "old");
    {
        // The three bytes of "new" do not fit into two. The limit ends with this block; otherwise
        // the write over a directory further down would fail on size before it came to the rename.
        const testkit::FileSizeLimit limit(2); // the temporary file cannot be written whole
        auto blocked = keepsake::write_atomic(file, bytes_of("new"));
        ASSERT_FALSE(blocked);
        EXPECT_EQ(blocked.error(), std::errc::file_too_large);
    }
    EXPECT_EQ(read_text(file), "old");
    // The partly written sibling has been removed as well.
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"a.world"}));

    auto under_file = keepsake::write_atomic(file / "inner.world", bytes_of("new"));
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error(), std::errc::not_a_directory);
    EXPECT_EQ(read_text(file), "old");

    // Renaming over a non-empty directory fails; the written sibling is removed.
    fs::create_directories(dir / "target" / "content");
    auto over_directory = keepsake::write_atomic(dir / "target", bytes_of("new"));
    ASSERT_FALSE(over_directory);
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"a.world", "target"}));
    EXPECT_TRUE(fs::is_directory(dir / "target" / "content"));
}

// The stage tells which path is reported: the destination when the rename fails, the temporary
// file when writing fails.
TEST(ReplaceFile, ReportsTheFailingStageAndPath) {
    const fs::path dir = testkit::scratch_dir("keepsake_replace");
    fs::create_directories(dir / "target" / "content");
    // The sibling takes its one byte without trouble, then the rename onto a non-empty directory
    // fails.
    auto failed = keepsake::replace_file(dir / "target", "x", ".tmp");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().stage, keepsake::ReplaceFailure::Stage::Replace);
    EXPECT_EQ(failed.error().path, dir / "target");
    // A limit of zero still allows the empty sibling to be created, but not its first byte, so the
    // failure moves to the write stage.
    const testkit::FileSizeLimit limit(0);
    auto blocked = keepsake::replace_file(dir / "b", "x", ".tmp");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().stage, keepsake::ReplaceFailure::Stage::Write);
    EXPECT_EQ(blocked.error().path.parent_path(), dir);
    // Only the start of the name can be checked, since the six characters after "b.tmp." are
    // random.
    EXPECT_TRUE(blocked.error().path.filename().string().starts_with("b.tmp.")) << blocked.error().path;
    EXPECT_FALSE(fs::exists(blocked.error().path));
}

TEST(ReadFile, ReadsEveryByteAndReportsFailures) {
    const fs::path dir = testkit::scratch_dir("keepsake_read");
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 251 bytes, a prime length, so a block of a power-of-two size
        // that was dropped, repeated or swapped would change the contents.
        big[i] = static_cast<char>(i * 7 % 251);
    }
    write_text(dir / "big", big);
    EXPECT_EQ(read_text(dir / "big"), big);
    // The limit is inclusive: a file of exactly that size is read, while the last case below
    // allows one byte less and is refused.
    EXPECT_EQ(keepsake::read_file(dir / "big", big.size()).value_or(keepsake::Bytes{}).size(), big.size());

    // Nobody opens this FIFO for writing, so an ordinary blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    struct Case {
        fs::path path;
        std::error_code error;
        std::string message;
    };
    const std::vector<Case> cases{
        {dir / "missing", std::make_error_code(std::errc::no_such_file_or_directory),
         "No such file or directory"},
        {dir, std::make_error_code(std::errc::is_a_directory), "Is a directory"},
        {dir / "fifo", keepsake::not_regular_file(), "not a regular file"},
        {"/dev/zero", keepsake::not_regular_file(), "not a regular file"},
        {dir / "big", std::make_error_code(std::errc::file_too_large), "File too large"},
    };
    for (const Case &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        auto refused = keepsake::read_file(c.path, big.size() - 1);
        // A refusal has to come from the file's type or size, not from waiting or from reading on,
        // so it must be quick.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.path;
        ASSERT_FALSE(refused) << c.path;
        EXPECT_EQ(refused.error(), c.error) << c.path;
        EXPECT_EQ(refused.error().message(), c.message) << c.path;
    }
}
