/*
 * Tests of the document template with a small text format: a "tally" header line followed by one
 * number per line. They follow the editor's cycle of changing the value, calling set_pending and
 * then commit, and go on to undo, save, revert or reload. Results are checked on both sides, in
 * the document (value, dirty flag, history size, saved bytes) and in the files on disk. Tests that
 * need files use a scratch directory with a name of their own, so they do not see each other's
 * entries.
 */
#include "tally_format.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <keepsake/document.hpp>
#include <optional>
#include <random>
#include <string>
#include <testkit/file_limit.hpp>
#include <testkit/paths.hpp>

namespace fs = std::filesystem;
using Document = keepsake::Document<tally::Format>;
using tally::Tally;

namespace {

// The application name contains an em dash itself, so a full expected title holds two of them.
constexpr std::string_view editor_title = "Zoomfray \u2014 Level Editor";

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line of a test can already read the whole file. Binary mode keeps the bytes as given.
void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The limit of 1 << 30 bytes (1 GiB) is far above the test files. A failed read becomes a marker
// text, so the comparison in the test fails and shows the reason instead of dereferencing an empty
// result.
std::string read_text(const fs::path &path) {
    auto bytes = keepsake::read_file(path, std::uint64_t{1} << 30);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

// One edit as the editor makes it: change, mark, complete.
void edit(Document &document, int number) {
    document.value().numbers.push_back(number);
    document.set_pending();
    document.commit();
}

} // namespace

// A new document counts its initial value as saved, although no file exists: saved() already holds
// that value in stored form. Dirty then covers two cases, a pending change and a committed one
// that differs from the saved snapshot.
TEST(Document, NewIsCleanUntitledAndEditsMakeItDirty) {
    Document document(Tally{{1}});
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(document.saved(), tally::bytes_of("tally\n1\n"));
    EXPECT_FALSE(document.path());
    EXPECT_FALSE(document.watching());
    EXPECT_EQ(document.backups(), 1u);
    EXPECT_EQ(document.title(editor_title), "Untitled \u2014 Zoomfray \u2014 Level Editor");
    document.value().numbers.push_back(2);
    document.set_pending();
    EXPECT_TRUE(document.dirty()); // pending alone is dirty
    EXPECT_EQ(document.title(editor_title), "*Untitled \u2014 Zoomfray \u2014 Level Editor");
    document.commit();
    EXPECT_FALSE(document.pending());
    EXPECT_TRUE(document.dirty());
    // The initial value is the first snapshot, the commit adds the second.
    EXPECT_EQ(document.history().size(), 2u);
    document.commit(); // nothing pending: no snapshot
    EXPECT_EQ(document.history().size(), 2u);
}

TEST(Document, SaveWithoutPathWritesNothing) {
    Document document(Tally{});
    auto saved = document.save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), keepsake::SaveError::Kind::NoPath);
    EXPECT_EQ(keepsake::to_string(saved.error()), "document has no path");
    // The text depends on the kind of error alone; the io_error behind it does not appear.
    EXPECT_EQ(fmt::format("{}", keepsake::SaveError::write(std::make_error_code(std::errc::io_error))),
              "could not write file");
    EXPECT_TRUE(document.reload()); // no path: success, nothing changes
    EXPECT_EQ(document.value(), Tally{});
}

// Undo first turns the pending 2 into a snapshot, making the history {}, {1}, {1, 2}. Two steps
// back reach {}, a third returns false, and two steps forward restore {1, 2}. Without that first
// commit the 2 would be lost to redo.
TEST(Document, UndoCommitsFirstAndRedoWalksForward) {
    Document document(Tally{});
    edit(document, 1);
    document.value().numbers.push_back(2);
    document.set_pending(); // not yet complete
    EXPECT_TRUE(document.undo());
    EXPECT_EQ(document.value(), Tally{{1}});
    EXPECT_TRUE(document.undo());
    EXPECT_EQ(document.value(), Tally{});
    EXPECT_FALSE(document.dirty()); // back at the saved snapshot
    EXPECT_FALSE(document.undo());
    EXPECT_TRUE(document.redo());
    EXPECT_TRUE(document.redo());
    // The extra parentheses are for the macro: the preprocessor does not group by braces and would
    // split the argument at the comma.
    EXPECT_EQ(document.value(), (Tally{{1, 2}}));
    EXPECT_FALSE(document.redo());
    EXPECT_TRUE(document.dirty());
}

