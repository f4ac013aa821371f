#pragma once
// What the shell asks of the level editor it hands its screens to, and how it makes one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <hostloop/event.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/special.hpp>
#include <zoomfray/input/action.hpp>
#include <zoomfray/input/modifiers.hpp>
#include <zoomfray/world/world_format.hpp>

namespace pictor {
class Canvas;
} // namespace pictor

namespace zoomfray::editor {

class EditorService {
public:
    virtual ~EditorService() = default;

    // One window event; true when the editor asks to be left.
    virtual bool input(const hostloop::WindowEvent &event, game::Modifiers modifiers,
                       quadrel::vector::Vector view) = 0;
    // One step of the editor or of its play test.
    virtual void update(const input::Input &input, float dt, float view_min) = 0;
    // Restarts the play test.
    virtual void reset_characters() = 0;
    // True when the document may be dropped: no unsaved changes, or the user discards or saves them.
    // The dialog shows the title ("Quit" or "Leave editor").
    virtual bool confirm_discard(std::string_view title) = 0;
    // The document's title joined with the application text.
    virtual std::string title(std::string_view application) const = 0;
    // Set while the world is edited, clear while the play test runs.
    virtual bool editing() const = 0;
    virtual void set_editing(bool editing) = 0;
    // Draws the whole editor view.
    virtual void render(pictor::Canvas &canvas, quadrel::vector::Vector window, bool debug) const = 0;
};

// Makes an editor on a document with its play-test characters and their special moves.
using EditorFactory = std::function<std::unique_ptr<EditorService>(
    std::vector<character::Character> characters, combat::special::Special special,
    world::WorldDocument document)>;

} // namespace zoomfray::editor
