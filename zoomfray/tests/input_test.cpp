/*
 * Checks how keys and gamepad sticks become game input. Key events and scripted pads feed a
 * Controls object, whose update() comes before any reading. Bound keys are then read into an Input
 * through a binding table, stick positions become direction flags that add action bits to a
 * device's held mask, and function keys become debug toggles that flip bits of an ability mask.
 * The stick tests share a fixture in which each change of a stick runs one full step, because the
 * flags depend on the step before.
 */
#include <zoomfray/input/action.hpp>
#include <zoomfray/input/debug_toggle.hpp>
#include <zoomfray/input/stick.hpp>

#include <padmap/scripted.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using padmap::controls::ButtonState;
using padmap::controls::Controls;
using padmap::gamepad::Axis;
using padmap::gamepad::ScriptedPads;
using padmap::key::Key;
using padmap::source::ButtonSource;
using zoomfray::input::Action;
using zoomfray::input::DebugToggle;
using zoomfray::input::Input;
using zoomfray::input::stick::Sticks;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::mask_of;
namespace stick = zoomfray::input::stick;
namespace debug_toggle = zoomfray::input::debug_toggle;

TEST(InputRead, ReadsEveryActionThroughTheTableAndUnboundActionsAreNeutral) {
    Controls controls = Controls::with_library(nullptr, 0.2f);
    zoomfray::input::ActionBindings table;
    table.button(Action::Kick, ButtonSource::key(Key::KeyK));
    table.button(Action::Restart, ButtonSource::key(Key::KeyR));
    // Only K goes down. Restart has a binding whose key is up and the other actions have none, yet
    // both kinds must read as the default state.
    controls.handle_key(Key::KeyK, true);
    controls.update();
    const Input input = Input::read(controls, table);
    EXPECT_EQ(input[Action::Kick], (ButtonState{.held = true, .pressed = true}));
    for (const Action action : zoomfray::input::all_actions()) {
        if (action != Action::Kick) {
            EXPECT_EQ(input[action], ButtonState{}) << static_cast<int>(action);
        }
    }
}

// Scripted pads 100..103 as gamepad numbers 0..3, read without a dead zone so the
// axis values are the stick vector (y of the library upwards, y of the stick downwards).
struct StickFixture : testing::Test {
    ScriptedPads pads;
    // Members are initialised in declaration order, so pads has to stand above controls, which
    // takes its library from it.
    Controls controls = Controls::with_library(pads.library(), 0.0f);
    Sticks sticks;

    void SetUp() override {
        for (int id = 100; id < 104; ++id) {
            pads.connect(id);
        }
        // The pads are connected after controls was built, so a step is needed before they show
        // up. The count of four then makes pad numbers 0 to 3 valid in put() and flags().
        step();
        ASSERT_EQ(controls.gamepads().size(), 4u);
    }
    // The sticks are updated last because they read the values that controls.update() has just
    // taken from the pads.
    void step() {
        controls.end_frame();
        controls.update();
        sticks.update(controls);
    }
    // The stick vector (x right, y down) of the left or right stick of pad number n.
    void put(int n, bool left, float x, float y) {
        // An axis keeps its value until it is set again, so moving one stick leaves the other
        // where it was. Since put() also runs a step, consecutive calls form a sequence in time.
        pads.set_axis(100 + n, left ? Axis::LeftStickX : Axis::RightStickX, x);
        pads.set_axis(100 + n, left ? Axis::LeftStickY : Axis::RightStickY, -y);
        step();
    }
    const std::array<bool, 8> &flags(int n) const {
        return sticks.pads[static_cast<std::size_t>(n)].directions;
    }
};

