// The editor's fixed step: outside changes of the file, the camera, the play toggle, the restart, the
// layer actions, the play test and the dragged point.
#include <zoomfray/editor/editor.hpp>

#include <algorithm>
#include <cstdint>

#include <zoomfray/course/course.hpp>
#include <zoomfray/run/play_step.hpp>

namespace zoomfray::editor {

namespace {

using input::Action;

constexpr float editing_anchor = 0.5f;
constexpr float play_anchor = 0.25f;
constexpr float editing_perspective = 0.0f;
constexpr float play_perspective = 0.5f;

bool pressed(const input::Input &input, Action action) {
    return input[action].pressed;
}

} // namespace

// Gravity is taken where the first character stands, or at the origin when there are no
// characters.
quadrel::vector::Vector Editor::play_gravity() const {
    const quadrel::vector::Vector at = characters.empty()
                                           ? quadrel::vector::Vector{0.0f, 0.0f}
                                           : characters.front().state.movement.transform.position;
    return document.value().gravity_at(at);
}

void Editor::update(const input::Input &input, float dt, float view_min) {
    clock_ += dt;
    // Comes first, since a reload may replace the world that the rest of the step reads.
    answer_outside_change();

    const quadrel::vector::Vector gravity = play_gravity();
    const auto framed = camera::framing(characters);
    camera.anchor = editing_ ? editing_anchor : play_anchor;
    camera.follow(framed, gravity, layer, editing_ ? editing_perspective : play_perspective, dt);

    if (pressed(input, Action::Pause)) {
        editing_ = !editing_;
        if (!editing_) {
            // The world may have been edited since combat was last built, so entering play builds
            // it anew.
            combat = combat_for(document.value(), special_);
        }
    }
    if (pressed(input, Action::Restart)) {
        reset_characters();
    }
    if (pressed(input, Action::LayerBack)) {
        if (editing_) {
            next_layer();
        } else {
            switch_characters(true);
        }
    }
    if (pressed(input, Action::LayerFront)) {
        if (editing_) {
            previous_layer();
        } else {
            switch_characters(false);
        }
    }
    if (!editing_) {
        play_step(input, dt);
    }

    // The pointer through the inverse of the camera's view.
    if (view_min > 0.0f) {
        // The cursor is measured from the view's centre, so scaling by view_min and taking off the
        // translation leaves only the rotor to undo. The rotor turns and scales like the complex
        // number s + b·i; its inverse is the conjugate divided by the squared length. With s = 2
        // and b = 0, (1, 0.5) becomes (0.5, 0.25).
        const quadrel::vector::Vector v = cursor * (1.0f / view_min) - camera.translation;
        const float a = camera.rotor.s;
        const float b = camera.rotor.b;
        const float length2 = a * a + b * b;
        // A zero rotor has no inverse; the last cursor_world then stays in use.
        if (length2 > 0.0f) {
            cursor_world = {(a * v.x + b * v.y) / length2, (a * v.y - b * v.x) / length2};
        }
    }

    // Runs after cursor_world is renewed, so a dragged point follows this step's pointer and
    // camera. The layer is looked up afresh because the actions above may have changed it.
    if (world::GroundLayer *ground = current_layer(); ground && points.selection) {
        points.update(*ground, cursor_world, zoom);
    }
}

void Editor::answer_outside_change() {
    // Only an outside change that meets unsaved edits needs an answer; other poll results pass
    // without a dialog.
    if (document.poll() != keepsake::PollOutcome::Conflict) {
        return;
    }
    const auto answer =
        dialogs_->message({.level = dialogs::Level::Warning,
                           .title = "File changed on disk",
                           .text = "The world file changed on disk and there are unsaved changes.",
                           .buttons = {"Reload", "Overwrite"}});
    if (!answer) {
        return; // nobody was asked: the outside change stays on disk and the edits stay unsaved
    }
    if (*answer && **answer == "Reload") {
        if (document.reload()) {
            replaced();
        }
        return;
    }
    if (!document.save() && document.path()) {
        show_file_failure("Saving file failed!", "saved", *document.path());
    }
}

void Editor::switch_characters(bool back) {
    std::optional<std::size_t> switched;
    for (character::Character &character : characters) {
        const std::uint8_t on = character.state.layer;
        // Characters already at the end of the one-byte layer range are passed over, so the target
        // below stays within 0 to 255. From layer 3, back tries 4 and front tries 2.
        if (back ? on == 255 : on == 0) {
            continue;
        }
        const std::size_t target = back ? std::size_t{on} + 1 : std::size_t{on} - 1;
        if (character.try_switch_layer(document.value(), target)) {
            // Read after the switch. When several characters move, the last one in the list
            // decides which layer the editor shows.
            switched = character.state.layer;
        }
    }
    // If nobody could switch, the selection, the pending edits and the editor's layer stay as they
    // are.
    if (!switched) {
        return;
    }
    points.selection.reset();
    document.commit();
    layer = *switched;
}

void Editor::play_step(const input::Input &input, float dt) {
    const world::World &world = document.value();
    run::play_step(world, characters, combat, input, dt);
    // The events are read after the step has run; the respawn below happens only when they show
    // the player down.
    if (characters.empty() || !run::player_down(combat.events)) {
        return;
    }
    const course::Course course = course::Course::of(world);
    // Every character returns to the course's spawn, not just the one that went down. Their
    // grounds are cleared because contacts from the old position do not hold at the new one.
    for (character::Character &character : characters) {
        character.reset_motion();
        character.state.layer = course.spawn.layer;
        character.state.movement.transform.position = course.spawn.position;
        character.clear_grounds();
    }
    combat.respawn();
    // Snaps instead of following, so the camera does not travel across the course from where the
    // player went down.
    camera.snap(camera::framing(characters), play_gravity(), layer, play_perspective);
}

} // namespace zoomfray::editor
