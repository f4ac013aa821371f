/*
 * Checks how an input device turns into a 16-bit mask of held actions, and how that mask turns
 * back into gameplay input. The table tests compare each device's bindings with expected source
 * names, and the mask tests cover conversion both ways, edges against the previous mask, and
 * reading live controls. The last tests run the whole chain: update the controls, update the
 * sticks, read the bindings into a mask, pass it through the sticks, decode it against the
 * previous mask, then end the frame.
 */
#include <zoomfray/input/device.hpp>
#include <zoomfray/input/stick.hpp>

#include <padmap/scripted.hpp>

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using padmap::controls::ButtonState;
using padmap::controls::Controls;
using padmap::gamepad::Button;
using padmap::gamepad::ScriptedPads;
using padmap::key::Key;
using padmap::source::ButtonSource;
using padmap::source::GamepadButton;
using padmap::source::GamepadButtonInput;
using zoomfray::input::Action;
using zoomfray::input::Input;
using zoomfray::input::stick::Sticks;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;
using zoomfray::versus::device::PlayerInput;

// The sources of one action as text: key names, or "pad N button B".
std::vector<std::string> described(const zoomfray::input::ActionBindings &table, Action action) {
    std::vector<std::string> out;
    // Sources keep their table order, so comparing the result also checks the order in which an
    // action's sources are bound.
    for (const ButtonSource &source : table.buttons_of(action)) {
        if (const auto *key = std::get_if<Key>(&source.kind)) {
            out.emplace_back(padmap::key::name(*key));
        } else {
            // std::get throws when the source is neither a key nor a gamepad button, so a new kind
            // of source fails the test that meets it instead of being skipped.
            const auto &pad = std::get<GamepadButtonInput>(source.kind);
            out.push_back("pad " + std::to_string(pad.gamepad) + " button " +
                          std::to_string(static_cast<int>(pad.button)));
        }
    }
    return out;
}

using Expected = std::map<Action, std::vector<std::string>>;

// Walks all_actions() rather than the expected entries, so an extra binding fails just as a
// missing one does.
void expect_table(const Device &device, const Expected &expected) {
    const auto table = device.bindings();
    // A failed ASSERT returns from this helper before the empty optional is dereferenced; the
    // calling test itself goes on.
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table->sticks.empty());
    for (const Action action : zoomfray::input::all_actions()) {
        const auto found = expected.find(action);
        // An action left out of the map must have no sources. Pause and Restart are left out for
        // both keyboard sides, so neither side may bind them.
        const std::vector<std::string> want =
            found == expected.end() ? std::vector<std::string>{} : found->second;
        EXPECT_EQ(described(*table, action), want) << "action " << static_cast<int>(action);
    }
}

TEST(DefaultBindings, ArrowSide) {
    expect_table(Device::arrow_keys(), {
                                           {Action::Left, {"ArrowLeft"}},
                                           {Action::Right, {"ArrowRight"}},
                                           {Action::Up, {"ArrowUp"}},
                                           {Action::Down, {"ArrowDown"}},
                                           {Action::Jump, {"Digit1", "Enter", "NumpadEnter"}},
                                           {Action::Turn, {"Digit2"}},
                                           {Action::Flip, {"Digit3"}},
                                           {Action::Punch, {"KeyJ", "KeyZ"}},
                                           {Action::Kick, {"KeyK", "KeyX"}},
                                           {Action::Special, {"KeyL", "KeyC"}},
                                           {Action::LayerBack, {"PageUp"}},
                                           {Action::LayerFront, {"PageDown"}},
                                       });
}

TEST(DefaultBindings, LetterSide) {
    // None of these keys appears in the arrow table above, so two players can share one keyboard.
    // Keep the two tables disjoint when changing either.
    expect_table(Device::letter_keys(), {
                                            {Action::Left, {"KeyA"}},
                                            {Action::Right, {"KeyD"}},
                                            {Action::Up, {"KeyW"}},
                                            {Action::Down, {"KeyS"}},
                                            {Action::Jump, {"Space"}},
                                            {Action::Turn, {"KeyR"}},
                                            {Action::Flip, {"KeyT"}},
                                            {Action::Punch, {"KeyF"}},
                                            {Action::Kick, {"KeyG"}},
                                            {Action::Special, {"KeyH"}},
                                            {Action::LayerBack, {"KeyE"}},
                                            {Action::LayerFront, {"KeyQ"}},
                                        });
}

