// The editor's commands: files through the dialogs, layers, markers, ground kinds, undo and redo.
#include <zoomfray/editor/editor.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace zoomfray::editor {

namespace {

using world::ground::GroundKind;

// Cycles Solid, Flip, Open and back to Solid. Open leaves the switch to share the final return,
// which also catches a value outside the three.
GroundKind next_kind(GroundKind kind) {
    switch (kind) {
    case GroundKind::Solid:
        return GroundKind::Flip;
    case GroundKind::Flip:
        return GroundKind::Open;
    case GroundKind::Open:
        break;
    }
    return GroundKind::Solid;
}

} // namespace

// Points into the document's own layers, or is null when the index lies past the last one. That
// can happen because replaced() leaves `layer` alone when a world with fewer layers comes in, so
// callers must test the result. Don't keep the pointer across a change of the layer list.
world::GroundLayer *Editor::current_layer() {
    auto &layers = document.value().layers;
    return layer < layers.size() ? &layers[layer] : nullptr;
}

// Runs after each swap of the world (open, new, reload, revert, undo, redo): a selection holds
// indices into the former objects, which may now name another object or none.
void Editor::replaced() {
    points.selection.reset();
}

void Editor::show_file_failure(std::string_view title, std::string_view verb,
                               const std::filesystem::path &path) {
    // Shown or not, the failure changes nothing more: the notice of an unshown dialog carries the text.
    (void)dialogs_->message({.level = dialogs::Level::Error,
                             .title = std::string(title),
                             .text = fmt::format("The file \"{}\" could not be {}", path.string(), verb),
                             .buttons = {"OK"}});
}

std::optional<std::filesystem::path> Editor::world_dialog(dialogs::FileMode mode) {
    auto chosen = dialogs_->file({.mode = mode,
                                  .filter_name = "World",
                                  .extensions = {"world"},
                                  .start_directory = document.dialog_directory()});
    // Two outcomes become one here: a dialog that could not be shown and one closed without a
    // choice both give an empty path, so callers just stop.
    if (!chosen) {
        return std::nullopt;
    }
    return *chosen;
}

void Editor::open_world() {
    if (!confirm_discard("Open world")) {
        return;
    }
    const auto path = world_dialog(dialogs::FileMode::Open);
    if (!path) {
        return;
    }
    // The file is read into a separate value first, so a failed load returns before the current
    // document or the selection is touched.
    auto opened = world::WorldDocument::open(*path);
    if (!opened) {
        show_file_failure("Loading file failed!", "loaded", *path);
        return;
    }
    document = std::move(*opened);
    replaced();
}

void Editor::new_world() {
    if (!confirm_discard("New world")) {
        return;
    }
    document = world::WorldDocument(world::World{});
    replaced();
}

void Editor::reload_world() {
    if (!confirm_discard("Reload world")) {
        return;
    }
    if (!document.path()) {
        return; // nothing to reload from
    }
    if (!document.reload()) {
        show_file_failure("Loading file failed!", "loaded", *document.path());
        return;
    }
    replaced();
}

void Editor::save_world(bool as) {
    if (as) {
        save_as_dialog();
        return;
    }
    const auto saved = document.save();
    if (saved) {
        return;
    }
    // A document that has no file yet is not an error for the user: a plain save then turns into
    // "save as". Other failures are reported with the document's path. Nothing is returned, so a
    // caller such as confirm_discard() looks at document.dirty() to learn the outcome.
    if (saved.error().kind() == keepsake::SaveError::Kind::NoPath) {
        save_as_dialog();
    } else if (document.path()) {
        show_file_failure("Saving file failed!", "saved", *document.path());
    }
}

void Editor::save_as_dialog() {
    const auto path = world_dialog(dialogs::FileMode::Save);
    if (!path) {
        return;
    }
    if (!document.save_as(*path)) {
        show_file_failure("Saving file failed!", "saved", *path);
    }
}

void Editor::next_layer() {
    points.selection.reset();
    // Edits still pending on the old layer are committed before the index moves on.
    document.commit();
    ++layer;
    auto &layers = document.value().layers;
    // Stepping past the end appends an empty layer as an edit of its own: with two layers and
    // `layer` at 1, the index becomes 2 and a third layer is added.
    if (layer >= layers.size()) {
        document.set_pending();
        layers.emplace_back();
        document.commit();
    }
}

void Editor::previous_layer() {
    points.selection.reset();
    document.commit();
    if (layer > 0) {
        --layer;
    }
}

// The reference must point into the document, as with the goal and spawn passed by plain_key();
// only then do set_pending() and commit() enclose the change.
void Editor::set_marker(std::optional<world::markers::Marker> &marker) {
    document.set_pending();
    // Markers keep their layer in one byte, so higher indices are held at 255. A bare cast would
    // wrap layer 300 to 44.
    marker =
        world::markers::Marker{cursor_world, static_cast<std::uint8_t>(std::min<std::size_t>(layer, 255))};
    document.commit();
}

void Editor::place_marker() {
    document.set_pending();
    document.value().markers.checkpoints.push_back(
        {cursor_world, static_cast<std::uint8_t>(std::min<std::size_t>(layer, 255))});
    document.commit();
}

void Editor::remove_checkpoint() {
    // Clamped just as in place_marker(), so a checkpoint placed on layer 300 and stored as 255 is
    // found again from there.
    const auto on_layer = static_cast<std::uint8_t>(std::min<std::size_t>(layer, 255));
    auto &checkpoints = document.value().markers.checkpoints;
    auto nearest = checkpoints.end();
    float best = std::numeric_limits<float>::infinity();
    for (auto it = checkpoints.begin(); it != checkpoints.end(); ++it) {
        const float d = std::hypot(it->position.x - cursor_world.x, it->position.y - cursor_world.y);
        // The first checkpoint on the layer is taken at whatever distance, later ones only when
        // strictly nearer. Distances 3, 1, 1 pick the second; there is no limit on how far away it
        // may be.
        if (it->layer == on_layer && (nearest == checkpoints.end() || d < best)) {
            nearest = it;
            best = d;
        }
    }
    // Leaves before set_pending(), so a key press that finds nothing makes no edit.
    if (nearest == checkpoints.end()) {
        return;
    }
    document.set_pending();
    checkpoints.erase(nearest);
    document.commit();
}

void Editor::cycle_ground_kind() {
    world::GroundLayer *ground = current_layer();
    if (!ground || ground->objects.empty()) {
        return;
    }
    // Without a selection the last object in the list is changed; the emptiness check above keeps
    // this subtraction from wrapping.
    std::size_t index = ground->objects.size() - 1;
    if (points.selection) {
        index = points.selection->first;
        // A selected index past the end changes nothing, rather than falling back to the last
        // object.
        if (index >= ground->objects.size()) {
            return;
        }
    }
    document.set_pending();
    auto &kind = ground->objects[index].options.kind;
    kind = next_kind(kind);
    fmt::print(notices_, "Ground kind: {}\n", kind);
    notices_.flush();
    document.commit();
}

void Editor::try_undo() {
    if (!points.selection) {
        if (document.undo()) {
            replaced();
        }
        return;
    }
    // While points are selected, undo goes to the selection's own steps instead of the document's.
    // There is no commit here: the change stays pending until a later command commits it, as
    // Escape does when it drops the selection.
    document.set_pending();
    if (auto *ground = current_layer()) {
        points.try_undo(*ground);
    }
}

void Editor::redo() {
    if (document.redo()) {
        replaced();
    }
}

} // namespace zoomfray::editor
