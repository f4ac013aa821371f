/*
 * Checks the key table from each side it can be entered: by enum value, name, numeric code and SDL
 * scancode. Numbers with no key end up as Unknown, while a name that is not in the table gives no
 * value at all. The gamepad button labels are checked here as well.
 */
#include <padmap/key.hpp>
#include <padmap/source.hpp>

#include <SDL2/SDL_scancode.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using padmap::key::Key;

TEST(KeyTable, HasOneDistinctNameForEachOfTheValues) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < padmap::key::key_count; ++i) {
        const auto key = static_cast<Key>(i);
        const std::string name(padmap::key::name(key));
        EXPECT_FALSE(name.empty());
        // insert() reports false for a name already seen, so two keys sharing a name fail at the
        // second one.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(padmap::key::from_name(name), key) << name;
    }
    // A literal on purpose of the check: the loop follows key_count, so only this line notices
    // when a key is added or dropped.
    EXPECT_EQ(seen.size(), 195u);
    // Names are matched with their case, and F36 is one past the last function key.
    EXPECT_EQ(padmap::key::from_name("keya"), std::nullopt);
    EXPECT_EQ(padmap::key::from_name("F36"), std::nullopt);
}

TEST(KeyTable, ValuesFollowTheCodeOrder) {
    struct Case {
        std::uint32_t code;
        Key key;
        const char *name;
    };
    // Codes 193 and 194 are the two sides of the table's end.
    const Case cases[] = {
        {0, Key::Backquote, "Backquote"},
        {19, Key::KeyA, "KeyA"},
        {44, Key::KeyZ, "KeyZ"},
        {57, Key::Enter, "Enter"},
        {62, Key::Space, "Space"},
        {80, Key::ArrowLeft, "ArrowLeft"},
        {101, Key::NumpadEnter, "NumpadEnter"},
        {114, Key::Escape, "Escape"},
        {159, Key::F1, "F1"},
        {193, Key::F35, "F35"},
        {194, Key::Unknown, "Unknown"},
        {100000, Key::Unknown, "Unknown"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(padmap::key::from_code(c.code), c.key) << c.code;
        EXPECT_EQ(padmap::key::name(c.key), c.name);
    }
    // F35 has code 193 but enum value 194, so a code must go through from_code() and cannot simply
    // be cast.
    EXPECT_EQ(static_cast<int>(Key::F35), 194);
}

TEST(KeyTable, SdlScancodesMapToTheKeysOfTheSameName) {
    struct Case {
        int scancode;
        const char *name;
    };
    // SDL numbers the digits from 1 to 9 and then 0, and keeps F13 to F24 apart from F1 to F12, so
    // both ends of such runs are listed. The last rows are the unknown scancode and the numbers
    // just outside SDL's range.
    const Case cases[] = {
        {SDL_SCANCODE_A, "KeyA"},
        {SDL_SCANCODE_Z, "KeyZ"},
        {SDL_SCANCODE_1, "Digit1"},
        {SDL_SCANCODE_0, "Digit0"},
        {SDL_SCANCODE_RETURN, "Enter"},
        {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
        {SDL_SCANCODE_LEFT, "ArrowLeft"},
        {SDL_SCANCODE_UP, "ArrowUp"},
        {SDL_SCANCODE_PAGEUP, "PageUp"},
        {SDL_SCANCODE_PAGEDOWN, "PageDown"},
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_F1, "F1"},
        {SDL_SCANCODE_F8, "F8"},
        {SDL_SCANCODE_F24, "F24"},
        {SDL_SCANCODE_GRAVE, "Backquote"},
        {SDL_SCANCODE_APOSTROPHE, "Quote"},
        {SDL_SCANCODE_LGUI, "SuperLeft"},
        {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
        {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
        {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_UNKNOWN, "Unknown"},
        {-1, "Unknown"},
        {SDL_NUM_SCANCODES, "Unknown"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(padmap::key::name(padmap::key::from_sdl_scancode(c.scancode)), c.name) << c.scancode;
    }
}

TEST(GamepadButtons, LabelsOfTheScreenTexts) {
    using padmap::source::GamepadButton;
    EXPECT_EQ(padmap::source::label(GamepadButton::South), "A");
    EXPECT_EQ(padmap::source::label(GamepadButton::North), "Y");
    EXPECT_EQ(padmap::source::label(GamepadButton::LeftTrigger), "LT");
    // The four directions share one text, so a label cannot be turned back into a button.
    EXPECT_EQ(padmap::source::label(GamepadButton::DPadRight), "d-pad");
    EXPECT_EQ(padmap::source::label(GamepadButton::Select), "Select");
    EXPECT_EQ(padmap::source::label(GamepadButton::RightThumb), "R3");
}

} // namespace
