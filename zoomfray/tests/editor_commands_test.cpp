// The level editor's keys, buttons and commands over scripted dialogs and a small fixture world.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>

#include <zoomfray/editor/editor.hpp>

#include "editor_fixture.hpp"

namespace {

using namespace editor_test;

// Replies are queued before the key press that asks for them, and each dialog shown is recorded in
// requests or messages. A cancelled file dialog is an answer and not a failure, so no error
// message may follow it.
TEST_F(EditorFixture, CtrlSOnANewDocumentAsksWhereToSaveAndACancelKeepsItDirty) {
    make_new();
    EXPECT_EQ(title(), "Untitled — Zoomfray — Level Editor");
    edit();
    EXPECT_EQ(title(), "*Untitled — Zoomfray — Level Editor");

    dialogs->files.push_back(cancelled);
    press(key("S"), ctrl);
    ASSERT_EQ(dialogs->requests.size(), 1u);
    const auto &request = dialogs->requests[0];
    EXPECT_EQ(request.mode, dialogs::FileMode::Save);
    EXPECT_EQ(request.filter_name, "World");
    EXPECT_EQ(request.extensions, std::vector<std::string>{"world"});
    // A document without a path has no directory of its own, so the dialog starts in the working
    // directory. Once it is saved, the dialog starts in the file's directory.
    EXPECT_EQ(request.start_directory, std::filesystem::current_path());
    EXPECT_TRUE(editor->document.dirty());
    EXPECT_TRUE(dialogs->messages.empty());

    // A chosen file is written and the document belongs to it, clean.
    const auto dir = testkit::scratch_dir("editor_save_as");
    dialogs->files.push_back(chosen(dir / "mine.world"));
    press(key("S"), ctrl);
    EXPECT_FALSE(editor->document.dirty());
    EXPECT_EQ(title(), "mine.world — Zoomfray — Level Editor");
    ASSERT_TRUE(std::filesystem::exists(dir / "mine.world"));
    // Loading the saved bytes again proves that the edit, one checkpoint, went into what was
    // written and not just into the world in memory.
    EXPECT_EQ(World::load(editor->document.saved())->markers.checkpoints.size(), 1u);

    // Ctrl+Shift+S asks again, starting beside the file.
    dialogs->files.push_back(cancelled);
    press(key("S"), ctrl_shift);
    // The record still holds the cancelled and the successful request, so this one is the third.
    ASSERT_EQ(dialogs->requests.size(), 3u);
    EXPECT_EQ(dialogs->requests[2].start_directory, dir);
}

TEST_F(EditorFixture, AFailedSaveShowsItsDialogAndTheDocumentStaysDirty) {
    const auto dir = testkit::scratch_dir("editor_failed_save");
    // A directory of that name lets the path be chosen but makes writing a file there fail.
    std::filesystem::create_directory(dir / "taken.world");

    // Save as onto a directory: the chosen path is named.
    make_new();
    edit();
    dialogs->files.push_back(chosen(dir / "taken.world"));
    dialogs->answers.push_back(closed);
    press(key("S"), ctrl);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].level, dialogs::Level::Error);
    EXPECT_EQ(dialogs->messages[0].title, "Saving file failed!");
    EXPECT_EQ(dialogs->messages[0].text,
              "The file \"" + (dir / "taken.world").string() + "\" could not be saved");
    // A failed save may neither clear the dirty mark nor hand the chosen path to the document.
    // Otherwise the next Ctrl+S would go to a file that was never written, and leaving would not
    // ask about the edit.
    EXPECT_TRUE(editor->document.dirty());
    EXPECT_FALSE(editor->document.path());

    // A plain save over a file that became a directory names the document's path.
    write_file(dir / "level.world", fixture_world().store());
    make(*WorldDocument::open(dir / "level.world"));
    edit();
    std::filesystem::remove(dir / "level.world");
    std::filesystem::create_directory(dir / "level.world");
    dialogs->answers.push_back(closed);
    press(key("S"), ctrl);
    // The count is one again because make starts with a fresh record of dialogs.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].title, "Saving file failed!");
    EXPECT_EQ(dialogs->messages[0].text,
              "The file \"" + (dir / "level.world").string() + "\" could not be saved");
    // The document already has a path, so a plain save does not ask for one, even when writing
    // fails.
    EXPECT_TRUE(dialogs->requests.empty());
    EXPECT_TRUE(editor->document.dirty());
    EXPECT_EQ(editor->document.path(), dir / "level.world");
}

