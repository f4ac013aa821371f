/*
 * Checks two layers that follow a file on disk: Watcher, which raises a flag when its file
 * changes, and Document::poll, which answers such a change with a reload, a conflict or nothing.
 * Events arrive at a time the tests cannot fix, so an expected one is awaited in a bounded loop.
 * Where nothing should happen, a second watcher often acts as a barrier: once its flag is up the
 * event has been delivered, and silence from the object under test then means something.
 */
#include "tally_format.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <keepsake/document.hpp>
#include <keepsake/watch.hpp>
#include <string>
#include <testkit/paths.hpp>
#include <thread>

namespace fs = std::filesystem;
using Document = keepsake::Document<tally::Format>;
using keepsake::PollOutcome;
using keepsake::watch::Watcher;
using tally::Tally;

namespace {

// The waits end at their first success, so this bound costs time only when an expected change does
// not come.
constexpr auto patience = std::chrono::seconds(2);

void write_text(const fs::path &path, const std::string &text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on. Opening it truncates an existing file in place.
    std::ofstream(path, std::ios::binary) << text;
}

// Another program saving by writing a sibling and renaming it over the file.
void write_by_rename(const fs::path &path, const std::string &text) {
    // The sibling lies in the same directory, so the rename stays within one file system and
    // replaces the file in one step.
    const fs::path sibling = path.string() + ".other";
    write_text(sibling, text);
    fs::rename(sibling, path);
}

// Waits (bounded) for the watcher's flag; true when it was raised.
bool wait_for_flag(Watcher &watcher) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // A successful take lowers the flag, so this wait uses up the change and a second wait
        // needs a new one.
        if (watcher.take()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls (bounded) until the document reports something.
PollOutcome poll_until_something(Document &document) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        // A change is reported by one poll only, so the outcome is kept from the very call that
        // gave it.
        if (const auto outcome = document.poll(); outcome != PollOutcome::Nothing) {
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return PollOutcome::Nothing;
}

// Polls for a short while after a second watcher has seen the event; true when every poll was Nothing.
bool stays_quiet(Document &document, Watcher &barrier) {
    // If the barrier never saw the event, quiet polls would prove nothing, so that counts as a
    // failure.
    if (!wait_for_flag(barrier)) {
        return false;
    }
    // The barrier and the document watch separately, and the document may learn of the event
    // slightly later; 50 ms of polling leaves time for that.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until) {
        if (document.poll() != PollOutcome::Nothing) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(Watcher, SeesWritesRenamesAndCreationsOfItsFileOnly) {
    const fs::path dir = testkit::scratch_dir("keepsake_watcher");
    const fs::path file = dir / "level.world";
    write_text(file, "one");
    auto watcher = Watcher::create(file);
    ASSERT_TRUE(watcher);
    EXPECT_FALSE(watcher->take());

    write_text(dir / "neighbour.world", "other file");
    write_text(file, "two"); // in place
    EXPECT_TRUE(wait_for_flag(*watcher));
    EXPECT_FALSE(watcher->take()); // taking clears it

    write_by_rename(file, "three");
    EXPECT_TRUE(wait_for_flag(*watcher));

    fs::remove(file);
    write_text(file, "four"); // deleted and written anew
    EXPECT_TRUE(wait_for_flag(*watcher));

    // Only events of other names: the flag stays down. The watched file's own event marks the end.
    write_text(dir / "neighbour.world", "again");
    fs::remove(dir / "neighbour.world");
    // This watcher starts after the removal, so it is the write below that raises its flag. The
    // first watcher is asked only after that.
    auto barrier = Watcher::create(dir / "neighbour.world");
    ASSERT_TRUE(barrier);
    write_text(dir / "neighbour.world", "last");
    EXPECT_TRUE(wait_for_flag(*barrier));
    EXPECT_FALSE(watcher->take());
}

TEST(Watcher, CannotWatchAMissingDirectory) {
    const fs::path dir = testkit::scratch_dir("keepsake_watcher_missing");
    EXPECT_FALSE(Watcher::create(dir / "nowhere" / "a.world"));
    // This path ends in a separator and so has no file name; its directory does not exist yet
    // either.
    EXPECT_FALSE(Watcher::create(dir / "plain" / ""));
    write_text(dir / "plain", "x");
    // Now plain exists, but as a regular file, so it cannot serve as the directory to watch.
    EXPECT_FALSE(Watcher::create(dir / "plain" / "a.world"));
}

TEST(Watcher, MovedWatchersKeepWorkingAndStopCleanly) {
    const fs::path dir = testkit::scratch_dir("keepsake_watcher_move");
    const fs::path file = dir / "a.world";
    auto first = Watcher::create(file);
    ASSERT_TRUE(first);
    // The watch began in the object held by first and has to go on reporting through the one it is
    // moved into.
    std::optional<Watcher> moved = std::move(first);
    write_text(file, "x");
    EXPECT_TRUE(wait_for_flag(*moved));
    // Here moved already holds a watcher, so this goes through Watcher's move assignment, where
    // the line above used its move constructor.
    moved = Watcher::create(dir / "b.world"); // the old one stops and is dropped
    ASSERT_TRUE(moved);
    write_text(dir / "b.world", "y");
    EXPECT_TRUE(wait_for_flag(*moved));
}

TEST(DocumentPoll, OutsideChangesReloadACleanDocument) {
    const fs::path dir = testkit::scratch_dir("keepsake_poll_reload");
    const fs::path file = dir / "level.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    Document &document = *opened;
    EXPECT_EQ(document.poll(), PollOutcome::Nothing);

    write_text(file, "tally\n2\n");
    EXPECT_EQ(poll_until_something(document), PollOutcome::Reloaded);
    EXPECT_EQ(document.value(), Tally{{2}});
    EXPECT_FALSE(document.dirty());

    // The same value in an older version's bytes still reloads and resets the history.
    document.value().numbers.push_back(3);
    // The edit goes straight into the value, so it is announced with set_pending and then
    // committed, which adds the second snapshot to the history.
    document.set_pending();
    document.commit();
    ASSERT_TRUE(document.save());
    EXPECT_EQ(document.history().size(), 2u);
    write_by_rename(file, "tally-v0\n2\n3\n");
    EXPECT_EQ(poll_until_something(document), PollOutcome::Reloaded);
    EXPECT_EQ(document.value(), (Tally{{2, 3}}));
    // The saved bytes are the loaded value in the current form, not a copy of the file: the header
    // is "tally" although the file says "tally-v0".
    EXPECT_EQ(document.saved(), tally::bytes_of("tally\n2\n3\n"));
    EXPECT_EQ(document.history().size(), 1u);
    EXPECT_FALSE(document.undo());
}

TEST(DocumentPoll, TheDocumentsOwnSaveIsNoOutsideChange) {
    const fs::path dir = testkit::scratch_dir("keepsake_poll_own");
    const fs::path file = dir / "level.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    Document &document = *opened;
    // The barrier has to exist before the save, or it would miss the event that the save causes.
    auto barrier = Watcher::create(file);
    ASSERT_TRUE(barrier);
    document.value().numbers.push_back(2);
    document.set_pending();
    document.commit();
    ASSERT_TRUE(document.save());
    EXPECT_TRUE(stays_quiet(document, *barrier));
    EXPECT_EQ(document.history().size(), 2u); // not reset by a reload
    EXPECT_FALSE(document.dirty());
}

TEST(DocumentPoll, UnsavedChangesGiveOneConflictPerOutsideChange) {
    const fs::path dir = testkit::scratch_dir("keepsake_poll_conflict");
    const fs::path file = dir / "level.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    Document &document = *opened;
    document.value().numbers.push_back(5);
    // There is no commit here: a pending edit alone is enough to turn the outside change into a
    // conflict.
    document.set_pending();

    auto barrier = Watcher::create(file);
    ASSERT_TRUE(barrier);
    write_by_rename(file, "tally\n7\n");
    EXPECT_EQ(poll_until_something(document), PollOutcome::Conflict);
    EXPECT_EQ(document.value(), (Tally{{1, 5}})); // not loaded
    EXPECT_TRUE(stays_quiet(document, *barrier)); // reported once

    // The first conflict is still unresolved, yet a further outside change is reported anew.
    write_text(file, "tally\n8\n");
    EXPECT_EQ(poll_until_something(document), PollOutcome::Conflict);

    // An outside write of unloadable bytes to a clean document is ignored.
    ASSERT_TRUE(document.reload());
    EXPECT_EQ(document.value(), Tally{{8}});
    (void)barrier->take();
    // The barrier's flag was lowered just before, as it may still be up from the write of 8 and
    // would end the wait in stays_quiet too early.
    write_text(file, "not a tally");
    EXPECT_TRUE(stays_quiet(document, *barrier));
    EXPECT_EQ(document.value(), Tally{{8}});
}

TEST(DocumentPoll, AFileDeletedAfterAWriteIsIgnored) {
    const fs::path dir = testkit::scratch_dir("keepsake_poll_deleted");
    const fs::path file = dir / "level.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    auto barrier = Watcher::create(file);
    ASSERT_TRUE(barrier);
    write_text(file, "tally\n2\n");
    // Waiting here ensures that the write was noticed while the file still existed, so the poll
    // below deals with a change whose file is gone.
    ASSERT_TRUE(wait_for_flag(*barrier));
    fs::remove(file);
    EXPECT_EQ(opened->poll(), PollOutcome::Nothing);
    EXPECT_EQ(opened->value(), Tally{{1}});

    write_text(file, "tally\n3\n"); // written anew: a creation
    EXPECT_EQ(poll_until_something(*opened), PollOutcome::Reloaded);
    EXPECT_EQ(opened->value(), Tally{{3}});
}

TEST(DocumentPoll, ANewDocumentHasNoWatcher) {
    // This document is built from a value and not opened from a path, so poll has no file to
    // follow.
    Document document(Tally{});
    EXPECT_EQ(document.poll(), PollOutcome::Nothing);
}