// Follows one file through two saves. An outdated file opens clean even though its bytes differ
// from what a save would write, because dirty compares against the loaded value as stored in the
// current format.
TEST(Document, OpenSaveAndBackupsKeepThePreviousVersion) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_save");
    const fs::path file = dir / "level.world";
    write_text(file, "tally-v0\n5\n"); // an older version of the format
    auto opened = Document::open(file);
    ASSERT_TRUE(opened) << to_string(opened.error());
    Document &document = *opened;
    EXPECT_FALSE(document.dirty());
    EXPECT_TRUE(document.watching());
    EXPECT_EQ(document.saved(), tally::bytes_of("tally\n5\n")); // stored again, not the file's bytes
    EXPECT_EQ(document.title(editor_title), "level.world \u2014 Zoomfray \u2014 Level Editor");
    EXPECT_EQ(document.dialog_directory(), dir);

    // Saving without edits still writes the current version and keeps the old bytes in backup 1.
    ASSERT_TRUE(document.save());
    EXPECT_EQ(read_text(file), "tally\n5\n");
    EXPECT_EQ(read_text(dir / "level.world1"), "tally-v0\n5\n");
    // The exact listing also shows that saving left no temporary file behind.
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"level.world", "level.world1"}));

    edit(document, 6);
    EXPECT_TRUE(document.dirty());
    ASSERT_TRUE(document.save());
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(read_text(file), "tally\n5\n6\n");
    // The backup holds what the file contained just before this save, so the tally-v0 bytes from
    // the first round are gone.
    EXPECT_EQ(read_text(dir / "level.world1"), "tally\n5\n");
    EXPECT_FALSE(fs::exists(dir / "level.world2")); // one backup is kept

    // Undo to the snapshot before the save is dirty; redo back is clean.
    EXPECT_TRUE(document.undo());
    EXPECT_TRUE(document.dirty());
    EXPECT_TRUE(document.redo());
    EXPECT_FALSE(document.dirty());
}

// Revert is tried with and without a path. The untitled document has one committed edit (2) and
// one pending (3), and both must go; the value it was constructed with serves as its saved value.
TEST(Document, RevertGoesBackToTheLastSavedValueWithoutTouchingTheFile) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_revert");
    Document untitled(Tally{{1}});
    edit(untitled, 2);
    untitled.value().numbers.push_back(3);
    untitled.set_pending();
    ASSERT_TRUE(untitled.revert());
    EXPECT_EQ(untitled.value(), Tally{{1}});
    EXPECT_FALSE(untitled.dirty());
    EXPECT_FALSE(untitled.undo()); // the dropped edits are not in the history either
    EXPECT_TRUE(testkit::entry_names(dir).empty());

    const fs::path file = dir / "level.world";
    write_text(file, "tally\n5\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    edit(*opened, 6);
    ASSERT_TRUE(opened->save());
    edit(*opened, 7);
    write_text(file, "tally\n8\n"); // changed outside: the document's own saved value counts
    ASSERT_TRUE(opened->revert());
    EXPECT_EQ(opened->value(), (Tally{{5, 6}}));
    EXPECT_FALSE(opened->dirty());
    EXPECT_EQ(opened->path(), file);
    // The outside contents are still there. Revert took nothing from the file and wrote nothing to
    // it, so a clean document may differ from its file.
    EXPECT_EQ(read_text(file), "tally\n8\n");
}

