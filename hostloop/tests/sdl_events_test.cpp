/*
 * Checks how SDL events turn into the host's own events, and which video drivers the host accepts.
 * Events are filled in by hand and passed to an EventTranslator, which returns a list of window id
 * and event pairs: empty for events the host ignores, two entries when a key also changes the
 * modifiers. The translator remembers the modifiers between calls, so the order of the key checks
 * matters.
 */
#include <hostloop/event_loop.hpp>
#include <hostloop/sdl_events.hpp>

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using hostloop::WindowEvent;
using hostloop::WindowId;
namespace event = hostloop::event;
using Events = std::vector<std::pair<WindowId, WindowEvent>>;

// For a size change, a and b are the width and height. The helpers put every event on window 5,
// which the expected lists repeat.
SDL_Event window_event(Uint8 kind, Sint32 a = 0, Sint32 b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 5;
    e.window.event = kind;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// The key symbol stays zero, which is SDLK_UNKNOWN, so the expected KeyboardInput values built
// from these events leave out the text.
SDL_Event key_event(Uint32 type, SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = 5;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// Visible drivers pass whatever was requested, as "wayland" does against "x11". The invisible ones
// must appear in the request, a comma-separated list whose names are matched whole, without regard
// to case or surrounding spaces: "x11, dummy" allows dummy, while "offscreenx" does not allow
// offscreen.
TEST(VideoDriver, TheInvisibleDriversOnlyWhenNamed) {
    struct Case {
        const char *chosen;
        std::optional<std::string_view> requested;
        bool allowed;
    };
    const Case cases[] = {
        {"x11", std::nullopt, true},        {"wayland", "x11", true},
        {"offscreen", std::nullopt, false}, {"dummy", std::nullopt, false},
        {"offscreen", "offscreen", true},   {"offscreen", "OFFSCREEN", true},
        {"dummy", "x11, dummy", true},      {"offscreen", "x11,dummy", false},
        {"offscreen", "", false},           {"offscreen", "offscreenx", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hostloop::video_driver_allowed(c.chosen, c.requested), c.allowed)
            << c.chosen << " / " << c.requested.value_or("(unset)");
    }
}

TEST(SdlEvents, WindowEventsOfTheHost) {
    hostloop::sdl::EventTranslator t;
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)),
              (Events{{5, event::Resized{800, 600}}}));
    // A negative side is clamped to 0, and 0 itself is passed on; raising sizes to at least 1 is
    // left to AppState.
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, -3, 0)),
              (Events{{5, event::Resized{0, 0}}}));
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_CLOSE)), (Events{{5, event::CloseRequested{}}}));
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_FOCUS_GAINED)), (Events{{5, event::Focused{true}}}));
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST)), (Events{{5, event::Focused{false}}}));
    EXPECT_EQ(t.translate(window_event(SDL_WINDOWEVENT_LEAVE)), (Events{{5, event::CursorLeft{}}}));
    EXPECT_TRUE(t.translate(window_event(SDL_WINDOWEVENT_ENTER)).empty());
    EXPECT_TRUE(t.translate(window_event(SDL_WINDOWEVENT_MOVED, 1, 1)).empty());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A quit concerns the whole process and carries no window, so it is reported under id 0, which
    // SDL gives to no window.
    EXPECT_EQ(t.translate(quit), (Events{{0, event::CloseRequested{}}}));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    EXPECT_TRUE(t.translate(pad).empty());
}

