/*
 * Runs replace_file against the kinds of target a save path may name: symlinks, a fifo, character
 * devices, a file that several threads write at once, and a file with leftover temporaries beside
 * it. Each test works in a scratch directory. Most of them list its entries afterwards as well as
 * checking contents, so a temporary left behind shows up.
 */
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <keepsake/files.hpp>
#include <keepsake/replace_file.hpp>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <testkit/paths.hpp>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path &path) {
    // The cap is 1 GiB. A failed read gives a marker text instead of stopping the test, so the
    // caller's comparison fails and prints it.
    auto bytes = keepsake::read_file(path, std::uint64_t{1} << 30);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

} // namespace

TEST(ReplaceFile, ASymlinkKeepsItsPlaceAndItsTargetIsReplaced) {
    const fs::path dir = testkit::scratch_dir("replace_symlink");
    fs::create_directory(dir / "real");
    std::ofstream(dir / "real" / "song.f32le") << "old";
    fs::create_symlink("real/song.f32le", dir / "link");    // relative, read from the link's directory
    fs::create_symlink(dir / "link", dir / "link-to-link"); // a chain
    fs::create_symlink("real/new.f32le", dir / "dangling"); // to a file not made yet

    ASSERT_TRUE(keepsake::replace_file(dir / "link", "first", ".tmp"));
    // Renaming a temporary over the link itself would turn it into a regular file and leave
    // song.f32le with its old text, so both are checked.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_text(dir / "real" / "song.f32le"), "first");
    ASSERT_TRUE(keepsake::replace_file(dir / "link-to-link", "second", ".tmp"));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-link"));
    EXPECT_EQ(read_text(dir / "real" / "song.f32le"), "second");
    // The link's target does not exist yet, so the write has to create it where the link points
    // and not beside the link.
    ASSERT_TRUE(keepsake::replace_file(dir / "dangling", "made", ".tmp"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(read_text(dir / "real" / "new.f32le"), "made");
    EXPECT_EQ(testkit::entry_names(dir / "real"), (std::vector<std::string>{"new.f32le", "song.f32le"}));

    // A loop of links is reported, never written through.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    // Each link names the other, so following them never arrives at a file.
    const auto loop = keepsake::replace_file(dir / "loop-a", "x", ".tmp");
    ASSERT_FALSE(loop);
    EXPECT_EQ(loop.error().error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
}

TEST(ReplaceFile, AFifoIsWrittenThroughAndStaysAFifo) {
    const fs::path dir = testkit::scratch_dir("replace_fifo");
    const fs::path fifo = dir / "out.f32le";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string heard;
    // Opening a fifo for writing normally blocks until a reader opens it, and a full pipe blocks
    // the writer until it is drained, so the reader needs a thread of its own. It reads up to the
    // end of file, which comes when the writer closes.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const std::string bytes(200000, 'q'); // more than a pipe holds
    const auto written = keepsake::replace_file(fifo, bytes, ".tmp");
    // The join precedes the assertion because ASSERT_TRUE returns from the test on failure, and
    // destroying a thread that is still joinable ends the program. It also finishes the reader's
    // work on heard before the comparison.
    reader.join();
    ASSERT_TRUE(written);
    EXPECT_EQ(heard, bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"out.f32le"}));
}

TEST(ReplaceFile, ADeviceIsWrittenThroughAndItsErrorReported) {
    const fs::path dir = testkit::scratch_dir("replace_device");
    // The null and full devices made in the scratch directory, so no system node is ever at stake.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        // Making device nodes usually needs privileges, so the test is skipped where mknod
        // refuses.
        GTEST_SKIP() << "cannot make device nodes here";
    }
    fs::create_symlink("null", dir / "to-null");
    EXPECT_TRUE(keepsake::replace_file(dir / "null", "ignored", ".tmp"));
    EXPECT_TRUE(keepsake::replace_file(dir / "to-null", "ignored", ".tmp"));
    EXPECT_TRUE(fs::is_character_file(dir / "null"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-null"));
    // A write to the full device fails with ENOSPC. The failure has to name the write stage and
    // the node's own path, which shows that the bytes went to the device.
    const auto full = keepsake::replace_file(dir / "full", "nowhere to go", ".tmp");
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().stage, keepsake::ReplaceFailure::Stage::Write);
    EXPECT_EQ(full.error().path, dir / "full");
    EXPECT_EQ(full.error().error, ENOSPC);
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"full", "null", "to-null"}));
}

TEST(ReplaceFile, ConcurrentWritersAllSucceedAndOneWinsWhole) {
    const fs::path dir = testkit::scratch_dir("replace_concurrent");
    const fs::path target = dir / "save.txt";
    constexpr int writers = 8;
    std::vector<std::string> contents;
    for (int k = 0; k < writers; ++k) {
        // Each writer has its own letter and length, from 50000 times 'a' to 57000 times 'h', so a
        // mixed or cut file equals none of the contents.
        contents.push_back(std::string(50000 + 1000 * k, static_cast<char>('a' + k)));
    }
    for (int round = 0; round < 10; ++round) {
        // The -1 marks a writer that has not reported. Each thread stores only to its own element,
        // so no lock is needed.
        std::vector<int> failures(writers, -1);
        std::vector<std::thread> threads;
        for (int k = 0; k < writers; ++k) {
            // k is captured by value because the loop changes it while threads run; the captured
            // references stay valid until the joins below.
            threads.emplace_back([&, k] {
                const auto replaced = keepsake::replace_file(target, contents[k], ".tmp");
                failures[k] = replaced ? 0 : replaced.error().error;
            });
        }
        for (auto &thread : threads) {
            thread.join();
        }
        EXPECT_EQ(failures, std::vector<int>(writers, 0)) << "round " << round;
        const std::string now = read_text(target);
        // Which writer comes last is not fixed, so any one complete content is accepted. A failure
        // prints the size instead of the long text.
        EXPECT_NE(std::find(contents.begin(), contents.end(), now), contents.end()) << now.size();
        EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"save.txt"}));
    }
}

TEST(ReplaceFile, StaleTemporariesBlockNothing) {
    const fs::path dir = testkit::scratch_dir("replace_stale");
    // What killed writes may leave: a temporary of the old fixed name, even as a directory, and one of
    // the unique form.
    fs::create_directory(dir / "level.world.new");
    std::ofstream(dir / "level.world.new.Ab3xYz") << "half a wor";
    ASSERT_TRUE(keepsake::replace_file(dir / "level.world", "whole", ".new"));
    EXPECT_EQ(read_text(dir / "level.world"), "whole");
    // The leftover of another write is neither reused nor removed.
    EXPECT_EQ(read_text(dir / "level.world.new.Ab3xYz"), "half a wor");
}