TEST(DefaultBindings, GamepadBindsOnlyItsOwnPad) {
    // The button numbers are the integer values of padmap's Button, so renumbering that enum
    // breaks this table. LayerBack and LayerFront have no button here; the virtual controller test
    // reaches LayerBack through the right stick.
    expect_table(Device::gamepad(3), {
                                         {Action::Left, {"pad 3 button 10"}},
                                         {Action::Right, {"pad 3 button 11"}},
                                         {Action::Up, {"pad 3 button 8"}},
                                         {Action::Down, {"pad 3 button 9"}},
                                         {Action::Jump, {"pad 3 button 0"}},
                                         {Action::Turn, {"pad 3 button 1"}},
                                         {Action::Flip, {"pad 3 button 3"}},
                                         {Action::Punch, {"pad 3 button 2"}},
                                         {Action::Kick, {"pad 3 button 5"}},
                                         {Action::Special, {"pad 3 button 6"}},
                                         {Action::Pause, {"pad 3 button 12"}},
                                         {Action::Restart, {"pad 3 button 13"}},
                                     });
    // A computer player has no binding table at all, so bindings() must be tested before it is
    // dereferenced for a device of unknown kind.
    EXPECT_FALSE(Device::computer(Level::Easy).bindings().has_value());
}

TEST(Devices, LevelsKindsAndSameness) {
    EXPECT_EQ(zoomfray::versus::device::to_string(Level::Easy), "Easy");
    EXPECT_EQ(fmt::format("{}", Level::Normal), "Normal");
    EXPECT_EQ(fmt::format("{}", Level::Hard), "Hard");
    EXPECT_EQ(Device::computer(Level::Hard).level(), Level::Hard);
    // The payload 7 names no level, so level() gives an empty optional rather than an out-of-range
    // enum value.
    EXPECT_EQ((Device{Device::Kind::Computer, 7}).level(), std::nullopt);
    EXPECT_EQ(Device::gamepad(2).gamepad_number(), 2);
    EXPECT_EQ(Device::letter_keys().gamepad_number(), std::nullopt);
    // Keyboard sides ignore the payload, other kinds compare it.
    EXPECT_EQ((Device{Device::Kind::ArrowKeys, 9}), Device::arrow_keys());
    EXPECT_NE(Device::arrow_keys(), Device::letter_keys());
    EXPECT_NE(Device::gamepad(0), Device::gamepad(1));
    EXPECT_NE(Device::computer(Level::Easy), Device::computer(Level::Normal));
    // A control's mask is 1 shifted by its number: 15 gives 0x8000, the highest bit of the 16. The
    // hash is the plain number.
    EXPECT_EQ((zoomfray::versus::device::Control{15}).mask(), 0x8000);
    EXPECT_EQ(std::hash<zoomfray::versus::device::Control>{}({3}), 3u);
}

TEST(PlayerInputMask, BitsTwelveAndThirteenAreSwapped) {
    // Mask bit 12 is Restart and bit 13 is Pause, the reverse of the pad table, where button 12 is
    // Pause and button 13 is Restart. Button numbers therefore can't be used as bit numbers.
    const Input restart = PlayerInput::input(1u << 12, 0);
    EXPECT_TRUE(restart[Action::Restart].held);
    EXPECT_FALSE(restart[Action::Pause].held);
    const Input pause = PlayerInput::input(1u << 13, 0);
    EXPECT_TRUE(pause[Action::Pause].held);
    EXPECT_FALSE(pause[Action::Restart].held);

    // Every action alone survives the trip through the mask as itself.
    for (const Action action : zoomfray::input::all_actions()) {
        Input one;
        one[action].held = true;
        const std::uint16_t mask = PlayerInput::from_input(one).mask;
        const Input back = PlayerInput::input(mask, 0);
        // Checking the other actions too catches two actions that share a bit, which a look at the
        // one action alone would miss.
        for (const Action other : zoomfray::input::all_actions()) {
            EXPECT_EQ(back[other].held, other == action)
                << static_cast<int>(action) << "/" << static_cast<int>(other);
        }
    }
}

