/*
 * Sets up the editor's state and guards unsaved changes. Combat is derived from the current world
 * and the stored special, at construction and again on a reset. Commands that would replace or
 * leave the world first call confirm_discard() and go on only when it returns true.
 */
#include <zoomfray/editor/editor.hpp>

#include <utility>

#include <zoomfray/course/course.hpp>

namespace zoomfray::editor {

combat::Combat combat_for(const world::World &world, const combat::special::Special &special) {
    combat::Combat made = combat::Combat::for_world(world, 4, course::Course::of(world).fall_limit);
    made.special = special;
    return made;
}

// Members initialise in declaration order, so `document` must be declared before `combat`, which
// reads it, and `combat` before `special_`, which moves from the argument that `combat` copies.
Editor::Editor(std::vector<character::Character> fighters, combat::special::Special special,
               world::WorldDocument opened, std::unique_ptr<dialogs::Dialogs> dialogs, std::ostream &notices)
    : document(std::move(opened)), characters(std::move(fighters)),
      combat(combat_for(document.value(), special)), special_(std::move(special)),
      dialogs_(std::move(dialogs)), notices_(notices) {}

void Editor::reset_characters() {
    for (character::Character &character : characters) {
        character.reset_motion();
    }
    combat = combat_for(document.value(), special_);
}

std::string Editor::title(std::string_view application) const {
    return document.title(application);
}

bool Editor::confirm_discard(std::string_view title) {
    if (!document.dirty()) {
        return true;
    }
    const auto answer = dialogs_->message({.level = dialogs::Level::Warning,
                                           .title = std::string(title),
                                           .text = "The current world has unsaved changes.",
                                           .buttons = {"Save", "Discard", "Cancel"}});
    if (!answer || !*answer) {
        return false; // not shown, or closed without an answer
    }
    if (**answer == "Discard") {
        // The changes are gone: leaving and coming back, or quitting later, finds the world as saved.
        if (document.revert()) {
            replaced();
        }
        return true;
    }
    if (**answer == "Save") {
        save_world(false);
        // save_world() reports no result, so a document still dirty, after a cancelled file dialog
        // for instance, counts as a refusal.
        return !document.dirty();
    }
    return false;
}

} // namespace zoomfray::editor