TEST_F(EditorFixture, AFileThatDoesNotLoadShowsItsDialogAndKeepsTheOldDocument) {
    const auto dir = testkit::scratch_dir("editor_failed_open");
    auto truncated = fixture_world().store();
    // Half of a valid file starts correctly and then ends too early, so loading has to notice the
    // missing rest.
    truncated.resize(truncated.size() / 2);
    write_file(dir / "broken.world", truncated);
    write_file(dir / "good.world", fixture_world().store());

    make_new();
    // The three paths fail in different ways, by a file cut short, no file, and a directory, but
    // must end in the same dialog. The record is cleared on each round, so the last round's
    // message is still there after the loop.
    for (const auto &bad : {dir / "broken.world", dir / "missing.world", dir}) {
        SCOPED_TRACE(bad.string());
        dialogs->messages.clear();
        dialogs->files.push_back(chosen(bad));
        dialogs->answers.push_back(closed);
        press(key("O"), ctrl); // clean: no discard question
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].level, dialogs::Level::Error);
        EXPECT_EQ(dialogs->messages[0].title, "Loading file failed!");
        EXPECT_EQ(dialogs->messages[0].text, "The file \"" + bad.string() + "\" could not be loaded");
        // The file has to load completely before the document is replaced. After a failure the old
        // world and its missing path are unchanged.
        EXPECT_EQ(editor->document.value(), World{});
        EXPECT_FALSE(editor->document.path());
    }
    EXPECT_EQ(dialogs->requests.back().mode, dialogs::FileMode::Open);

    // A good file replaces the document and clears the selection.
    editor->points.selection = {{0, 0}};
    dialogs->files.push_back(chosen(dir / "good.world"));
    press(key("O"), ctrl);
    EXPECT_EQ(editor->document.value(), fixture_world());
    EXPECT_FALSE(editor->points.selection);
    EXPECT_EQ(title(), "good.world — Zoomfray — Level Editor");

    // Reload (Ctrl+Shift+O) of a file broken meanwhile names the document's path and keeps the world as
    // last saved: the discarded edit is gone.
    edit();
    // The file on disk is now unreadable while the document still holds the bytes it last loaded.
    // Discarding goes back to those bytes before the reload is tried, so the failed load cannot
    // bring the edit back.
    write_file(dir / "good.world", truncated);
    dialogs->answers.push_back(answer("Discard"));
    dialogs->answers.push_back(closed);
    press(key("O"), ctrl_shift);
    // The first message is left from the loop above. The two new ones are the question about the
    // changes and then the error.
    ASSERT_EQ(dialogs->messages.size(), 3u);
    EXPECT_EQ(dialogs->messages[1].title, "Reload world");
    EXPECT_EQ(dialogs->messages[2].title, "Loading file failed!");
    EXPECT_EQ(dialogs->messages[2].text,
              "The file \"" + (dir / "good.world").string() + "\" could not be loaded");
    EXPECT_EQ(editor->document.value(), fixture_world());
    EXPECT_FALSE(editor->document.dirty());
}