TEST(PlayerInputMask, EdgesComeFromThePreviousMask) {
    // 0x0091 is bits 0, 4 and 7: Left, Jump and Punch. With equal masks they stay held, and no
    // action gets an edge.
    const Input same = PlayerInput::input(0x0091, 0x0091);
    for (const Action action : zoomfray::input::all_actions()) {
        EXPECT_FALSE(same[action].pressed);
        EXPECT_FALSE(same[action].released);
    }
    EXPECT_TRUE(same[Action::Left].held);
    EXPECT_TRUE(same[Action::Jump].held);
    EXPECT_TRUE(same[Action::Punch].held);

    const Input changed = PlayerInput::input(0x0011, 0x0090); // Left down, Punch up, Jump held
    // Pressed is what is down now but was not before, 0x0011 without 0x0090 = 0x0001; released is
    // the reverse, 0x0090 without 0x0011 = 0x0080. Bit 4 is in both masks and so has no edge.
    EXPECT_EQ(changed[Action::Left], (ButtonState{.held = true, .pressed = true}));
    EXPECT_EQ(changed[Action::Punch], (ButtonState{.released = true}));
    EXPECT_EQ(changed[Action::Jump], (ButtonState{.held = true}));
}

TEST(PlayerInputMask, OfSetsNumberedBitsThatFit) {
    EXPECT_EQ(PlayerInput::of({}).mask, 0);
    EXPECT_EQ(PlayerInput::of({0, 4, 15}).mask, 0x8011);
    EXPECT_EQ(PlayerInput::of({33}).mask, 0x0002); // 33 mod 32
    // Shifts of 16 to 31 land above the mask's 16 bits and are lost, so these numbers set nothing.
    EXPECT_EQ(PlayerInput::of({16, 20, 31}).mask, 0);
    // Bits are combined with OR, so a repeated number is harmless; adding them would give 0x2000.
    EXPECT_EQ(PlayerInput::of({12, 12}).mask, 0x1000);
}

TEST(PlayerInputMask, TwoKeysOfOneActionHoldItOnce) {
    Controls controls = Controls::with_library(nullptr, 0.2f);
    const auto arrows = *Device::arrow_keys().bindings();
    // KeyJ and KeyZ are both bound to Punch, which is bit 7. Key events show up in a read after
    // update().
    controls.handle_key(Key::KeyJ, true);
    controls.handle_key(Key::KeyZ, true);
    controls.update();
    EXPECT_EQ(PlayerInput::read(controls, arrows).mask, 1u << 7);
    controls.end_frame();
    controls.handle_key(Key::KeyZ, false);
    controls.update();
    // One of the two keys is still down, so the bit must stay set: an action is held while at
    // least one of its sources is.
    EXPECT_EQ(PlayerInput::read(controls, arrows).mask, 1u << 7);
    controls.end_frame();
    controls.handle_key(Key::KeyJ, false);
    controls.update();
    EXPECT_EQ(PlayerInput::read(controls, arrows).mask, 0);
}

TEST(PlayerInputMask, ReadNeverSetsTheTopBits) {
    ScriptedPads pads;
    Controls controls = Controls::with_library(pads.library(), 0.2f);
    // The 1 is the scripted library's own id for the pad. Device::gamepad(0) below still reaches
    // it, so a device number is a position among the pads, not that id.
    pads.connect(1);
    for (int b = 0; b < 16; ++b) {
        pads.press(1, static_cast<Button>(b));
    }
    for (std::size_t k = 0; k < padmap::key::key_count; ++k) {
        controls.handle_key(static_cast<Key>(k), true);
    }
    controls.update();
    // Bits 14 and 15 (0xC000) belong to no action and must stay clear even with all keys and
    // buttons down. The pad reads 0x33FF, which is 0x3FFF less 0x0C00: bits 10 and 11 are the two
    // layer actions, which no pad button is bound to.
    for (const Device device : {Device::arrow_keys(), Device::letter_keys(), Device::gamepad(0)}) {
        const std::uint16_t mask = PlayerInput::read(controls, *device.bindings()).mask;
        EXPECT_EQ(mask & 0xC000, 0);
        EXPECT_NE(mask, 0);
    }
    // Every action reaches its bit from the pad: all fourteen bits.
    EXPECT_EQ(PlayerInput::read(controls, *Device::gamepad(0).bindings()).mask, 0x3FFF & ~0x0C00);
}

// A whole step as the game runs it for one pad, from the device to the single-player input.
struct PadToFighter : testing::Test {
    // Declared before controls, which is built from its library; members are initialised in this
    // order and destroyed in reverse.
    ScriptedPads pads;
    Controls controls = Controls::with_library(pads.library(), 0.2f);
    Sticks sticks;
    const zoomfray::input::ActionBindings bindings = *Device::gamepad(0).bindings();
    // The mask of the last step. It starts at 0, so whatever is held in the first step counts as
    // pressed.
    std::uint16_t previous = 0;