TEST_F(StickFixture, DirectionsHaveHysteresis) {
    struct Case {
        float x;
        bool left;
    };
    // Setting needs more than 0.55, keeping needs more than 0.4; comparisons are strict.
    const Case sequence[] = {
        {-0.5f, false}, {-0.55f, false}, {-0.6f, true}, {-0.5f, true},  {-0.41f, true},
        {-0.4f, false}, {-0.5f, false},  {0.0f, false}, {-0.56f, true}, {0.0f, false},
    };
    // The flag carries over from case to case, so their order matters: -0.5 gives false from rest,
    // true after -0.6 has set the flag, and false again once -0.4 has cleared it.
    for (const Case &c : sequence) {
        put(0, true, c.x, 0.0f);
        EXPECT_EQ(flags(0)[stick::LeftStickLeft], c.left) << c.x;
        EXPECT_FALSE(flags(0)[stick::LeftStickRight]) << c.x;
    }
}

TEST_F(StickFixture, DiagonalsSetTwoFlagsAndNotANumberClears) {
    // Each axis is judged by itself, so 0.6 on both passes 0.55 twice. Negative y is up.
    put(1, true, 0.6f, -0.6f);
    const auto &f = flags(1);
    EXPECT_TRUE(f[stick::LeftStickRight]);
    EXPECT_TRUE(f[stick::LeftStickUp]);
    EXPECT_FALSE(f[stick::LeftStickLeft]);
    EXPECT_FALSE(f[stick::LeftStickDown]);
    // Comparisons with NaN are false, so not even the lower threshold for keeping a flag is met
    // and Right, set a moment ago, is cleared.
    put(1, true, std::numeric_limits<float>::quiet_NaN(), -0.6f);
    EXPECT_FALSE(flags(1)[stick::LeftStickRight]);
    // The right stick has flags of its own.
    put(1, false, -0.7f, 0.7f);
    EXPECT_TRUE(flags(1)[stick::RightStickLeft]);
    EXPECT_TRUE(flags(1)[stick::RightStickDown]);
    EXPECT_FALSE(flags(1)[stick::LeftStickLeft]);
}

TEST_F(StickFixture, DeviceHeldAddsOnlyThatGamepadsStickBits) {
    put(0, false, 0.0f, -1.0f); // right stick up on pad 0
    EXPECT_EQ(sticks.device_held(Device::gamepad(0), 0), mask_of(Action::LayerBack));
    EXPECT_EQ(mask_of(Action::LayerBack), 1u << 10);
    EXPECT_EQ(sticks.device_held(Device::gamepad(1), 0), 0);
    // The second argument is the mask already held, and stick bits are only added to it. Arrow
    // keys, a computer player and a gamepad number without a pad have no stick to add, so their
    // mask comes back unchanged.
    EXPECT_EQ(sticks.device_held(Device::arrow_keys(), 0x0080), 0x0080);
    EXPECT_EQ(sticks.device_held(Device::computer(zoomfray::versus::device::Level::Hard), 0), 0);
    EXPECT_EQ(sticks.device_held(Device::gamepad(5), 0x0001), 0x0001);

    put(0, false, 0.0f, 1.0f); // right stick down
    EXPECT_EQ(sticks.device_held(Device::gamepad(0), 0), 1u << 11);
    put(0, false, 1.0f, 0.0f); // right stick sideways drives nothing
    EXPECT_EQ(sticks.device_held(Device::gamepad(0), 0), 0);

    struct Case {
        float x, y;
        std::uint16_t bits;
    };
    // The left stick drives bits 0 to 3 in the order left, right, up, down. The bit 0x1000 passed
    // in must survive, so right gives 0x1002. All cases use the same pad, so the flag of the
    // previous direction must also have dropped.
    const Case cases[] = {{-1, 0, 1u << 0}, {1, 0, 1u << 1}, {0, -1, 1u << 2}, {0, 1, 1u << 3}};
    for (const Case &c : cases) {
        put(3, true, c.x, c.y);
        EXPECT_EQ(sticks.device_held(Device::gamepad(3), 0x1000), 0x1000 | c.bits) << c.x << "," << c.y;
    }
}

