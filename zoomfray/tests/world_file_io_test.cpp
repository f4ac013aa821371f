/*
 * Checks write_world_file and read_world_file on a real file system. The replacing write starts
 * from a longer old file and must leave exactly the stored bytes and no other directory entry. The
 * failure tests block a write in two ways, then read a missing path, a directory and a cut-off
 * file.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <testkit/paths.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

namespace fs = std::filesystem;
using zoomfray::world::read_world_file;
using zoomfray::world::World;
using zoomfray::world::write_world_file;

std::vector<std::uint8_t> contents(const fs::path &path) {
    // Stream buffer iterators copy raw bytes without skipping white space; a file that cannot be
    // opened gives an empty vector.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WorldFileIo, WritesVersion9AndReplacesTheOldFile) {
    const fs::path dir = testkit::scratch_dir("world_file_io_replace");
    const fs::path path = dir / "level.world";
    {
        // The inner scope closes this stream, so the old text is in the file before the write
        // under test starts.
        std::ofstream old(path, std::ios::binary);
        old << "an older file that is longer than the new one will be, padded out well beyond "
               "one hundred and twenty-two bytes so that a write in place would leave a tail "
               "of old bytes behind the new world";
    }
    World world;
    world.gravity_strength = 99;
    ASSERT_TRUE(write_world_file(world, path));
    EXPECT_EQ(contents(path), world.store());
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"level.world"}));
    const auto read = read_world_file(path);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, world);
}

TEST(WorldFileIo, FailedWritesLeaveNoTemporaryFile) {
    const fs::path dir = testkit::scratch_dir("world_file_io_fail");
    // A directory where the file should be: the rename cannot replace it.
    fs::create_directory(dir / "taken.world");
    const auto over_directory = write_world_file(World{}, dir / "taken.world");
    ASSERT_FALSE(over_directory);
    EXPECT_NE(over_directory.error().message().find("taken.world"), std::string::npos);
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"taken.world"}));
    // The failed write must also leave the directory that blocked it in place.
    EXPECT_TRUE(fs::is_directory(dir / "taken.world"));
    // A path under a regular file: not even the temporary file can be made.
    std::ofstream(dir / "plain").put('x');
    EXPECT_FALSE(write_world_file(World{}, dir / "plain" / "level.world"));
}

TEST(WorldFileIo, ReadErrors) {
    const fs::path dir = testkit::scratch_dir("world_file_io_read");
    EXPECT_FALSE(read_world_file(dir / "missing.world"));
    EXPECT_FALSE(read_world_file(dir));
    // Three bytes are too few for either layout, with or without the magic. The loader's
    // end-of-data text must come through unchanged, both from message() and when formatted.
    std::ofstream(dir / "short.world", std::ios::binary) << "ZFW";
    const auto broken = read_world_file(dir / "short.world");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message(), "failed to fill whole buffer");
    EXPECT_EQ(fmt::format("{}", broken.error()), "failed to fill whole buffer");
}

} // namespace