    Input step() {
        controls.update();
        sticks.update(controls);
        // The bindings hold buttons only, so stick directions join the mask here, before edges are
        // worked out. Stick and D-pad thus act as one source for an action.
        const std::uint16_t mask =
            sticks.device_held(Device::gamepad(0), PlayerInput::read(controls, bindings).mask);
        const Input input = PlayerInput::input(mask, previous);
        // Stored only after decoding; stored earlier, the two masks would be equal and no edge
        // would ever appear.
        previous = mask;
        controls.end_frame();
        return input;
    }
};

TEST_F(PadToFighter, StartPausesAndSelectRestarts) {
    pads.connect(8);
    step();
    pads.press(8, Button::Start);
    Input input = step();
    EXPECT_TRUE(input[Action::Pause].pressed);
    EXPECT_FALSE(input[Action::Restart].held);
    pads.release(8, Button::Start);
    // Both changes fall into one step, so the release of Pause and the press of Restart must be
    // reported together.
    pads.press(8, Button::Select);
    input = step();
    EXPECT_TRUE(input[Action::Pause].released);
    EXPECT_TRUE(input[Action::Restart].pressed);
    EXPECT_FALSE(input[Action::Pause].held);

    // A device state filled from Input::read agrees with PlayerInput::read.
    controls.update();
    // Select is still down, so the two masks compared here are not empty.
    EXPECT_EQ(PlayerInput::from_input(Input::read(controls, bindings)),
              PlayerInput::read(controls, bindings));
    controls.end_frame();
}

TEST_F(PadToFighter, LeftStickAndDPadBothSteer) {
    pads.connect(8);
    step();
    pads.set_axis(8, padmap::gamepad::Axis::LeftStickX, -1.0f);
    Input input = step();
    EXPECT_EQ(input[Action::Left], (ButtonState{.held = true, .pressed = true}));
    pads.set_axis(8, padmap::gamepad::Axis::LeftStickX, 0.0f);
    pads.press(8, Button::DPadLeft);
    input = step();
    // The stick let go in the same step as the D-pad took over. Both feed the same bit, so Left
    // stays held without a second press or a release.
    EXPECT_EQ(input[Action::Left], (ButtonState{.held = true}));
    pads.release(8, Button::DPadLeft);
    input = step();
    EXPECT_EQ(input[Action::Left], (ButtonState{.released = true}));
}

// SDL's virtual game controller: a real button and a real axis reach gameplay actions.
TEST(VirtualController, ButtonAndStickReachActions) {
    std::ostringstream errors;
    // The controls come first because the starter has to bring SDL up before a virtual joystick
    // can be attached.
    Controls controls = Controls::with_starter(padmap::gamepad::start_sdl, 0.2f, errors);
    ASSERT_TRUE(controls.has_library()) << errors.str();
    // With the axis and button counts at the controller enums' maximum, SDL_CONTROLLER_* values
    // serve directly as joystick indices below.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick *joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();

    Sticks sticks;
    const auto bindings = *Device::gamepad(0).bindings();
    std::uint16_t previous = 0;
    // The same order of calls as PadToFighter::step, on SDL instead of scripted pads. Capturing by
    // reference keeps previous alive between calls.
    const auto step = [&] {
        controls.update();
        sticks.update(controls);
        const std::uint16_t mask =
            sticks.device_held(Device::gamepad(0), PlayerInput::read(controls, bindings).mask);
        const Input input = PlayerInput::input(mask, previous);
        previous = mask;
        controls.end_frame();
        return input;
    };
    step();
    // Another controller plugged into the machine would raise this count and stop the test here.
    ASSERT_EQ(controls.gamepads().size(), 1u);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // SDL axes run from -32768 to 32767, so this is nearly full left. The check on Right below
    // guards against a mirrored axis.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    Input input = step();
    EXPECT_EQ(input[Action::Jump], (ButtonState{.held = true, .pressed = true}));
    EXPECT_EQ(input[Action::Left], (ButtonState{.held = true, .pressed = true}));
    EXPECT_FALSE(input[Action::Right].held);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, -32768); // right stick up
    input = step();
    EXPECT_EQ(input[Action::Jump], (ButtonState{.released = true}));
    EXPECT_TRUE(input[Action::Pause].pressed);
    EXPECT_FALSE(input[Action::Restart].held);
    EXPECT_TRUE(input[Action::LayerBack].pressed);
    EXPECT_EQ(errors.str(), "");

    // The handle is closed before its device is detached.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}

} // namespace
