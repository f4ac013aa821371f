// The platform's dialogs where none can be shown: one notice each, no answer, and the editor unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <zoomfray/editor/dialogs.hpp>
#include <zoomfray/editor/editor.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::world::World;
using zoomfray::world::WorldDocument;
namespace dialogs = zoomfray::editor::dialogs;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope instead of setting it. The name is kept as a
    // pointer, so it must outlive the object, as the string literals used here do.
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name)) {
            // The old value is copied before the change because getenv returns a pointer into the
            // environment, which the setenv or unsetenv below can invalidate.
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again rather than left empty, since old_ tells
    // absent apart from an empty string.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char *name_;
    std::optional<std::string> old_;
};

// Counts newline characters, so a last line without its newline adds nothing: "a\nb" gives 1.
std::size_t lines(const std::string &text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

const dialogs::Message leave{dialogs::Level::Warning,
                             "Leave editor",
                             "The current world has unsaved changes.",
                             {"Save", "Discard", "Cancel"}};
const dialogs::FileRequest open_request{dialogs::FileMode::Open, "World", {"world"}, "/tmp"};

TEST(NativeDialogs, WithoutADisplayEachDialogIsOneNoticeAndNoAnswer) {
    // Both variables are removed, so the test gives the same reason on a desktop and on a machine
    // with no screen.
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::ostringstream notices;
    auto native = dialogs::native(notices);

    const auto message = native->message(leave);
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error().reason, "no display");
    // Reason, title and text share one line, and the three buttons are left out.
    EXPECT_EQ(notices.str(), "No dialog can be shown (no display): Leave editor: "
                             "The current world has unsaved changes.\n");

    notices.str("");
    const auto file = native->file(open_request);
    ASSERT_FALSE(file);
    EXPECT_EQ(notices.str(), "No file dialog can be shown (no display)\n");
}

TEST(NativeDialogs, WhenGtkCannotStartTheFileDialogIsOneNoticeAndTheEditorKeepsItsWorld) {
    // A display that names no server: GTK's start fails.
    ScopedEnv display("DISPLAY", ":4242");
    std::ostringstream notices;
    auto native = dialogs::native(notices);
    const auto file = native->file(open_request);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().reason, "GTK could not start");
    EXPECT_EQ(notices.str(), "No file dialog can be shown (GTK could not start)\n");

    // Without the game's window system SDL's box is not tried.
    notices.str("");
    const auto message = native->message(leave);
    ASSERT_FALSE(message);
    EXPECT_EQ(notices.str(), "No dialog can be shown (no display): Leave editor: "
                             "The current world has unsaved changes.\n");

    // The editor: Ctrl+O on a clean world prints the one notice and changes nothing; Escape on a dirty
    // world prints the question's notice and stays.
    notices.str("");
    // The dialogs and the editor write to one stream, so the exact comparison after Ctrl+O also
    // shows that the editor adds no line of its own to the dialog's notice.
    zoomfray::editor::Editor editor({}, zoomfray::combat::special::default_special(), WorldDocument(World{}),
                                    dialogs::native(notices), notices);
    const Vector view{1280, 720};
    const zoomfray::game::Modifiers ctrl{zoomfray::game::Modifiers::control_bit};
    editor.input(hostloop::event::KeyboardInput{padmap::key::Key::KeyO, true, false, "O"}, ctrl, view);
    EXPECT_EQ(notices.str(), "No file dialog can be shown (GTK could not start)\n");
    EXPECT_EQ(editor.document.value(), World{});
    EXPECT_FALSE(editor.document.dirty());

    // Places a checkpoint and so makes the document dirty; without that, Escape would have no
    // unsaved changes to ask about.
    editor.input(hostloop::event::KeyboardInput{padmap::key::Key::KeyC, true, false, "C"}, {}, view);
    notices.str("");
    // False means the editor stays open: a question that could not be shown must not count as
    // Discard.
    EXPECT_FALSE(
        editor.input(hostloop::event::KeyboardInput{padmap::key::Key::Escape, true, false, ""}, {}, view));
    EXPECT_EQ(lines(notices.str()), 1u);
    EXPECT_NE(notices.str().find("Leave editor: The current world has unsaved changes."), std::string::npos);
    EXPECT_TRUE(editor.document.dirty());
}

} // namespace
