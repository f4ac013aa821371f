/*
 * Drives the input layer with scripted keys and pads and checks what each step reports. Key events
 * go straight into the controls, while pad events wait in the script until update() takes them in;
 * end_frame() then clears the edges, so a test has to keep to the order of events, update(),
 * queries and end_frame(). Bindings join several sources into one action, and a script's pad id
 * differs from the pad number used in queries, which is its place in the current list. Further
 * tests cover start-up failures, running with no library, and random event streams.
 */
#include <padmap/controls.hpp>
#include <padmap/scripted.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace {

using padmap::bindings::Bindings;
using padmap::controls::ButtonState;
using padmap::controls::clamp_magnitude;
using padmap::controls::Controls;
using padmap::gamepad::Axis;
using padmap::gamepad::Button;
using padmap::gamepad::ScriptedPads;
using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;
using padmap::source::StickSide;
using padmap::source::StickSource;
using quadrel::vector::Vector;

// Flags that are not named keep their defaults, so a test against one of these states also notices
// an edge that should not be there.
constexpr ButtonState neutral{};
constexpr ButtonState held_only{.held = true};
constexpr ButtonState just_pressed{.held = true, .pressed = true};
constexpr ButtonState just_released{.released = true};

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Controls over scripted pads with the game's dead zone.
struct ScriptedControls : testing::Test {
    ScriptedPads pads;
    // Must stay below pads: members are initialised in declaration order and this initialiser
    // calls pads.library().
    Controls controls = Controls::with_library(pads.library(), 0.2f);

    // Ends the previous step and polls the next. Pad events wait in the library's queue until the poll;
    // key events must come after end_frame() to land in the next step.
    void step() {
        controls.end_frame();
        controls.update();
    }
};

// Walks one key through down, held and up. An edge is still there after update() and goes away
// with end_frame(), while held lasts until the up event.
TEST(Keys, EdgesLastOneStepAndTapsBetweenStepsShowAsPressedAndReleased) {
    Controls controls = Controls::with_library(nullptr, 0.15f);
    Bindings<int> table;
    table.button(0, ButtonSource::key(Key::KeyJ));

    controls.handle_key(Key::KeyJ, true);
    controls.update();
    EXPECT_EQ(controls.button(table, 0), just_pressed);
    controls.end_frame();
    controls.update();
    EXPECT_EQ(controls.button(table, 0), held_only);
    controls.end_frame();
    controls.handle_key(Key::KeyJ, false);
    controls.update();
    EXPECT_EQ(controls.button(table, 0), just_released);
    controls.end_frame();

    // Down and up between two steps: pressed and released, not held.
    controls.handle_key(Key::KeyJ, true);
    controls.handle_key(Key::KeyJ, false);
    controls.update();
    EXPECT_EQ(controls.button(table, 0), (ButtonState{.held = false, .pressed = true, .released = true}));
    // The tap left nothing held, so once end_frame() clears both edges the state is neutral at
    // once, with no held step in between.
    controls.end_frame();
    controls.update();
    EXPECT_EQ(controls.button(table, 0), neutral);
}

// A down event for a key that is already held must not make a new pressed edge, and an up event
// for a key that is not held must not make a released one.
TEST(Keys, AutoRepeatGivesOnePressAndStrayReleasesNothing) {
    Controls controls = Controls::with_library(nullptr, 0.15f);
    Bindings<int> table;
    table.button(1, ButtonSource::key(Key::Space));
    controls.handle_key(Key::Space, true);
    controls.update();
    EXPECT_TRUE(controls.button(table, 1).pressed);
    // Clears the edge of the real press first, so a pressed flag seen inside the loop could only
    // come from a repeat.
    controls.end_frame();
    for (int repeat = 0; repeat < 3; ++repeat) {
        controls.handle_key(Key::Space, true);
        controls.update();
        EXPECT_EQ(controls.button(table, 1), held_only) << repeat;
        controls.end_frame();
    }
    controls.handle_key(Key::Tab, false); // never held
    controls.update();
    EXPECT_FALSE(controls.released().contains(Key::Tab));
}

// There is no end_frame() before the checks, so the pressed edges of A and D would still show if
// release_all() cleared only the held keys.
TEST(Keys, FocusLossForgetsKeysWithoutReleasedEdges) {
    Controls controls = Controls::with_library(nullptr, 0.15f);
    controls.handle_key(Key::KeyA, true);
    controls.handle_key(Key::KeyD, true);
    controls.release_all();
    EXPECT_TRUE(controls.held().empty());
    EXPECT_TRUE(controls.pressed().empty());
    EXPECT_TRUE(controls.released().empty());
    // A later release of a forgotten key makes no edge either.
    controls.handle_key(Key::KeyA, false);
    EXPECT_TRUE(controls.released().empty());
}

