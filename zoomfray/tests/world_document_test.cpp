/*
 * Drives WorldDocument against real files, each test in its own scratch directory, so the shipped
 * level is only read or copied. The tests cover an edit that is committed, saved and undone, an
 * old format upgraded on save, a reload after an outside write, and damaged files. Disk contents
 * are compared as raw bytes, documents as World values.
 */
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <testkit/paths.hpp>
#include <thread>
#include <zoomfray/world/world_file.hpp>
#include <zoomfray/world/world_format.hpp>

namespace fs = std::filesystem;
using zoomfray::world::World;
using zoomfray::world::WorldDocument;

namespace {

const fs::path level = testkit::source_dir() / "assets/levels/0-1-first-steps.world";

keepsake::Bytes read_bytes(const fs::path &path) {
    auto bytes = keepsake::read_file(path, std::uint64_t{1} << 30);
    // A failed read becomes an empty buffer, so a caller that needs real content has to check for
    // it, as the broken-file test does.
    return bytes ? *bytes : keepsake::Bytes{};
}

void write_bytes(const fs::path &path, const keepsake::Bytes &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The smallest version-2 world file: magic, version 2, gravity 256, no layers, empty tail.
const keepsake::Bytes version2_file{'Z', 'F', 'W', 2, 0, 0, 0x80, 0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

} // namespace

TEST(WorldDocument, OpenEditSaveKeepsTheWorldFileAndOneBackup) {
    const fs::path dir = testkit::scratch_dir("world_document_save");
    const fs::path file = dir / "level.world";
    fs::copy_file(level, file);
    auto opened = WorldDocument::open(file);
    ASSERT_TRUE(opened) << to_string(opened.error());
    WorldDocument &document = *opened;
    EXPECT_EQ(document.title("Zoomfray \u2014 Level Editor"),
              "level.world \u2014 Zoomfray \u2014 Level Editor");
    // Copied before the edit, because value() is then changed in place.
    const World original = document.value();

    document.value().gravity_strength = 512.0f;
    document.set_pending();
    document.commit();
    EXPECT_EQ(document.title("Zoomfray \u2014 Level Editor"),
              "*level.world \u2014 Zoomfray \u2014 Level Editor");
    ASSERT_TRUE(document.save());
    auto reread = zoomfray::world::read_world_file(file);
    ASSERT_TRUE(reread) << reread.error().message();
    EXPECT_EQ(reread->gravity_strength, 512.0f);
    // The backup takes the file's name with a 1 appended and holds the bytes from before the save.
    EXPECT_EQ(read_bytes(dir / "level.world1"), read_bytes(level));

    // Undo works across the save: the value is the original again, but the file now holds 512, so
    // the document counts as dirty.
    EXPECT_TRUE(document.undo());
    EXPECT_EQ(document.value(), original);
    EXPECT_TRUE(document.dirty());
}

TEST(WorldDocument, AnOlderVersionIsSavedInTheCurrentOneWithTheOldBytesInTheBackup) {
    const fs::path dir = testkit::scratch_dir("world_document_version");
    const fs::path file = dir / "old.world";
    write_bytes(file, version2_file);
    auto opened = WorldDocument::open(file);
    ASSERT_TRUE(opened) << to_string(opened.error());
    // Reading an older version does not by itself mark the document dirty, and save() below still
    // writes.
    EXPECT_FALSE(opened->dirty());
    ASSERT_TRUE(opened->save());
    const keepsake::Bytes written = read_bytes(file);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[3], 9); // the current version
    EXPECT_EQ(written, opened->value().store());
    EXPECT_EQ(read_bytes(dir / "old.world1"), version2_file);
}

TEST(WorldDocument, AnOutsideWorldFileWriteReloadsACleanDocument) {
    const fs::path dir = testkit::scratch_dir("world_document_watch");
    const fs::path file = dir / "level.world";
    fs::copy_file(level, file);
    auto opened = WorldDocument::open(file);
    ASSERT_TRUE(opened);
    World changed = opened->value();
    changed.gravity_strength = 100.0f;
    ASSERT_TRUE(zoomfray::world::write_world_file(changed, file));
    keepsake::PollOutcome outcome = keepsake::PollOutcome::Nothing;
    // The change may not show on the first poll, so polling goes on for up to two seconds. On
    // timeout the outcome stays Nothing and the check below fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (outcome == keepsake::PollOutcome::Nothing && std::chrono::steady_clock::now() < deadline) {
        outcome = opened->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outcome, keepsake::PollOutcome::Reloaded);
    EXPECT_EQ(opened->value(), changed);
}

TEST(WorldDocument, BrokenWorldFilesFailToOpenWithTheReadersError) {
    const fs::path dir = testkit::scratch_dir("world_document_fuzz");
    const fs::path file = dir / "broken.world";
    const keepsake::Bytes good = read_bytes(level);
    ASSERT_FALSE(good.empty());
    std::mt19937 random(77);
    for (int round = 0; round < 120; ++round) {
        keepsake::Bytes bytes;
        // Rounds 0 to 59 cut the good file to a strictly shorter prefix, possibly empty. Later
        // even rounds damage a full copy, odd ones a buffer of 0 to 95 bytes.
        if (round < 60) {
            bytes.assign(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(random() % good.size()));
        } else {
            bytes = round % 2 == 0 ? good : keepsake::Bytes(random() % 96);
            // 80 bytes get 1 + 80 / 8 = 11 writes. An empty buffer still gets one pass, hence the
            // guard against a modulo by zero.
            for (std::size_t flips = 0; flips < 1 + bytes.size() / 8; ++flips) {
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                }
            }
        }
        write_bytes(file, bytes);
        auto opened = WorldDocument::open(file);
        // The plain loader decides the expected result, since some damaged files still load.
        const auto expected = World::load(bytes);
        if (expected) {
            ASSERT_TRUE(opened) << "round " << round;
            EXPECT_EQ(opened->value(), *expected);
        } else {
            ASSERT_FALSE(opened) << "round " << round;
            EXPECT_EQ(opened.error().kind(), WorldDocument::Error::Kind::Load);
            EXPECT_EQ(fmt::format("{}", opened.error()), expected.error().message());
        }
    }
}
