/*
 * Runs the level editor in a test without a window or a person at the dialogs. A test first makes
 * an editor on a document, then queues the replies it expects to need, and then sends events; the
 * editor's questions take those replies in order and are recorded for checking. The fixture keeps
 * only a plain pointer to the scripted dialogs, because the editor is handed their ownership.
 */
#pragma once
// The level editor under test: dialogs answered from a script, a small fixture world, key events and
// an editor made on a document with its play-test characters.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <zoomfray/editor/editor.hpp>

namespace editor_test {

using hostloop::WindowEvent;
using hostloop::event::KeyboardInput;
using hostloop::event::MouseButton;
using hostloop::event::MouseInput;
using hostloop::event::MouseWheel;
using padmap::key::Key;
using quadrel::vector::Vector;
using zoomfray::editor::Editor;
using zoomfray::game::Modifiers;
using zoomfray::world::World;
using zoomfray::world::WorldDocument;
using zoomfray::world::ground::GroundKind;
namespace dialogs = zoomfray::editor::dialogs;

constexpr Vector view{1280.0f, 720.0f};
constexpr Modifiers none{};
constexpr Modifiers ctrl{Modifiers::control_bit};
constexpr Modifiers ctrl_shift{Modifiers::control_bit | Modifiers::shift_bit};
constexpr Modifiers shift{Modifiers::shift_bit};

// Answers from a script, in order; records what was asked.
class ScriptedDialogs final : public dialogs::Dialogs {
public:
    // A reply has three outcomes: a value, an empty optional when the dialog was dismissed, or an
    // error when it could not be shown.
    std::deque<dialogs::Reply<std::string>> answers;
    std::deque<dialogs::Reply<std::filesystem::path>> files;
    std::vector<dialogs::Message> messages;
    std::vector<dialogs::FileRequest> requests;

    dialogs::Reply<std::string> message(const dialogs::Message &message) override {
        // Recorded before the queue is read, so even a question without a scripted reply can be
        // inspected.
        messages.push_back(message);
        return next(answers);
    }
    dialogs::Reply<std::filesystem::path> file(const dialogs::FileRequest &request) override {
        requests.push_back(request);
        return next(files);
    }

private:
    template <typename T> static dialogs::Reply<T> next(std::deque<dialogs::Reply<T>> &queue) {
        // An unexpected dialog fails the test but does not stop it: the editor gets the reply of a
        // dismissed dialog and carries on.
        if (queue.empty()) {
            ADD_FAILURE() << "a dialog the script did not expect";
            return std::optional<T>{};
        }
        // Moved out first, because pop_front destroys the element.
        auto reply = std::move(queue.front());
        queue.pop_front();
        return reply;
    }
};

inline dialogs::Reply<std::string> answer(std::string text) {
    return std::optional<std::string>{std::move(text)};
}
inline dialogs::Reply<std::filesystem::path> chosen(std::filesystem::path path) {
    return std::optional<std::filesystem::path>{std::move(path)};
}
inline const dialogs::Reply<std::string> closed = std::optional<std::string>{};
inline const dialogs::Reply<std::filesystem::path> cancelled = std::optional<std::filesystem::path>{};
// An error rather than a reply, so tests wrap it in std::unexpected when they queue it.
inline const dialogs::Unavailable no_display{"no display"};

// With only text given, the key stays Unknown and the editor has to act on the text, as with "C"
// in edit().
inline WindowEvent key(std::string text, Key named = Key::Unknown) {
    return KeyboardInput{.key = named, .pressed = true, .repeat = false, .text = std::move(text)};
}
inline WindowEvent escape() {
    return key("", Key::Escape);
}

// Two layers: a solid square on layer 0, an open line on layer 1; one checkpoint on each.
inline World fixture_world() {
    World world;
    // Drops whatever layers a new World starts with, so that exactly two remain.
    world.layers.clear();
    world.layers.resize(2);
    world.layers[0].objects.push_back({{{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {GroundKind::Solid}});
    world.layers[1].objects.push_back({{{-100, 10}, {100, 10}}, {GroundKind::Open}});
    // Two checkpoints share the point (10, 10) and differ only in layer; the third lies 20 units
    // to the right on layer 0.
    world.markers.checkpoints = {{{10, 10}, 0}, {{10, 10}, 1}, {{30, 10}, 0}};
    return world;
}

inline void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct EditorFixture : ::testing::Test {
    std::ostringstream notices;
    // Valid until the next make(), which replaces the editor together with its dialogs.
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<Editor> editor;

    // May be called again within one test: editor, characters and script start afresh, while
    // notices keeps its earlier text. Replies must be queued after this call.
    void make(WorldDocument document, std::size_t characters = 1) {
        auto scripted = std::make_unique<ScriptedDialogs>();
        // Taken before the move below, which leaves scripted null.
        dialogs = scripted.get();
        std::vector<zoomfray::character::Character> fighters;
        for (std::size_t i = 0; i < characters; ++i) {
            fighters.emplace_back(Vector{0.0f, 0.0f}, vellum::Shapes{});
        }
        editor = std::make_unique<Editor>(std::move(fighters), zoomfray::combat::special::default_special(),
                                          std::move(document), std::move(scripted), notices);
    }
    void make_new(std::size_t characters = 1) { make(WorldDocument(World{}), characters); }

    bool press(const WindowEvent &event, Modifiers modifiers = none) {
        return editor->input(event, modifiers, view);
    }
    std::string title() const { return editor->title("Zoomfray — Level Editor"); }
    // An edit that leaves the document dirty: a checkpoint.
    void edit() { press(key("C")); }
};

} // namespace editor_test