TEST_F(ScriptedControls, ActionIsOrOfAKeyAndAPadButton) {
    pads.connect(7);
    // Takes in the connection, which makes the pad with id 7 number 0. The binding below uses the
    // number, the script keeps using the id.
    controls.update();
    Bindings<char> table;
    table.button('j', ButtonSource::key(Key::Space))
        .button('j', ButtonSource::gamepad_button(0, GamepadButton::South));

    // Written out instead of calling step(), because the key event has to fall between end_frame()
    // and update().
    controls.end_frame();
    controls.handle_key(Key::Space, true);
    controls.update();
    EXPECT_TRUE(controls.button(table, 'j').held);
    controls.end_frame();
    pads.press(7, Button::South);
    // Each flag is joined over the sources separately: held and pressed come from the pad,
    // released from the key. The action therefore reports a released edge although it never
    // stopped being held.
    controls.handle_key(Key::Space, false);
    controls.update();
    // Key released in this step while the pad button went down: both edges, still held.
    EXPECT_EQ(controls.button(table, 'j'), (ButtonState{.held = true, .pressed = true, .released = true}));
    step();
    EXPECT_EQ(controls.button(table, 'j'), held_only);
    pads.release(7, Button::South);
    step();
    EXPECT_EQ(controls.button(table, 'j'), just_released);
    // An action with no list at all.
    EXPECT_EQ(controls.button(table, 'x'), neutral);
}

// A single update() handles the whole queue. The connection comes first, so the press behind it
// already finds a state to change.
TEST_F(ScriptedControls, PadEventsAreAppliedInOrderAndUnknownPadsAreDropped) {
    pads.connect(1);
    pads.press(1, Button::Start);
    pads.press(99, Button::Start); // no state for pad 99
    pads.press(1, Button::Mode);   // no GamepadButton
    pads.other(1);
    controls.update();
    ASSERT_EQ(controls.gamepads().size(), 1u);
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::Start), just_pressed);
    // Compares the whole set rather than one button, so Mode turning up as some other button would
    // fail here.
    EXPECT_TRUE(controls.gamepads()[0].pressed == [] {
        padmap::controls::ButtonSet only_start;
        only_start.insert(GamepadButton::Start);
        return only_start;
    }());
    // Numbers past the list are neutral.
    EXPECT_EQ(controls.gamepad_button(1, GamepadButton::Start), neutral);
    EXPECT_EQ(controls.gamepad_stick(3, StickSide::Left), (Vector{}));
}

// Attached pads enter the list at the first update() without a connect() from the script, id 40
// before id 41. A later connect() for a listed id must not add a second entry.
TEST_F(ScriptedControls, PadsPresentAtStartArePickedUpByTheFirstSweep) {
    pads.attach_silently(40);
    pads.attach_silently(41);
    controls.update();
    ASSERT_EQ(controls.gamepads().size(), 2u);
    EXPECT_EQ(controls.gamepads()[0].id, 40);
    EXPECT_EQ(controls.gamepads()[1].id, 41);
    // A connection event for a known pad adds nothing.
    pads.connect(41);
    step();
    EXPECT_EQ(controls.gamepads().size(), 2u);
}

// Pad numbers are places in the list, so removing id 10 moves id 20 from number 1 to number 0.
// Anything bound to number 0 then reads the other pad.
TEST_F(ScriptedControls, DisconnectingTheFirstPadRenumbersTheSecond) {
    pads.connect(10);
    pads.connect(20);
    controls.update();
    pads.press(20, Button::East);
    step();
    EXPECT_TRUE(controls.gamepad_button(1, GamepadButton::East).held);
    EXPECT_FALSE(controls.gamepad_button(0, GamepadButton::East).held);

    pads.disconnect(10);
    step();
    ASSERT_EQ(controls.gamepads().size(), 1u);
    // The held button moves along with its pad and makes no new pressed edge at the new number.
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::East), held_only);
    EXPECT_EQ(controls.gamepad_button(1, GamepadButton::East), neutral);

    // The bound pad goes away too: neutral, no failure.
    pads.disconnect(20);
    step();
    EXPECT_TRUE(controls.gamepads().empty());
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::East), neutral);
}