TEST_F(StickFixture, SticksGoThroughTheDeadZone) {
    // What lies beyond the dead zone is rescaled to the full range: (0.6 - 0.2) / 0.8 = 0.5 stays
    // below 0.55, while (0.7 - 0.2) / 0.8 = 0.625 passes. Without the dead zone 0.6 would already
    // set the flag.
    controls.dead_zone = 0.2f;
    put(2, true, -0.6f, 0.0f); // reads -0.5 after the dead zone: not enough from rest
    EXPECT_FALSE(flags(2)[stick::LeftStickLeft]);
    put(2, true, -0.7f, 0.0f); // reads -0.625
    EXPECT_TRUE(flags(2)[stick::LeftStickLeft]);
}

TEST(DebugToggles, TableKeysNamesAndMasks) {
    struct Case {
        DebugToggle toggle;
        Key key;
        const char *name;
        std::uint8_t mask;
    };
    // For the single abilities, key Fn goes with bit n - 2, so F5 gives 1 << 3 = 0x08. The
    // numbering has gaps, and the bits without a toggle of their own here are still covered by the
    // 0xFF of F1.
    const Case cases[] = {
        {DebugToggle::AllAbilities, Key::F1, "all abilities", 0xFF},
        {DebugToggle::Jump, Key::F2, "jump", 0x01},
        {DebugToggle::Dash, Key::F3, "dash", 0x02},
        {DebugToggle::Flip, Key::F5, "flip", 0x08},
        {DebugToggle::Turn, Key::F6, "turn", 0x10},
        {DebugToggle::Salto, Key::F8, "salto", 0x40},
    };
    const auto table = debug_toggle::bindings();
    for (const Case &c : cases) {
        const auto sources = table.buttons_of(c.toggle);
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0], ButtonSource::key(c.key));
        EXPECT_EQ(debug_toggle::name(c.toggle), c.name);
        EXPECT_EQ(debug_toggle::mask(c.toggle), c.mask);
    }
    EXPECT_EQ(debug_toggle::toast(DebugToggle::Salto), "Debug: toggled salto");
}

TEST(DebugToggles, PressesOfOneStepApplyInOrderOnlyWithDebugOnOutsideTheEditor) {
    Controls controls = Controls::with_library(nullptr, 0.2f);
    const auto table = debug_toggle::bindings();
    // F2 goes down before F1, but the result below lists AllAbilities first: the order is that of
    // the toggles, not of the key events.
    controls.handle_key(Key::F2, true);
    controls.handle_key(Key::F1, true);
    controls.handle_key(Key::F4, true); // no toggle
    controls.update();

    const auto toggles = debug_toggle::in_step(controls, table, true, false);
    ASSERT_EQ(toggles, (std::vector{DebugToggle::AllAbilities, DebugToggle::Jump}));
    // Each toggle is XORed into the mask in turn: 0x00 ^ 0xFF = 0xFF, then 0xFF ^ 0x01 = 0xFE.
    // Pressing both keys thus inverts everything except jump.
    EXPECT_EQ(debug_toggle::flip(0x00, toggles), 0xFE);
    EXPECT_EQ(debug_toggle::flip(0x5A, toggles), 0x5A ^ 0xFF ^ 0x01);
    EXPECT_EQ(debug_toggle::toast(toggles.back()), "Debug: toggled jump");

    // The third argument turns debugging on and the fourth says the editor is open; either can
    // suppress the toggles although the keys are still freshly pressed.
    EXPECT_TRUE(debug_toggle::in_step(controls, table, false, false).empty());
    EXPECT_TRUE(debug_toggle::in_step(controls, table, true, true).empty());

    // Held keys toggle once, on their press.
    controls.end_frame();
    // No release was sent, so F1 and F2 are still down in this step and only their press has
    // passed.
    controls.update();
    EXPECT_TRUE(debug_toggle::in_step(controls, table, true, false).empty());
}

} // namespace
