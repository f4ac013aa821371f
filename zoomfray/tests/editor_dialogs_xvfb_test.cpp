// The platform's dialogs on an X server, driven by xdotool from a second thread while the dialog blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <SDL2/SDL.h>

#include <testkit/paths.hpp>

#include <zoomfray/editor/dialogs.hpp>
#include <zoomfray/editor/editor.hpp>

#include "dialog_driver_fixture.hpp"

namespace {

using zoomfray::world::World;
using zoomfray::world::WorldDocument;
namespace dialogs = zoomfray::editor::dialogs;

using dialog_driver::Driver;

void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(DialogsOnX, AMessageBoxAnswersWithTheClickedButtonsText) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::ostringstream notices;
    auto native = dialogs::native(notices);
    const dialogs::Message message{dialogs::Level::Warning,
                                   "Leave editor",
                                   "The current world has unsaved changes.",
                                   {"Save", "Discard", "Cancel"}};
    // The buttons sit side by side along the bottom, left to right in order: the middle one, then the
    // one at the right edge.
    struct Case {
        std::string x;
        std::string expected;
    };
    for (const Case &c : {Case{"X + WIDTH / 2", "Discard"}, Case{"X + WIDTH - 40", "Cancel"}}) {
        Driver driver("Leave editor", "id=$(find_window 'Leave editor') || exit 1\n"
                                      "eval $(xdotool getwindowgeometry --shell \"$id\")\n"
                                      "until_closed 'xdotool mousemove $((" +
                                          c.x + ")) $((Y + HEIGHT - 35)) click 1'\n");
        const auto reply = native->message(message);
        ASSERT_EQ(driver.join(), "") << notices.str();
        ASSERT_TRUE(reply) << reply.error().reason;
        EXPECT_EQ(*reply, c.expected);
    }
    EXPECT_EQ(notices.str(), "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<std::string> environment() {
    std::vector<std::string> variables;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

TEST(DialogsOnX, CtrlOShowsTheFileChooserInTheDocumentsDirectory) {
    // No session bus here: the environment is prepared for GTK as the program's start does, and GTK
    // then starts without trying one and prints nothing.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    dialogs::prepare_environment();
    // A start directory with a space and quotes in its name.
    const auto start = testkit::scratch_dir("editor_gtk") / "it's a \"start\" dir";
    std::filesystem::create_directories(start);
    World fixture;
    fixture.markers.checkpoints.push_back({{8, 8}, 0});
    write_file(start / "level.world", fixture.store());
    write_file(start / "first.world", World{}.store());

    std::ostringstream notices;
    auto opened = WorldDocument::open(start / "first.world");
    ASSERT_TRUE(opened);
    zoomfray::editor::Editor editor({}, zoomfray::combat::special::default_special(), std::move(*opened),
                                    dialogs::native(notices), notices);
    const zoomfray::game::Modifiers ctrl{zoomfray::game::Modifiers::control_bit};
    const hostloop::event::KeyboardInput ctrl_o{padmap::key::Key::KeyO, true, false, "O"};
    // The chooser lies within the 1280x720 screen, its buttons included.
    const std::string focus = "id=$(find_window 'Open world') || exit 1\n"
                              "eval $(xdotool getwindowgeometry --shell \"$id\")\n"
                              "[ $X -ge 0 ] && [ $Y -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && "
                              "[ $((Y + HEIGHT)) -le 720 ] || "
                              "fail \"the chooser at ${WIDTH}x${HEIGHT}+$X+$Y leaves the 1280x720 screen\"\n"
                              "xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))\n"
                              "sleep 1\n";
    testing::internal::CaptureStderr();

    // The location typed relative to the start directory, then Return.
    Driver typed("Open world",
                 focus + "until_closed 'xdotool key ctrl+l && sleep 0.5 && xdotool key ctrl+a && "
                         "xdotool type --delay 120 level.world && sleep 0.5 && xdotool key Return'\n");
    const auto variables = environment();
    editor.input(ctrl_o, ctrl, {1280, 720});
    // A failure shows what GTK printed too.
    ASSERT_EQ(typed.join(), "") << notices.str() << testing::internal::GetCapturedStderr();
    // GTK's first start changed no variable: the game's other threads may be reading them.
    EXPECT_EQ(environment(), variables);
    EXPECT_EQ(editor.document.path(), start / "level.world");
    EXPECT_EQ(editor.document.value(), fixture);
    EXPECT_FALSE(editor.document.dirty());

    // Escape cancels and keeps the document.
    Driver escaped("Open world", focus + "until_closed 'xdotool key Escape'\n");
    editor.input(ctrl_o, ctrl, {1280, 720});
    ASSERT_EQ(escaped.join(), "") << notices.str() << testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(editor.document.path(), start / "level.world");
    EXPECT_EQ(editor.document.value(), fixture);
    EXPECT_EQ(notices.str(), "");
}

} // namespace