// Axis values become d-pad buttons once they reach 0.5 in either direction, the limit included:
// -0.49 does nothing and -0.5 presses left. Positive y is up.
TEST_F(ScriptedControls, DPadAxesPressAndReleaseAtHalfTravel) {
    pads.connect(3);
    controls.update();
    struct Case {
        Axis axis;
        float value;
        GamepadButton button;
        ButtonState expected;
    };
    // The rows run in order on one pad and build on each other, so moving one changes what later
    // rows should expect. Going from -0.5 to 1.0 releases left and presses right in one step,
    // which is why right is only held in the next row.
    const Case cases[] = {
        {Axis::DPadX, -0.49f, GamepadButton::DPadLeft, neutral},
        {Axis::DPadX, -0.5f, GamepadButton::DPadLeft, just_pressed},
        {Axis::DPadX, -0.7f, GamepadButton::DPadLeft, held_only},
        {Axis::DPadX, -0.4f, GamepadButton::DPadLeft, just_released},
        {Axis::DPadX, -0.5f, GamepadButton::DPadLeft, just_pressed},
        {Axis::DPadX, 1.0f, GamepadButton::DPadLeft, just_released},
        {Axis::DPadX, 0.9f, GamepadButton::DPadRight, held_only},
        {Axis::DPadY, 0.5f, GamepadButton::DPadUp, just_pressed},
        {Axis::DPadY, -1.0f, GamepadButton::DPadUp, just_released},
        {Axis::DPadY, -0.8f, GamepadButton::DPadDown, held_only},
        {Axis::DPadY, 0.0f, GamepadButton::DPadDown, just_released},
        {Axis::LeftStickX, -1.0f, GamepadButton::DPadLeft, neutral}, // a stick is no d-pad
    };
    for (const Case &c : cases) {
        pads.move(3, c.axis, c.value);
        step();
        EXPECT_EQ(controls.gamepad_button(0, c.button), c.expected) << c.value;
    }
    // Right after a value of 1: DPadRight was pressed in that same step.
    pads.move(3, Axis::DPadX, 0.0f);
    step();
    pads.move(3, Axis::DPadX, 1.0f);
    step();
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::DPadRight), just_pressed);
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::DPadLeft), neutral);
}

// The length beyond the dead zone is stretched back to the full range: with a zone of 0.2, a
// length of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. A length of exactly 0.2 still counts as zero.
TEST_F(ScriptedControls, DeadZoneRescalesAndClampsTheStick) {
    pads.connect(5);
    controls.update();
    struct Case {
        float x, y;   // the library's axes, y upwards
        float length; // expected length of the result
    };
    // The corner (1, 1) has length 1.41 and would rescale to about 1.52, so it shows the clamp.
    // (-0.36, 0.48) has length 0.6 and shows that the zone works on the length, not on each axis.
    const Case cases[] = {
        {0.2f, 0.0f, 0.0f}, {0.0f, -0.15f, 0.0f}, {0.6f, 0.0f, 0.5f}, {0.0f, 0.6f, 0.5f},
        {1.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 1.0f},  {1.0f, 1.0f, 1.0f}, {-0.36f, 0.48f, 0.5f},
    };
    // No update() is needed here: gamepad_stick() sees axis values set after the last one, unlike
    // the d-pad, whose moves count only after a step.
    for (const Case &c : cases) {
        pads.set_axis(5, Axis::LeftStickX, c.x);
        pads.set_axis(5, Axis::LeftStickY, c.y);
        const Vector v = controls.gamepad_stick(0, StickSide::Left);
        EXPECT_NEAR(length(v), c.length, 1e-5f) << c.x << "," << c.y;
        if (c.length > 0.0f) {
            // Same direction as the stick, with y turned downwards.
            EXPECT_NEAR(v.x * -c.y - v.y * c.x, 0.0f, 1e-5f);
            // The cross product above is zero for opposite vectors too, so the dot product rules
            // those out. For (-0.36, 0.48) the result is (-0.3, -0.4), giving 0.144 - 0.144 = 0
            // and 0.108 + 0.192 = 0.3.
            EXPECT_GE(v.x * c.x + v.y * -c.y, 0.0f);
        } else {
            EXPECT_EQ(v, (Vector{}));
        }
    }
    // The right stick is read from its own axes.
    pads.set_axis(5, Axis::RightStickY, 1.0f);
    // The left stick still holds the last row, which reads as y = -0.4, so -1 can only come from
    // the right stick.
    EXPECT_NEAR(controls.gamepad_stick(0, StickSide::Right).y, -1.0f, 1e-6f);
}

