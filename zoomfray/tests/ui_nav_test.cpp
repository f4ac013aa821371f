/*
 * Checks how key, button and stick input becomes a set of menu action bits. One group covers the
 * bit set itself and another the binding table that joins keys and the buttons of four pads to
 * actions. The last group runs both through a fixture with scripted pads: a step updates the
 * controls, joins the bits of the bindings with those of the stick and then ends the frame. The
 * controls and the stick keep state between steps, so the order of steps matters in those tests.
 */
#include <zoomfray/ui/nav.hpp>

#include <gtest/gtest.h>

#include <padmap/scripted.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

TEST(MenuNavs, BitKForTheActionOfValueK) {
    EXPECT_EQ(MenuNav::of(MenuAction::Up).bits, 0x01);
    EXPECT_EQ(MenuNav::of(MenuAction::Confirm).bits, 0x10);
    EXPECT_EQ(MenuNav::of(MenuAction::Pause).bits, 0x40);
    // Back appears twice and still counts once: 0x20 | 0x40 = 0x60.
    const std::vector<MenuAction> list{MenuAction::Back, MenuAction::Pause, MenuAction::Back};
    EXPECT_EQ(MenuNav::of(list).bits, 0x60);
    EXPECT_EQ(MenuNav::of({MenuAction::Left, MenuAction::Right}).bits, 0x0C);
    EXPECT_EQ(MenuNav::of(std::optional<MenuAction>{}), MenuNav{});
    EXPECT_EQ(MenuNav::of(std::optional(MenuAction::Down)).bits, 0x02);
    EXPECT_EQ(MenuNav::from_bits(0xFF90).bits, 0x10); // only bits 0 to 6 exist
    const MenuNav nav = MenuNav::of({MenuAction::Confirm, MenuAction::Up});
    EXPECT_TRUE(nav.has(MenuAction::Confirm));
    EXPECT_FALSE(nav.has(MenuAction::Back));
    EXPECT_TRUE(MenuNav{}.empty());
}

} // namespace

namespace {

using padmap::controls::Controls;
using padmap::gamepad::Axis;
using padmap::gamepad::Button;
using padmap::gamepad::ScriptedPads;
using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;
using zoomfray::ui::nav::menu_bindings;
using zoomfray::ui::nav::MenuStick;

TEST(MenuBindings, KeysInTableOrderThenEachPadsButtons) {
    const auto table = menu_bindings();
    // The key codes of the table, action by action.
    const std::vector<std::pair<MenuAction, std::vector<unsigned>>> keys = {
        {MenuAction::Up, {0x53, 0x2A}},
        {MenuAction::Down, {0x50, 0x26}},
        {MenuAction::Left, {0x51, 0x14}},
        {MenuAction::Right, {0x52, 0x17}},
        {MenuAction::Confirm, {0x3A, 0x66, 0x3F}},
        {MenuAction::Back, {0x73, 0x35, 0x1E, 0x1A}},
        {MenuAction::Pause, {0x73, 0x23}},
    };
    // Runs parallel to the rows of keys: entry a is the button for row a on all four pads.
    const GamepadButton buttons[] = {
        GamepadButton::DPadUp, GamepadButton::DPadDown, GamepadButton::DPadLeft, GamepadButton::DPadRight,
        GamepadButton::South,  GamepadButton::East,     GamepadButton::Start};
    for (std::size_t a = 0; a < keys.size(); ++a) {
        const auto &[action, codes] = keys[a];
        std::vector<ButtonSource> expected;
        for (const unsigned code : codes) {
            expected.push_back(ButtonSource::key(static_cast<Key>(code)));
        }
        for (std::size_t pad = 0; pad < 4; ++pad) {
            expected.push_back(ButtonSource::gamepad_button(pad, buttons[a]));
        }
        const auto bound = table.buttons_of(action);
        EXPECT_EQ(std::vector<ButtonSource>(bound.begin(), bound.end()), expected)
            << static_cast<int>(action);
    }
    EXPECT_EQ(static_cast<Key>(0x73), Key::Escape);
    EXPECT_EQ(static_cast<Key>(0x53), Key::ArrowUp);
    EXPECT_EQ(static_cast<Key>(0x23), Key::KeyP);
}

// Menu reading over four scripted pads (numbers 0 to 3) without a dead zone.
struct MenuRead : testing::Test {
    // Declared before controls, which is built from the pads' library and so needs them to exist
    // first.
    ScriptedPads pads;
    Controls controls = Controls::with_library(pads.library(), 0.0f);
    const zoomfray::ui::nav::Bindings bindings = menu_bindings();
    MenuStick stick;