// confirm_discard returns true when the caller may go on. Choosing Save passes only if the file
// was really written. A closed dialog, or one that could not be shown, counts as a refusal, so
// unsaved work is not lost without an answer.
TEST_F(EditorFixture, TheUnsavedChangesQuestion) {
    const auto dir = testkit::scratch_dir("editor_discard");
    struct Case {
        std::string name;
        dialogs::Reply<std::string> reply;
        std::optional<dialogs::Reply<std::filesystem::path>> save_to; // the save-as answer after "Save"
        bool passes;
    };
    const std::vector<Case> cases = {
        {"Discard", answer("Discard"), std::nullopt, true},
        {"Cancel", answer("Cancel"), std::nullopt, false},
        {"closed", closed, std::nullopt, false},
        {"not shown", std::unexpected(no_display), std::nullopt, false},
        {"Save, saved", answer("Save"), chosen(dir / "saved.world"), true},
        {"Save, cancelled", answer("Save"), cancelled, false},
        {"Save, failed", answer("Save"), chosen(dir), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make_new();
        EXPECT_TRUE(editor->confirm_discard("Quit")); // clean: no question
        EXPECT_TRUE(dialogs->messages.empty());
        edit();
        dialogs->answers.push_back(c.reply);
        if (c.save_to) {
            dialogs->files.push_back(*c.save_to);
            // Saving onto the directory itself fails and shows an error dialog after the question,
            // which needs a second reply in the queue.
            if (c.save_to == chosen(dir)) {
                dialogs->answers.push_back(closed); // the save-failed dialog
            }
        }
        EXPECT_EQ(editor->confirm_discard("Quit"), c.passes);
        // Discarding drops the edit; saving keeps it; every refusal keeps it unsaved.
        EXPECT_EQ(editor->document.value().markers.checkpoints.size(), c.name == "Discard" ? 0u : 1u);
        // Passing and being clean go together: discarding returns to the saved state and saving
        // makes the present one the saved state. A refusal leaves the document dirty.
        EXPECT_EQ(editor->document.dirty(), !c.passes);
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_EQ(dialogs->messages[0].level, dialogs::Level::Warning);
        EXPECT_EQ(dialogs->messages[0].title, "Quit");
        EXPECT_EQ(dialogs->messages[0].text, "The current world has unsaved changes.");
        EXPECT_EQ(dialogs->messages[0].buttons, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
        // Empty queues show that each scripted reply was used, so no expected dialog was left out.
        EXPECT_TRUE(dialogs->answers.empty());
        EXPECT_TRUE(dialogs->files.empty());
    }
}

// Discarding when leaving does not just close the editor: it puts the document back to its last
// saved world and keeps its path. Without that, the editor would still be dirty when entered again
// or when the program quits.
TEST_F(EditorFixture, LeavingWithDiscardDropsTheChangesOfASavedWorld) {
    const auto dir = testkit::scratch_dir("editor_leave_discard");
    make(WorldDocument(fixture_world()));
    dialogs->files.push_back(chosen(dir / "saved.world"));
    press(key("S"), ctrl_shift);
    ASSERT_EQ(title(), "saved.world — Zoomfray — Level Editor");
    edit();
    ASSERT_EQ(title(), "*saved.world — Zoomfray — Level Editor");
    dialogs->answers.push_back(answer("Discard"));
    // press returns true when the key leaves the editor. That needs an empty selection and either
    // a clean document or a passed question.
    EXPECT_TRUE(press(escape())); // asked, discarded, left
    EXPECT_EQ(dialogs->messages.at(0).title, "Leave editor");
    EXPECT_EQ(editor->document.value(), fixture_world());
    EXPECT_EQ(title(), "saved.world — Zoomfray — Level Editor");
    EXPECT_EQ(editor->document.path(), dir / "saved.world");
    // Nothing is left to ask about: leaving again or quitting passes without a question.
    EXPECT_TRUE(press(escape()));
    EXPECT_TRUE(editor->confirm_discard("Quit"));
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

TEST_F(EditorFixture, NewWorldAsksFirstAndStartsAFreshUntitledWorld) {
    make(WorldDocument(fixture_world()));
    edit();
    dialogs->answers.push_back(answer("Cancel"));
    press(key("N"), ctrl);
    EXPECT_EQ(dialogs->messages.at(0).title, "New world");
    // Cancel keeps the fixture's two layers, so the question must be answered before the world is
    // replaced.
    EXPECT_EQ(editor->document.value().layers.size(), 2u);

    dialogs->answers.push_back(answer("Discard"));
    press(key("N"), ctrl);
    EXPECT_EQ(editor->document.value(), World{});
    EXPECT_FALSE(editor->document.dirty());
    EXPECT_EQ(editor->document.value().gravity_strength, 256.0f);
    EXPECT_EQ(editor->document.value().gravity_direction, (Vector{0.0f, 1.0f}));
    EXPECT_EQ(editor->document.value().layers.size(), 1u);
}

TEST_F(EditorFixture, LayerKeysAddAnEmptyLastLayerAsOneUndoStep) {
    make(WorldDocument(fixture_world()));
    // The fixture has layers 0 and 1. Moving to an existing layer changes the view alone and is
    // not an undo step; stepping past the last one appends a layer and is recorded.
    press(key("+"));
    EXPECT_EQ(editor->layer, 1u);
    EXPECT_FALSE(editor->document.dirty()); // layer 1 exists: nothing added
    // "=" with Shift is "+": layer 2 does not exist yet.
    press(key("="), shift);
    EXPECT_EQ(editor->layer, 2u);
    ASSERT_EQ(editor->document.value().layers.size(), 3u);
    EXPECT_TRUE(editor->document.value().layers[2].objects.empty());
    EXPECT_EQ(editor->document.history().current(), 1u);
    // "=" alone is nothing.
    press(key("="));
    EXPECT_EQ(editor->layer, 2u);

    // From layer 2 the three presses go to 1, 0 and 0. The last one must stop there, because the
    // layer number is unsigned and would wrap around.
    press(key("-"));
    press(key("-"));
    press(key("-"));
    EXPECT_EQ(editor->layer, 0u);
    // Undo takes the added layer away again and reaches the saved state, so the document is clean.
    // Redo brings the layer back.
    press(key("Z"), ctrl);
    EXPECT_EQ(editor->document.value().layers.size(), 2u);
    EXPECT_FALSE(editor->document.dirty());
    press(key("Z"), ctrl_shift);
    EXPECT_EQ(editor->document.value().layers.size(), 3u);
}

TEST_F(EditorFixture, GroundKindsCycleAndPrintAndAnEmptyLayerChangesNothing) {
    make(WorldDocument(fixture_world()));
    // With nothing selected the key works on the layer's last polygon, and the fixture has just
    // one there. The kinds go from Solid to Flip to Open and back to Solid.
    press(key("K"));
    press(key("K"));
    press(key("K"));
    EXPECT_EQ(notices.str(), "Ground kind: Flip\nGround kind: Open\nGround kind: Solid\n");
    // Three presses are three steps, even though the polygon ends with the kind it began with.
    EXPECT_EQ(editor->document.history().current(), 3u);

    // With a selection the selected polygon changes, not the last one.
    auto world = fixture_world();
    world.layers[0].objects.push_back({{{0, 0}, {1, 1}}, {GroundKind::Open}});
    make(WorldDocument(world));
    // The selection is a pair of polygon and point. Only the polygon number counts for this key,
    // so point 2 of polygon 0 changes polygon 0 while the last one stays Open.
    editor->points.selection = {{0, 2}};
    press(key("K"));
    EXPECT_EQ(editor->document.value().layers[0].objects[0].options.kind, GroundKind::Flip);
    EXPECT_EQ(editor->document.value().layers[0].objects[1].options.kind, GroundKind::Open);

    // An empty layer, and a layer that does not exist.
    notices.str("");
    world.layers[1].objects.clear();
    make(WorldDocument(world));
    editor->layer = 1;
    press(key("K"));
    // Layer 7 is beyond the world's layers, so the key has to check the number before looking up a
    // polygon. Nothing is printed or recorded.
    editor->layer = 7;
    press(key("K"));
    EXPECT_EQ(notices.str(), "");
    EXPECT_EQ(editor->document.value(), world);
    EXPECT_FALSE(editor->document.dirty());
}

TEST_F(EditorFixture, AbilityTogglesPrintEveryCharactersAbilities) {
    make_new(2);
    // The second character starts as 0xF7, without flip, so the printed blocks differ and show
    // that each character's own bits are changed. The arrow appears only on an ability that the
    // key altered.
    editor->characters[1].abilities = 0xFF ^ 0x08;
    press(key("J"));
    EXPECT_EQ(notices.str(),
              "Abilities:\n- jump: on => off\n- dash: on\n- flip: on\n- turn: on\n- salto: on\n"
              "Abilities:\n- jump: on => off\n- dash: on\n- flip: off\n- turn: on\n- salto: on\n");
    notices.str("");
    press(key("A"));
    // A inverts the bits and does not switch them all on: after J the first character has 0xFE,
    // which becomes 0x01. The second goes from 0xF6 to 0x09, so its flip comes on while its dash
    // goes off.
    EXPECT_EQ(editor->characters[0].abilities, 0x01);
    EXPECT_EQ(notices.str(),
              "Abilities:\n- jump: off => on\n- dash: on => off\n- flip: on => off\n- turn: on => off\n"
              "- salto: on => off\n"
              "Abilities:\n- jump: off => on\n- dash: on => off\n- flip: off => on\n- turn: on => off\n"
              "- salto: on => off\n");
    struct Case {
        std::string key;
        std::uint8_t mask;
    };
    // These keys are pressed without Ctrl, so S toggles an ability here and does not save. Each
    // toggles one bit and leaves the rest, taking the first character from 0x01 through 0x03, 0x0B
    // and 0x1B to 0x5B.
    for (const Case &c : {Case{"D", 0x02}, Case{"F", 0x08}, Case{"T", 0x10}, Case{"S", 0x40}}) {
        const std::uint8_t before = editor->characters[0].abilities;
        press(key(c.key));
        EXPECT_EQ(editor->characters[0].abilities, before ^ c.mask) << c.key;
    }
    // Abilities belong to the characters of the play test and not to the world, so changing them
    // neither dirties the document nor adds a step.
    EXPECT_FALSE(editor->document.dirty());

    notices.str("");
    make_new(0);
    press(key("J"));
    EXPECT_EQ(notices.str(), "");
}

TEST_F(EditorFixture, MarkersAtTheCursorOnTheCurrentLayer) {
    make(WorldDocument(fixture_world()));
    editor->cursor_world = {5, 5};
    press(key("Q"));
    press(key("E"));
    // A marker's layer ends at 255. The editor's layer of 300 is held at that limit and not
    // wrapped, which would have given 300 - 256 = 44.
    editor->layer = 300;
    press(key("C"));
    // This reference follows the document's live world, so the checks after X see the removal
    // without fetching the markers again.
    const auto &markers = editor->document.value().markers;
    EXPECT_EQ(markers.spawn, (zoomfray::world::markers::Marker{{5, 5}, 0}));
    EXPECT_EQ(markers.goal, (zoomfray::world::markers::Marker{{5, 5}, 0}));
    EXPECT_EQ(markers.checkpoints.back(), (zoomfray::world::markers::Marker{{5, 5}, 255}));
    EXPECT_EQ(editor->document.history().current(), 3u);

    // X removes the nearest checkpoint of this layer only; none on the layer: no change, no step.
    editor->layer = 0;
    // Another checkpoint on layer 0 is nearer to (25, 10) than the one at (10, 10), so it is
    // removed. Those on layers 1 and 255 are not considered.
    editor->cursor_world = {25, 10};
    press(key("X"));
    EXPECT_EQ(markers.checkpoints,
              (std::vector<zoomfray::world::markers::Marker>{{{10, 10}, 0}, {{10, 10}, 1}, {{5, 5}, 255}}));
    editor->layer = 2;
    press(key("X"));
    EXPECT_EQ(markers.checkpoints.size(), 3u);
    // Three markers and one removal make four steps; the X that found nothing on layer 2 added
    // none.
    EXPECT_EQ(editor->document.history().current(), 4u);
}

TEST_F(EditorFixture, DeleteEscapeAndTheRightButtonWorkOnTheSelection) {
    make(WorldDocument(fixture_world()));
    press(key("", Key::Delete)); // nothing selected
    EXPECT_EQ(editor->document.value().layers[0].objects.size(), 1u);

    editor->points.selection = {{0, 1}};
    // The selection names a point, but Delete removes the whole polygon. The selection is cleared
    // with it, as its numbers would no longer fit the layer.
    press(key("", Key::Delete));
    EXPECT_TRUE(editor->document.value().layers[0].objects.empty());
    EXPECT_FALSE(editor->points.selection);
    EXPECT_EQ(editor->document.history().current(), 1u);

    // Escape with a selection clears it and asks nothing.
    editor->points.selection = {{0, 0}};
    // Escape has two stages: it first drops the selection and stays in the editor, and only a
    // further press asks to leave.
    EXPECT_FALSE(press(escape()));
    EXPECT_FALSE(editor->points.selection);
    EXPECT_TRUE(dialogs->messages.empty());
    // Without one it asks to leave: dirty here, so the dialog decides.
    dialogs->answers.push_back(answer("Cancel"));
    EXPECT_FALSE(press(escape()));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].title, "Leave editor");
    dialogs->answers.push_back(answer("Discard"));
    EXPECT_TRUE(press(escape()));
    // During a play test Escape does not leave.
    editor->set_editing(false);
    EXPECT_FALSE(press(escape()));
    // The two messages are from the Cancel and the Discard above. The play test added no question
    // of its own.
    EXPECT_EQ(dialogs->messages.size(), 2u);

    // A clean document leaves at once.
    make_new();
    EXPECT_TRUE(press(escape()));
    EXPECT_TRUE(dialogs->messages.empty());

    // Ctrl+P toggles the play test; releases count for nothing.
    press(key("P"), ctrl);
    EXPECT_FALSE(editor->editing());
    // Had the release been taken for a press, it would have switched the play test off again and
    // editing would be on.
    press(KeyboardInput{.key = Key::KeyP, .pressed = false, .repeat = false, .text = "P"}, ctrl);
    EXPECT_FALSE(editor->editing());
}

TEST_F(EditorFixture, TheWheelZoomsAndAClickPicksWithinTheCamerasRadius) {
    make_new();
    // From 256 at the start (a grid of 16 world units), sixteen lines halve it.
    EXPECT_FLOAT_EQ(editor->zoom, 256.0f);
    // Each line multiplies the zoom by 2^(-1/16), so 16 lines halve 256 to 128. Scrolling 32 lines
    // the other way multiplies by 4 and gives 512.
    press(MouseWheel{0.0f, 16.0f});
    EXPECT_FLOAT_EQ(editor->zoom, 128.0f);
    press(MouseWheel{0.0f, -32.0f});
    EXPECT_FLOAT_EQ(editor->zoom, 512.0f);

    press(hostloop::event::CursorMoved{700.0, 300.0});
    // The cursor is kept relative to the middle of the 1280 by 720 window: 700 - 640 = 60 and 300
    // - 360 = -60.
    EXPECT_EQ(editor->cursor, (Vector{60.0f, -60.0f}));

    // The default layer's line starts at (-1024, 64); a new camera picks within 1.5 world units.
    editor->zoom = 1.0f;
    editor->cursor_world = {-1022.6f, 64.0f};
    press(MouseInput{MouseButton::Left, true});
    // The cursor is 1.4 units from the line's first point, within the radius of 1.5, so the click
    // selects that point and starts no new polygon.
    EXPECT_EQ(editor->points.selection, (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(editor->document.value().layers[0].objects.size(), 1u);
    press(MouseInput{MouseButton::Right, true});
    EXPECT_FALSE(editor->points.selection);
    // A click counts as a change, and the right button makes it an undo step.
    EXPECT_EQ(editor->document.history().current(), 1u);

    editor->cursor_world = {-1022.4f, 64.0f};
    // Here the distance is 1.6, just outside the radius, so the click draws instead. The new
    // polygon starts with two points, and its second one is selected.
    press(MouseInput{MouseButton::Left, true}, ctrl);
    ASSERT_EQ(editor->document.value().layers[0].objects.size(), 2u);
    EXPECT_EQ(editor->document.value().layers[0].objects[1].options.kind, GroundKind::Solid);
    EXPECT_EQ(editor->points.selection, (std::pair<std::size_t, std::size_t>{1, 1}));
    // Drawing stays pending until the right button ends it.
    EXPECT_EQ(editor->document.history().current(), 1u);
    press(MouseInput{MouseButton::Right, true});
    EXPECT_EQ(editor->document.history().current(), 2u);

    // Ctrl+Z while drawing takes points off; without a selection it steps the document back.
    editor->points.selection = {{1, 1}};
    editor->cursor_world = {0, 0};
    // While drawing, a click adds a point and Ctrl+Z takes the last one off again, from 3 points
    // back to 2, without touching the document's history.
    press(MouseInput{MouseButton::Left, true});
    EXPECT_EQ(editor->document.value().layers[0].objects[1].points.size(), 3u);
    press(key("Z"), ctrl);
    EXPECT_EQ(editor->document.value().layers[0].objects[1].points.size(), 2u);
    EXPECT_EQ(editor->points.selection, (std::pair<std::size_t, std::size_t>{1, 1}));
    press(escape()); // ends the drawing as its own step
    // Three steps are now recorded: the pick, the new polygon, and the drawing that Escape ended.
    // The undos go back through them in turn: the first still shows two points, the second removes
    // the polygon and the third reaches the clean start.
    press(key("Z"), ctrl);
    EXPECT_EQ(editor->document.value().layers[0].objects[1].points.size(), 2u);
    press(key("Z"), ctrl);
    EXPECT_EQ(editor->document.value().layers[0].objects.size(), 1u);
    press(key("Z"), ctrl);
    EXPECT_FALSE(editor->document.dirty());
    // A redo replaces the world: the selection goes.
    editor->points.selection = {{0, 0}};
    press(key("Z"), ctrl_shift);
    EXPECT_FALSE(editor->points.selection);
    EXPECT_EQ(editor->document.history().current(), 1u);
}

TEST_F(EditorFixture, ThePlayTestCombatKeepsTheSpecialAndRestartRebuildsIt) {
    auto world = fixture_world();
    world.markers.enemies.push_back({0, {{40, -20}, 0}});
    auto special = zoomfray::combat::special::for_character("zephrine");
    // combat_for makes an enemy from the world's marker and takes over the given special, so the
    // character's special survives when combat is built anew.
    const auto made = zoomfray::editor::combat_for(world, special);
    EXPECT_EQ(made.max_hits, 4u);
    EXPECT_EQ(made.enemies.size(), 1u);
    EXPECT_EQ(made.special, special);

    make(WorldDocument(world));
    EXPECT_EQ(editor->combat.enemies.size(), 1u);
    // Clearing the enemies and stunning the character stand for a play test in progress. Ctrl+R
    // must undo both: the enemy comes back from the world's marker and the stun returns to 0.
    editor->combat.enemies.clear();
    editor->characters[0].state.stun = 2.0f;
    press(key("R"), ctrl);
    EXPECT_EQ(editor->combat.enemies.size(), 1u);
    EXPECT_EQ(editor->characters[0].state.stun, 0.0f);
}

} // namespace
