// SDL's game controller layer with a virtual pad: no device nodes or display needed.
#include <padmap/controls.hpp>

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using padmap::controls::ButtonState;
using padmap::controls::Controls;
using padmap::source::GamepadButton;
using padmap::source::StickSide;

// A virtual game controller, attached for one test. SDL stays initialised while the controls live.
struct VirtualPad : testing::Test {
    std::ostringstream errors;
    // Built before SetUp() runs, so SDL is already initialised when the virtual pad is attached.
    // It is given errors, which therefore has to be declared above it.
    Controls controls = Controls::with_starter(padmap::gamepad::start_sdl, 0.2f, errors);
    // -1 here and null below mean that there is nothing to undo. TearDown() relies on both, since
    // it also runs when SetUp() stops at a failed assertion.
    int index = -1;
    SDL_Joystick *joystick = nullptr;

    void SetUp() override {
        ASSERT_TRUE(controls.has_library()) << errors.str();
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        // The test needs a handle of its own, because the calls that set virtual buttons and axes
        // take an open joystick.
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    // Closes the handle before detaching the device. This runs before the members are destroyed,
    // so the controls still keep SDL alive.
    void TearDown() override {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
        }
        if (index >= 0) {
            SDL_JoystickDetachVirtual(index);
        }
    }
    void step() {
        controls.end_frame();
        controls.update();
    }
};

TEST_F(VirtualPad, ButtonsTriggersAndSticksArriveThroughSdl) {
    // The pad was attached after the controls were built, so this first step is what puts it in
    // the list.
    step();
    ASSERT_EQ(controls.gamepads().size(), 1u);
    EXPECT_EQ(errors.str(), "");

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL's Back button is reported as Select.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::South), (ButtonState{.held = true, .pressed = true}));
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::Select),
              (ButtonState{.held = true, .pressed = true}));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::South), (ButtonState{.released = true}));
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::Select), (ButtonState{.held = true}));

    // A trigger is a button from half travel on. The virtual pad's raw range -32768..32767 is the
    // trigger's whole travel, so raw 0 is just below half.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    step();
    // -200 is (32768 - 200) / 65535, or about 0.497 of the travel, and 200 is about 0.503, so the
    // two values enclose the half-way point closely.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -200);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::LeftTrigger), ButtonState{});
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 200);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::LeftTrigger),
              (ButtonState{.held = true, .pressed = true}));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::LeftTrigger), (ButtonState{.released = true}));

    // SDL's axes point down; pushing the stick up must read as negative y here too.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    step();
    // Only y was moved on the left stick and only x on the right, so swapped sticks or swapped
    // axes would show in these four checks.
    const auto left = controls.gamepad_stick(0, StickSide::Left);
    EXPECT_NEAR(left.x, 0.0f, 1e-6f);
    EXPECT_NEAR(left.y, -1.0f, 1e-6f);
    const auto right = controls.gamepad_stick(0, StickSide::Right);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
}

TEST_F(VirtualPad, DetachingThePadEndsItsState) {
    step();
    ASSERT_EQ(controls.gamepads().size(), 1u);
    // Leaves Start held while the pad goes away, so that any state left behind would be visible in
    // the last check.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    step();
    EXPECT_TRUE(controls.gamepad_button(0, GamepadButton::Start).held);
    SDL_JoystickClose(joystick);
    // Tells TearDown() that the handle is gone, as index = -1 below does for the device; otherwise
    // both would be released twice.
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    index = -1;
    step();
    EXPECT_TRUE(controls.gamepads().empty());
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::Start), ButtonState{});
}

// The controls must get pad changes even though another loop has already taken the events off
// SDL's queue, so they cannot depend on finding them there at update().
TEST(SdlEvents, PadEventsSurviveAWindowLoopThatDrainsSdlsQueue) {
    std::ostringstream errors;
    Controls controls = Controls::with_starter(padmap::gamepad::start_sdl, 0.2f, errors);
    ASSERT_TRUE(controls.has_library()) << errors.str();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0);
    SDL_Joystick *joystick = SDL_JoystickOpen(index);
    // Takes in the new pad and closes that step before any button moves, so the edges checked
    // below belong to the tap alone.
    controls.update();
    controls.end_frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    // The window layer polls everything before the step runs.
    SDL_Event event;
    // The press has to be pumped before the button is set back to 0. SDL compares virtual states
    // when it pumps, so setting 1 and then 0 without this call would look like no change.
    SDL_PumpEvents();
    // The empty body throws the events away on purpose of the test, leaving the queue empty before
    // update().
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 0);
    SDL_PumpEvents();
    while (SDL_PollEvent(&event) != 0) {
    }
    controls.update();
    // Down and up between two steps: both edges, not held.
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::West),
              (ButtonState{.pressed = true, .released = true}));
    // There is no fixture here, so the test cleans up itself, while controls is still alive and
    // SDL is still initialised.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}

} // namespace