// The commit has to come before the value is stored, or the file would lack the 9 and the document
// would still be dirty after saving. The history then holds the empty value and {9}, and saving
// keeps it, so undo still works.
TEST(Document, SaveCommitsAPendingChange) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_pending");
    Document document(Tally{});
    document.value().numbers.push_back(9);
    document.set_pending();
    ASSERT_TRUE(document.save_as(dir / "a.world"));
    EXPECT_FALSE(document.pending());
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(document.history().size(), 2u);
    EXPECT_EQ(document.path(), dir / "a.world");
    EXPECT_TRUE(document.watching());
    EXPECT_EQ(document.title(editor_title), "a.world \u2014 Zoomfray \u2014 Level Editor");
    EXPECT_TRUE(document.undo());
    EXPECT_EQ(document.value(), Tally{});
}

TEST(Document, FailedSavesLeaveTheOldFileAndTheDocument) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_fail");
    const fs::path file = dir / "level.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    Document &document = *opened;
    edit(document, 2);

    // The old text (8 bytes) still fits the backup; the new one (10 bytes) cannot be written whole.
    std::optional<testkit::FileSizeLimit> limit(std::in_place, 9);
    auto blocked = document.save();
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind(), keepsake::SaveError::Kind::Write);
    EXPECT_EQ(blocked.error().system(), std::errc::file_too_large);
    EXPECT_EQ(read_text(file), "tally\n1\n");
    EXPECT_EQ(read_text(dir / "level.world1"), "tally\n1\n"); // the backup made before stays
    EXPECT_TRUE(document.dirty());
    // The saved bytes move on only after a successful write; otherwise the document would look
    // clean while the file lacks the edit.
    EXPECT_EQ(document.saved(), tally::bytes_of("tally\n1\n"));

    // save_as under a regular file: the old path and watcher stay.
    auto under_file = document.save_as(file / "other.world");
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error().system(), std::errc::not_a_directory);
    EXPECT_EQ(document.path(), file);
    EXPECT_TRUE(document.watching());
    EXPECT_TRUE(document.dirty());

    limit.reset();
    // The same edit saves once the limit is gone: the failed attempts left the document usable.
    ASSERT_TRUE(document.save());
    EXPECT_EQ(read_text(file), "tally\n1\n2\n");
}

// Two kinds of failure are told apart: Read carries the system's error, Load carries the format's
// own message. Reload must meet both a bad and a good file, because only the good one may replace
// the value.
TEST(Document, OpenAndReloadFailuresAreReturnedAndLeaveTheDocument) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_open");
    auto missing = Document::open(dir / "missing.world");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), Document::Error::Kind::Read);
    EXPECT_EQ(missing.error().system(), std::errc::no_such_file_or_directory);
    // Nothing but a regular file within the format's limit opens, and a FIFO is not waited on.
    write_text(dir / "huge.world", "tally\n" + std::string(tally::Format::max_bytes, '\n'));
    auto huge = Document::open(dir / "huge.world");
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().system(), std::errc::file_too_large);
    // This device never reaches an end of file, so it has to be refused by its type and not by
    // reading it.
    auto device = Document::open("/dev/zero");
    ASSERT_FALSE(device);
    EXPECT_EQ(fmt::format("{}", device.error()), "could not read file: not a regular file");

    write_text(dir / "bad.world", "tally\nseven\n");
    auto bad = Document::open(dir / "bad.world");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind(), Document::Error::Kind::Load);
    EXPECT_EQ(bad.error().load_error().message, "line 2: not a number");
    EXPECT_EQ(fmt::format("{}", bad.error()), "line 2: not a number");

    const fs::path file = dir / "a.world";
    write_text(file, "tally\n1\n");
    auto opened = Document::open(file);
    ASSERT_TRUE(opened);
    edit(*opened, 2);
    write_text(file, "garbage");
    // A file that does not parse must not cost the user the unsaved edit: the value stays {1, 2}
    // and stays dirty.
    auto reloaded = opened->reload();
    ASSERT_FALSE(reloaded);
    EXPECT_EQ(reloaded.error().kind(), Document::Error::Kind::Load);
    EXPECT_EQ(opened->value(), (Tally{{1, 2}}));
    EXPECT_TRUE(opened->dirty());

    write_text(file, "tally-v0\n3\n");
    ASSERT_TRUE(opened->reload());
    EXPECT_EQ(opened->value(), Tally{{3}});
    EXPECT_EQ(opened->saved(), tally::bytes_of("tally\n3\n"));
    EXPECT_FALSE(opened->dirty());
    // A successful reload starts the history afresh with the loaded value as its one snapshot, so
    // undo cannot return to {1, 2}.
    EXPECT_EQ(opened->history().size(), 1u);
    EXPECT_FALSE(opened->undo());
}