TEST(SdlEvents, KeysCarryThePhysicalKeyAndModifierChangesComeFirst) {
    hostloop::sdl::EventTranslator t;
    using padmap::key::Key;
    EXPECT_EQ(t.translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0)),
              (Events{{5, event::KeyboardInput{Key::ArrowLeft, true, false}}}));
    // The modifier change comes before the key that caused it, so a handler already knows the new
    // modifiers when the key arrives.
    EXPECT_EQ(t.translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)),
              (Events{{5, event::ModifiersChanged{.shift = true}},
                      {5, event::KeyboardInput{Key::ShiftLeft, true, false}}}));
    // Shift is still held from the step before, so there is no second ModifiersChanged; the last
    // flag marks the repeat.
    EXPECT_EQ(t.translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT, 1)),
              (Events{{5, event::KeyboardInput{Key::KeyA, true, true}}}));
    EXPECT_EQ(t.translate(key_event(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_LSHIFT | KMOD_RCTRL)),
              (Events{{5, event::ModifiersChanged{.shift = true, .control = true}},
                      {5, event::KeyboardInput{Key::ControlRight, true, false}}}));
    // SDL's modifier state no longer holds shift at its release, so the change lists control alone
    // and then the key goes up.
    EXPECT_EQ(t.translate(key_event(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_RCTRL)),
              (Events{{5, event::ModifiersChanged{.control = true}},
                      {5, event::KeyboardInput{Key::ShiftLeft, false, false}}}));
    // A scancode without a mapping is still delivered, as Key::Unknown, rather than dropped.
    EXPECT_EQ(t.translate(key_event(SDL_KEYDOWN, static_cast<SDL_Scancode>(400), KMOD_RCTRL)),
              (Events{{5, event::KeyboardInput{Key::Unknown, true, false}}}));
}

TEST(SdlEvents, KeysCarryTheirLayoutCharacterUpperCased) {
    struct Case {
        SDL_Keycode symbol;
        std::string text;
    };
    // Only characters that can be shown give text: Escape, Return and Delete are control
    // characters, and the arrow has no character. 0xF6 keeps its case, as C3 B6 is the UTF-8 form
    // of U+00F6 itself. 0xD800 is a surrogate and 0x110000 lies past the last Unicode code point,
    // so both give an empty string.
    const Case cases[] = {
        {SDLK_a, "A"},       {SDLK_z, "Z"},       {SDLK_EQUALS, "="},    {SDLK_PLUS, "+"},
        {SDLK_MINUS, "-"},   {SDLK_KP_PLUS, "+"}, {SDLK_KP_MINUS, "-"},  {SDLK_1, "1"},
        {0xF6, "\xC3\xB6"},   {SDLK_SPACE, " "},   {SDLK_ESCAPE, ""},     {SDLK_DELETE, ""},
        {SDLK_RETURN, ""},   {SDLK_LEFT, ""},     {SDLK_KP_ENTER, ""},   {SDLK_UNKNOWN, ""},
        {0xD800, ""},        {0x110000, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hostloop::sdl::key_text(c.symbol), c.text) << c.symbol;
    }
    hostloop::sdl::EventTranslator t;
    auto e = key_event(SDL_KEYDOWN, SDL_SCANCODE_K, 0);
    // The scancode gives the physical key and the symbol gives the text, so both are needed to get
    // KeyK together with "K".
    e.key.keysym.sym = SDLK_k;
    EXPECT_EQ(t.translate(e), (Events{{5, event::KeyboardInput{padmap::key::Key::KeyK, true, false, "K"}}}));
}

TEST(SdlEvents, PointerEvents) {
    hostloop::sdl::EventTranslator t;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = 2;
    motion.motion.x = 120;
    motion.motion.y = 45;
    EXPECT_EQ(t.translate(motion), (Events{{2, event::CursorMoved{120.0, 45.0}}}));
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = 2;
    press.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(t.translate(press), (Events{{2, event::MouseInput{event::MouseButton::Left, true}}}));
    press.type = SDL_MOUSEBUTTONUP;
    press.button.button = SDL_BUTTON_RIGHT;
    EXPECT_EQ(t.translate(press), (Events{{2, event::MouseInput{event::MouseButton::Right, false}}}));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = 2;
    wheel.wheel.y = 1;
    // A flipped wheel reports its values with the opposite sign, so y = 1 comes out as -1. The
    // untouched x may become -0.0, which still compares equal to 0.0.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(t.translate(wheel), (Events{{2, event::MouseWheel{0.0f, -1.0f}}}));
}

} // namespace
