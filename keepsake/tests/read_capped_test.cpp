/*
 * Checks that read_capped returns the whole contents of a regular file, directly or through a
 * symlink, when its size is within the limit, and otherwise fails with a kind and a message that
 * names the path. A second test checks that printable turns control characters and backslashes
 * into visible escapes and passes other bytes through.
 */
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>
#include <string>
#include <sys/stat.h>
#include <testkit/paths.hpp>

namespace fs = std::filesystem;
using keepsake::ReadFailure;

TEST(ReadCapped, RegularFilesUpToTheCapOnly) {
    const fs::path dir = testkit::scratch_dir("read_capped");
    std::ofstream(dir / "ten.txt") << "0123456789";
    std::ofstream(dir / "empty.txt");
    fs::create_symlink("ten.txt", dir / "link.txt");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    // The limit is inclusive: ten bytes pass with 10 and fail with 9 below, and an empty file
    // passes even with 0.
    EXPECT_EQ(keepsake::read_capped(dir / "ten.txt", 10), "0123456789");
    EXPECT_EQ(keepsake::read_capped(dir / "link.txt", 10), "0123456789");
    EXPECT_EQ(keepsake::read_capped(dir / "empty.txt", 0), "");

    struct Case {
        fs::path path;
        std::uint64_t limit;
        ReadFailure::Kind kind;
        std::string message;
    };
    const Case cases[] = {
        {dir / "ten.txt", 9, ReadFailure::Kind::TooLarge,
         (dir / "ten.txt").string() + ": larger than 9 bytes"},
        {dir, 100, ReadFailure::Kind::NotRegular, dir.string() + ": not a regular file"},
        {dir / "fifo", 100, ReadFailure::Kind::NotRegular, (dir / "fifo").string() + ": not a regular file"},
        {"/dev/zero", 100, ReadFailure::Kind::NotRegular, "/dev/zero: not a regular file"},
        {dir / "missing", 100, ReadFailure::Kind::System,
         (dir / "missing").string() + ": cannot read: No such file or directory"},
    };
    for (const Case &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto read = keepsake::read_capped(c.path, c.limit);
        // A refusal has to come quickly: the fifo has no writer to wait for, and /dev/zero never
        // reaches an end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.path;
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.error().kind, c.kind) << c.path;
        EXPECT_EQ(to_string(read.error(), c.path), c.message);
    }
}

TEST(Printable, EscapesControlCharactersOnly) {
    // The fourth input has an explicit length of 22, because construction from a plain C string
    // would stop at its NUL byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0bell\x07 esc\x1b[2J del\x7f", 22), "nul\\x00bell\\x07 esc\\x1b[2J del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x80\x94 \xff", "caf\xc3\xa9 \xe2\x80\x94 \xff"},
    };
    for (const auto &[text, shown] : cases) {
        EXPECT_EQ(keepsake::printable(text), shown);
    }
}
