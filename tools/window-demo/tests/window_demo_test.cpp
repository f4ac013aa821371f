// The demo without a display, its options, and its scene.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/game/shell_ops.hpp>
#include <zoomfray/input/action.hpp>

#include "demo.hpp"
#include "scene.hpp"
#include "spawn.hpp"

namespace {

using namespace std::chrono_literals;
using window_demo_test::environment_without;
using window_demo_test::run_program;
using zoomfray::input::Action;

// SDL looks at these to find a display or a named driver; without them a child finds no screen
// even when the tests run on a desktop.
const std::vector<std::string> display_variables{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// The last line of a text.
std::string last_line(std::string text) {
    // Newlines at the end go first, otherwise the last line would be empty: "a\nb\n" gives "b". A
    // text without a line break comes back whole.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const auto start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// Runs the real program, so the status and the message are checked as a user would get them.
TEST(WithoutADisplay, TheEventLoopFailsWithStatusOne) {
    const auto finished = run_program(WINDOW_DEMO_PATH, {}, environment_without(display_variables), 60s);
    // A missing status has to stop the test here, because the next line dereferences it.
    ASSERT_TRUE(finished.status.has_value()) << "the demo did not end: " << finished.errors;
    EXPECT_EQ(*finished.status, 1);
    EXPECT_TRUE(last_line(finished.errors).starts_with("Failed to create event loop: ")) << finished.errors;
    EXPECT_NE(finished.errors.find("offscreen"), std::string::npos) << finished.errors;
}

TEST(WithoutADisplay, AnInvisibleDriverAskedForByNameRunsUntilTheWindowFails) {
    // The dummy driver is allowed when named, but it has no OpenGL: the window cannot be made, and the
    // host ends the loop instead of waiting forever.
    const auto finished = run_program(WINDOW_DEMO_PATH, {},
                                      environment_without(display_variables, {"SDL_VIDEODRIVER=dummy"}), 60s);
    ASSERT_TRUE(finished.status.has_value()) << "the demo did not end: " << finished.errors;
    EXPECT_EQ(*finished.status, 1);
    // Only the last line is compared, so messages printed before it do not matter.
    EXPECT_TRUE(last_line(finished.errors).starts_with("Failed to create window: ")) << finished.errors;
}

TEST(Options, ReadTheCommandLine) {
    using Args = std::vector<std::string_view>;
    // The views in args point to string literals, so they stay valid after the vector is gone.
    const auto options = [](Args args) { return window_demo::parse(args); };
    const auto steps = std::get<window_demo::Options>(options({"--steps", "90", "--fullscreen"}));
    EXPECT_EQ(steps.steps, 90u);
    EXPECT_TRUE(steps.fullscreen);
    EXPECT_TRUE(std::get<window_demo::Options>(options({"-h"})).help);
    EXPECT_FALSE(std::get<window_demo::Options>(options({})).steps.has_value());
    // Bad command lines with the exact text expected for each. Zero, trailing letters, a minus
    // sign and a number of 23 digits, too large for 64 bits, share one message that quotes the
    // argument.
    const std::pair<Args, std::string_view> errors[] = {
        {{"--steps"}, "--steps needs a number"},
        {{"--steps", "0"}, "--steps needs a whole number above 0, not \"0\""},
        {{"--steps", "12x"}, "--steps needs a whole number above 0, not \"12x\""},
        {{"--steps", "-3"}, "--steps needs a whole number above 0, not \"-3\""},
        {{"--steps", "99999999999999999999999"},
         "--steps needs a whole number above 0, not \"99999999999999999999999\""},
        {{"--fast"}, "unknown argument \"--fast\""},
    };
    for (const auto &[args, text] : errors) {
        const auto parsed = options(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        EXPECT_EQ(std::get<std::string>(parsed), text);
    }
}

// Sets only the held flag, the one part of an action that Scene::step reads.
zoomfray::input::Input holding(std::initializer_list<Action> actions) {
    zoomfray::input::Input input;
    for (const auto a : actions) {
        input[a].held = true;
    }
    return input;
}

TEST(Scene, HeldDirectionsMoveTheSquareInsideTheView) {
    window_demo::Scene scene;
    // 480 pixels per second for half a second is 240.
    scene.step(holding({Action::Right}), 0.5f, {1280, 720});
    EXPECT_EQ(scene.position.x, 240.0f);
    EXPECT_EQ(scene.position.y, 0.0f);
    // A quarter of a second is 120 pixels on each axis: x goes back from 240 to 120 and y up from
    // 0 to -120, with no slowing on the diagonal.
    scene.step(holding({Action::Left, Action::Up}), 0.25f, {1280, 720});
    EXPECT_EQ(scene.position.x, 120.0f);
    EXPECT_EQ(scene.position.y, -120.0f);
    // Ten seconds would carry the square 4800 pixels, so both axes end at their limits.
    scene.step(holding({Action::Right, Action::Down}), 10.0f, {1280, 720});
    EXPECT_EQ(scene.position.x, 580.0f);       // (1280 - 120) / 2
    EXPECT_EQ(scene.position.y, 300.0f);       // (720 - 120) / 2
    scene.step(holding({}), 1.0f, {100, 100}); // a view smaller than the square keeps it centred
    EXPECT_EQ(scene.position.x, 0.0f);
    // The step with nothing held counts as well.
    EXPECT_EQ(scene.steps, 4u);
}

// Calls update directly with menu bits, so no window or key event is involved.
TEST(Scene, TheShellQuitsOnEscapeOrAfterItsStepsAndSwitchesFullscreenOnF11) {
    using zoomfray::game::WindowRequest;
    auto scene = std::make_shared<window_demo::Scene>();
    window_demo::Shell shell(scene, 3);
    // 0x80 is the fullscreen bit that read_menu sets for F11; its constant is local to scene.cpp,
    // so the value is repeated here and must change with it.
    EXPECT_EQ(shell.update(0x80, {}, 0.01f, 720), WindowRequest::Fullscreen);
    EXPECT_EQ(shell.update(0x80, {}, 0.01f, 720), WindowRequest::Windowed);
    // No menu bit is set: this is the third step, and the limit of 3 alone ends the run.
    EXPECT_EQ(shell.update(0, {}, 0.01f, 720), WindowRequest::Quit);
    // A fresh scene without a limit shows that Escape quits by itself.
    window_demo::Shell escape(std::make_shared<window_demo::Scene>(), std::nullopt);
    EXPECT_EQ(escape.update(0, {}, 0.01f, 720), WindowRequest::None);
    EXPECT_EQ(escape.update(zoomfray::game::menu::back, {}, 0.01f, 720), WindowRequest::Quit);
}

} // namespace