// Each source is rescaled before the sum: 0.9 gives 0.875 and 0.8 gives 0.75, together 1.625,
// which is clamped to 1. With -0.9 on the second pad the two values of 0.875 cancel.
TEST_F(ScriptedControls, StickSourcesOfOneKeySumAndClamp) {
    pads.connect(1);
    pads.connect(2);
    controls.update();
    pads.set_axis(1, Axis::LeftStickX, 0.9f);
    pads.set_axis(2, Axis::RightStickX, 0.8f);
    Bindings<std::monostate> table;
    table.stick({}, StickSource::gamepad_stick(0, StickSide::Left));
    table.stick({}, StickSource::gamepad_stick(1, StickSide::Right));
    const Vector v = controls.stick(table, {});
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    // Opposite directions cancel.
    pads.set_axis(2, Axis::RightStickX, -0.9f);
    EXPECT_NEAR(length(controls.stick(table, {})), 0.0f, 1e-6f);
    // A key without sources.
    Bindings<int> empty;
    EXPECT_EQ(controls.stick(empty, 4), (Vector{}));
}

// Lengths up to 1 pass through unchanged, so (0.3, -0.4) with length 0.5 keeps its exact values.
// (3, 4) has length 5 and becomes (0.6, 0.8).
TEST(ClampMagnitude, LongVectorsBecomeUnitAndShortOnesStay) {
    EXPECT_EQ(clamp_magnitude({0.3f, -0.4f}), (Vector{0.3f, -0.4f}));
    EXPECT_EQ(clamp_magnitude({3.0f, 4.0f}), (Vector{0.6f, 0.8f}));
    EXPECT_NEAR(length(clamp_magnitude({1.0f, 1.0f})), 1.0f, 1e-6f);
}

TEST(NoLibrary, EveryGamepadQueryIsNeutralAndKeysStillWork) {
    Controls controls = Controls::with_library(nullptr, 0.2f);
    EXPECT_FALSE(controls.has_library());
    controls.update();
    EXPECT_TRUE(controls.gamepads().empty());
    EXPECT_EQ(controls.gamepad_button(0, GamepadButton::South), neutral);
    EXPECT_EQ(controls.gamepad_stick(0, StickSide::Left), (Vector{}));
    Bindings<int> table;
    // The pad source stays in the list and adds nothing, so it must not stop the key behind it
    // from being read.
    table.button(0, ButtonSource::gamepad_button(0, GamepadButton::South));
    table.button(0, ButtonSource::key(Key::Enter));
    // There is no update() before the query: handle_key() changes the key state at once.
    controls.handle_key(Key::Enter, true);
    EXPECT_EQ(controls.button(table, 0), just_pressed);
    controls.end_frame();
}

// A starter can return an error, throw, or return a null library as if it had succeeded. None of
// these may escape with_starter(), and the controls stay usable with their dead zone set.
TEST(StartUp, FailuresPrintOneLineAndLeaveNoLibrary) {
    struct Case {
        padmap::gamepad::Starter start;
        std::string line;
    };
    // Only a returned error has its detail printed. An exception and a null library share one
    // general line, so the text "boom" does not appear.
    const Case cases[] = {
        {[] {
             return padmap::gamepad::Started(
                 std::unexpected(padmap::gamepad::StartError{.detail = "no udev"}));
         },
         "Failed to initialise the gamepad library: no udev\n"},
        {[]() -> padmap::gamepad::Started { throw std::runtime_error("boom"); },
         "Gamepad support is unavailable: the gamepad library failed during initialisation\n"},
        {[] { return padmap::gamepad::Started(std::unique_ptr<padmap::gamepad::Library>()); },
         "Gamepad support is unavailable: the gamepad library failed during initialisation\n"},
    };
    for (const Case &c : cases) {
        std::ostringstream errors;
        Controls controls = Controls::with_starter(c.start, 0.15f, errors);
        EXPECT_EQ(errors.str(), c.line);
        EXPECT_FALSE(controls.has_library());
        EXPECT_FLOAT_EQ(controls.dead_zone, 0.15f);
        controls.update();
        EXPECT_EQ(controls.gamepad_button(0, GamepadButton::Start), neutral);
    }
}

// Having no pads is a normal state and not a failure, so the error stream stays empty even after
// the first update().
TEST(StartUp, AWorkingLibraryWithNoPadsPrintsNothing) {
    ScriptedPads pads;
    std::ostringstream errors;
    Controls controls =
        Controls::with_starter([&] { return padmap::gamepad::Started(pads.library()); }, 0.2f, errors);
    EXPECT_TRUE(controls.has_library());
    controls.update();
    EXPECT_EQ(errors.str(), "");
    EXPECT_TRUE(controls.gamepads().empty());
}