TEST(Document, TitleAndDialogDirectoryWithoutAParent) {
    Document document(Tally{});
    EXPECT_EQ(document.dialog_directory(), fs::current_path());
    EXPECT_EQ(keepsake::dialog_directory(fs::path("level.world")), fs::current_path()); // no parent
    EXPECT_EQ(keepsake::dialog_directory(fs::path("maps/level.world")), fs::path("maps"));
    // The trailing slash leaves the last path component empty, so the title falls back to
    // Untitled.
    EXPECT_EQ(keepsake::title_text(false, fs::path("maps/"), "App"), "Untitled \u2014 App"); // no file name
    const fs::path dir = testkit::scratch_dir("keepsake_document_title");
    ASSERT_TRUE(document.save_as(dir / "caf\xc3\xa9\xff.world"));
    // Invalid bytes of the file name become U+FFFD; valid UTF-8 stays.
    EXPECT_EQ(document.title("App"), "caf\xc3\xa9\xef\xbf\xbd.world \u2014 App");
    // The bytes e0 80 80 are an overlong form and ed a0 80 a surrogate, both invalid in UTF-8, so
    // each of the six bytes gets its own U+FFFD (ef bf bd). The four-byte sequence f0 9f 98 80 is
    // valid and stays. The literals break before b because a hex escape would take it in as
    // another digit.
    EXPECT_EQ(keepsake::lossy_text("a\xe0\x80\x80"
                                   "b\xed\xa0\x80\xf0\x9f\x98\x80"),
              "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
              "b\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80");
}

TEST(Document, RandomAndTruncatedFilesFailWithTheFormatsError) {
    const fs::path dir = testkit::scratch_dir("keepsake_document_fuzz");
    const fs::path file = dir / "fuzz.world";
    const std::string good = "tally\n12\n-4\n7\n";
    // A fixed seed gives the same inputs on every run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        // The good text has 14 bytes, so rounds 0 to 13 cut it to 0 to 13 bytes; later rounds use
        // 0 to 63 random bytes.
        if (round < static_cast<int>(good.size())) {
            bytes = good.substr(0, static_cast<std::size_t>(round)); // every truncation
        } else {
            bytes.resize(random() % 64);
            for (char &byte : bytes) {
                byte = static_cast<char>(random() % 256);
            }
            // Even rounds get a valid header, so that the random bytes reach the number parsing
            // and do not all fail on the first line.
            if (round % 2 == 0) {
                bytes = "tally\n" + bytes;
            }
        }
        write_text(file, bytes);
        auto opened = Document::open(file);
        // The format's own loader decides what to expect. Some inputs do parse, such as the text
        // cut right after a complete line, so the test asks for agreement with the loader and not
        // for failure.
        const auto expected = tally::Format::load(tally::bytes_of(bytes));
        if (expected) {
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->value(), *expected);
        } else {
            ASSERT_FALSE(opened) << "round " << round;
            EXPECT_EQ(opened.error().kind(), Document::Error::Kind::Load);
            EXPECT_EQ(opened.error().load_error(), expected.error());
        }
    }
}