    void SetUp() override {
        for (int id = 10; id < 14; ++id) {
            pads.connect(id);
        }
        // This first step lets the controls take in the newly connected pads, and the test stops
        // here unless all four are present.
        step();
        ASSERT_EQ(controls.gamepads().size(), 4u);
    }
    // One step: the button bits OR the stick bits, as the game loop merges them.
    MenuNav step() {
        // Both readings come between update and end_frame, so they see the same step. The stick is
        // updated in each step because it remembers which directions are held.
        controls.update();
        const MenuNav nav = MenuNav::read(controls, bindings) | stick.update(controls);
        controls.end_frame();
        return nav;
    }
    // Pad n's left stick at (x, y), y downwards.
    void put(int n, float x, float y) {
        pads.set_axis(10 + n, Axis::LeftStickX, x);
        // The y given here runs downwards and the scripted pad's axis upwards, hence the sign: a y
        // of −0.9 pushes up.
        pads.set_axis(10 + n, Axis::LeftStickY, -y);
    }
};

TEST_F(MenuRead, KeysAndButtonsPressOnlyInTheStepTheyWentDown) {
    controls.handle_key(Key::Escape, true);
    EXPECT_EQ(step(), MenuNav::of({MenuAction::Back, MenuAction::Pause}));
    EXPECT_EQ(step(), MenuNav{}); // still held
    controls.handle_key(Key::Escape, false);
    controls.handle_key(Key::ArrowDown, true);
    EXPECT_EQ(step(), MenuNav::of(MenuAction::Down));
    controls.handle_key(Key::ArrowDown, true); // auto-repeat
    EXPECT_EQ(step(), MenuNav{});
    EXPECT_EQ(step(), MenuNav{});
    pads.press(12, Button::Start);
    pads.press(13, Button::South);
    EXPECT_EQ(step(), MenuNav::of({MenuAction::Pause, MenuAction::Confirm}));
    pads.press(11, Button::Mode); // no menu action
    EXPECT_EQ(step(), MenuNav{});
}

TEST_F(MenuRead, AStickPressesOncePerPushWithHysteresis) {
    struct Case {
        float y;
        MenuNav pressed;
        std::uint8_t up_flag;
    };
    // The rows run in order and build on each other. A push of 0.6 presses; falling back to 0.45
    // keeps the flag, 0.35 clears it, and only then does 0.6 press again.
    const Case cases[] = {
        {-0.5f, {}, 0},
        {-0.6f, MenuNav::of(MenuAction::Up), 1},
        {-0.45f, {}, 1},
        {-0.35f, {}, 0},
        {-0.6f, MenuNav::of(MenuAction::Up), 1},
        {0.0f, {}, 0},
        {0.56f, MenuNav::of(MenuAction::Down), 0},
    };
    for (const Case &c : cases) {
        put(2, 0.0f, c.y);
        EXPECT_EQ(step(), c.pressed) << c.y;
        EXPECT_EQ(stick.flags(2)[2], c.up_flag) << c.y;
    }
    EXPECT_EQ(stick.flags(2), (MenuStick::Flags{0, 0, 0, 1}));
    put(2, -0.7f, 0.0f);
    EXPECT_EQ(step(), MenuNav::of(MenuAction::Left));
    // The stick jumps from left to right without a stop in the middle: the left flag clears and
    // right is pressed in the same step.
    put(2, 0.7f, 0.0f);
    EXPECT_EQ(step(), MenuNav::of(MenuAction::Right));
    EXPECT_EQ(stick.flags(2), (MenuStick::Flags{0, 1, 0, 0}));
    EXPECT_EQ(stick.flags(3), MenuStick::Flags{});
    EXPECT_EQ(stick.flags(4), MenuStick::Flags{}); // no such stick
}

TEST_F(MenuRead, TwoPadsPushingUpGiveOneUpAndAFifthPadIsNotRead) {
    put(0, 0.0f, -0.9f);
    put(3, 0.0f, -0.8f);
    EXPECT_EQ(step(), MenuNav::of(MenuAction::Up));
    EXPECT_EQ(stick.flags(0)[2], 1);
    EXPECT_EQ(stick.flags(3)[2], 1);
    EXPECT_EQ(stick.flags(1)[2], 0);
    EXPECT_EQ(step(), MenuNav{});
    pads.connect(14);
    step();
    // Pads 0 and 3 still hold up without pressing again, so a bit here could only come from the
    // fifth pad, whose push of 0.9 would be enough for a press.
    put(4, 0.0f, 0.9f);
    EXPECT_EQ(step(), MenuNav{});
}

} // namespace
