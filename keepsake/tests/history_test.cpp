/*
 * Drives History through sequences of checkpoint, undo, redo, mark_saved and reset, and checks the
 * snapshots it hands back along with the current and saved indices. Both indices count from the
 * oldest snapshot kept, so they shift when the limit drops one. The saved index is optional and
 * becomes empty once its snapshot is gone.
 */
#include <gtest/gtest.h>
#include <keepsake/history.hpp>
#include <string>

using keepsake::history::History;

namespace {

bool clean(const History<std::string> &history) {
    // The optional is tested before it is dereferenced; a history that lost its saved snapshot
    // counts as not clean.
    return history.saved() && *history.saved() == history.current();
}

} // namespace

TEST(History, NewHoldsOneSavedSnapshotWithNothingToUndoOrRedo) {
    History<std::string> history("a", 0);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.current(), 0u);
    EXPECT_EQ(history.saved(), 0u);
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(history.current(), 0u);
}

TEST(History, UndoAndRedoWalkTheSnapshotsAndTheSavedMarkTellsCleanness) {
    History<std::string> history("a", 0);
    history.checkpoint("b");
    history.checkpoint("c");
    EXPECT_FALSE(clean(history));
    EXPECT_EQ(history.undo(), "b");
    EXPECT_EQ(history.undo(), "a");
    EXPECT_TRUE(clean(history)); // back at the saved snapshot
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), "b");
    EXPECT_FALSE(clean(history));
    EXPECT_EQ(history.redo(), "c");
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(history.current(), 2u);
}

TEST(History, CheckpointAfterUndoDropsRedoEntriesAndAnUnreachableSavedMark) {
    History<std::string> history("a", 0);
    history.checkpoint("b");
    history.mark_saved(); // the file holds "b"
    EXPECT_EQ(history.undo(), "a");
    // The queue is a, b with index 0 current. The checkpoint cuts b, which had saved index 1, and
    // appends x, so the size stays 2.
    history.checkpoint("x");
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(history.saved(), std::nullopt);
    // Undoing back to the same content does not make it clean: the saved snapshot is gone.
    EXPECT_EQ(history.undo(), "a");
    EXPECT_FALSE(clean(history));

    // A saved mark at or below the current snapshot survives a checkpoint.
    History<std::string> kept("a", 0);
    kept.checkpoint("b");
    kept.undo();
    kept.checkpoint("c");
    EXPECT_EQ(kept.saved(), 0u);
}

TEST(History, LimitDropsTheOldestSnapshotAndItsSavedMark) {
    History<std::string> history("a", 3);
    history.checkpoint("b");
    history.checkpoint("c");
    EXPECT_EQ(history.saved(), 0u);
    // A fourth snapshot exceeds the limit of 3: a leaves, b, c and d become 0, 1 and 2, and saved
    // index 0 loses its snapshot.
    history.checkpoint("d");
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(history.current(), 2u);
    EXPECT_EQ(history.saved(), std::nullopt);
    EXPECT_EQ(history.at(0), "b");
    EXPECT_EQ(history.undo(), "c");
    EXPECT_EQ(history.undo(), "b");
    EXPECT_EQ(history.undo(), std::nullopt);

    // A saved mark above the dropped snapshot moves down with it.
    History<std::string> moved("a", 2);
    moved.checkpoint("b");
    moved.mark_saved();
    // Saved b is at index 1; dropping a for the limit of 2 puts b at 0 and c at 1.
    moved.checkpoint("c");
    EXPECT_EQ(moved.saved(), 0u);
    EXPECT_EQ(moved.at(moved.current()), "c");
}

TEST(History, ResetKeepsOnlyTheValueAsSaved) {
    History<std::string> history("a", 0);
    history.checkpoint("b");
    history.checkpoint("c");
    history.undo();
    // At this point a can be undone to and c redone to, so reset has entries to discard on both
    // sides.
    history.reset("z");
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.current(), 0u);
    EXPECT_EQ(history.saved(), 0u);
    EXPECT_EQ(history.at(0), "z");
    EXPECT_EQ(history.redo(), std::nullopt);
}

TEST(HistoryDeathTest, LookupOutsideTheQueueEndsTheProgram) {
    History<std::string> history("a", 0);
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((void)history.at(1), "out of bounds access \\(keepsake/history\\)");
}