// The list is kept as it was built: binding the same key again adds a third entry instead of being
// merged with the first.
TEST(Bindings, SourcesKeepTheirOrderAndDuplicates) {
    Bindings<int> table;
    table.button(2, ButtonSource::key(Key::KeyJ)).button(2, ButtonSource::key(Key::KeyZ));
    table.button(2, ButtonSource::key(Key::KeyJ));
    const auto list = table.buttons_of(2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], ButtonSource::key(Key::KeyJ));
    EXPECT_EQ(list[1], ButtonSource::key(Key::KeyZ));
    EXPECT_EQ(list[2], ButtonSource::key(Key::KeyJ));
    EXPECT_TRUE(table.buttons_of(3).empty());
    EXPECT_TRUE(Bindings<int>{}.buttons.empty());
}

} // namespace

namespace {

// Random event streams (fixed seed): connections, disconnections, events of unknown pads, every
// button and axis, NaN and out-of-range values. Queries on any pad number never fail and keep their rules.
TEST(RandomStreams, QueriesStayNeutralOrBoundedWhateverArrives) {
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    // A xorshift generator: the seed must not be zero, since shifts and exclusive-ors would then
    // give zero for ever. The result lies in 0 to bound - 1.
    const auto next = [&seed](std::uint64_t bound) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed % bound;
    };
    // The draws below use next(9), so that bound must change together with this list. -0.49 and
    // -0.5 lie on both sides of the d-pad limit.
    const float values[] = {-2.0f, -1.0f, -0.5f, -0.49f, 0.0f, 0.3f, 0.5f, 1.0f, 3.0f};
    ScriptedPads pads;
    Controls controls = Controls::with_library(pads.library(), 0.2f);
    for (int step = 0; step < 400; ++step) {
        const auto events = next(6);
        for (std::uint64_t e = 0; e < events; ++e) {
            // Ids run from 0 to 4, so at most five pads can be listed. The queries below go up to
            // number 6 and therefore reach past the end in each step.
            const auto pad = static_cast<padmap::gamepad::PadId>(next(5));
            switch (next(7)) {
            case 0:
                pads.connect(pad);
                break;
            case 1:
                pads.disconnect(pad);
                break;
            case 2:
                pads.press(pad, static_cast<Button>(next(18)));
                break;
            case 3:
                pads.release(pad, static_cast<Button>(next(18)));
                break;
            case 4:
                pads.move(pad, static_cast<Axis>(next(7)), values[next(9)]);
                break;
            case 5:
                pads.set_axis(pad, static_cast<Axis>(next(7)), values[next(9)]);
                break;
            default:
                pads.other(pad);
                break;
            }
        }
        controls.update();
        const auto &states = controls.gamepads();
        for (std::size_t i = 0; i < states.size(); ++i) {
            for (std::size_t j = i + 1; j < states.size(); ++j) {
                // Random connections often repeat an id that is already listed, and it must still
                // have a single entry.
                EXPECT_NE(states[i].id, states[j].id);
            }
        }
        for (std::size_t n = 0; n < 7; ++n) {
            for (std::size_t b = 0; b < padmap::source::gamepad_button_count; ++b) {
                const ButtonState s = controls.gamepad_button(n, static_cast<GamepadButton>(b));
                if (n >= states.size()) {
                    EXPECT_EQ(s, neutral);
                }
            }
            for (const StickSide side : {StickSide::Left, StickSide::Right}) {
                // The small allowance covers rounding when a long vector is scaled to length 1.
                EXPECT_LE(length(controls.gamepad_stick(n, side)), 1.0f + 1e-6f);
            }
        }
        controls.end_frame();
        // end_frame() has to clear the edges of all listed pads, not only of those that had events
        // in this step.
        for (const auto &state : controls.gamepads()) {
            EXPECT_TRUE(state.pressed.empty());
            EXPECT_TRUE(state.released.empty());
        }
    }
}

TEST(RandomStreams, EveryScancodeAndCodeMapsToSomeKey) {
    for (int scancode = -1000; scancode < 1000; ++scancode) {
        const auto key = padmap::key::from_sdl_scancode(scancode);
        EXPECT_LT(static_cast<std::size_t>(key), padmap::key::key_count);
    }
    for (std::uint32_t code = 190; code < 300; ++code) {
        // Compares two truth values, so both sides of the border are checked: codes 190 to 193
        // must be real keys, and 194 and above must be Unknown.
        EXPECT_EQ(padmap::key::from_code(code) == Key::Unknown, code >= 194) << code;
    }
}

} // namespace
