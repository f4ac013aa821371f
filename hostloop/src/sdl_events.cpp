/*
 * Maps each SDL event to zero, one or two window events, each paired with the id of its window.
 * The mapping is stateless except for the modifier keys, which EventTranslator remembers between
 * calls, so one translator must see the whole event stream. Small helpers convert SDL's modifier
 * bits, button numbers, sizes and key symbols into the host's own types.
 */
#include <hostloop/sdl_events.hpp>

#include <SDL2/SDL.h>
#include <runewise/utf8.hpp>

namespace hostloop::sdl {
namespace {

// Each KMOD mask covers the left and right key together, so either one sets the flag.
event::ModifiersChanged modifiers_of(Uint16 mod) {
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .control = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .super = (mod & KMOD_GUI) != 0};
}

event::MouseButton button_of(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return event::MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return event::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return event::MouseButton::Middle;
    case SDL_BUTTON_X1:
        return event::MouseButton::Back;
    case SDL_BUTTON_X2:
        return event::MouseButton::Forward;
    default:
        return event::MouseButton::Other;
    }
}

// Negative sides become 0 instead of wrapping to a huge unsigned value.
std::uint32_t pixels(Sint32 side) {
    return side > 0 ? static_cast<std::uint32_t>(side) : 0u;
}

} // namespace

std::string key_text(std::int32_t symbol) {
    // The keypad symbols carry the scancode mask, so they must be handled before the printable
    // test, which would reject them.
    if (symbol == SDLK_KP_PLUS) {
        return "+";
    }
    if (symbol == SDLK_KP_MINUS) {
        return "-";
    }
    // Keys without a character carry the scancode mask; below the space are control codes, 0x7F is Delete.
    const bool printable = symbol >= 0x20 && symbol != 0x7F && (symbol & SDLK_SCANCODE_MASK) == 0 &&
                           symbol <= 0x10FFFF && !(symbol >= 0xD800 && symbol <= 0xDFFF);
    // Also rejected are surrogates and values above 0x10FFFF, which are not valid code points to
    // encode.
    if (!printable) {
        return {};
    }
    std::string text;
    const auto code = static_cast<std::uint32_t>(symbol);
    // Only ASCII letters change: 'a' (0x61) becomes 0x41, "A", while "=" or U+00E9 is appended as
    // it is.
    runewise::append(text, code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    return text;
}

std::vector<std::pair<WindowId, WindowEvent>> EventTranslator::translate(const SDL_Event &e) {
    std::vector<std::pair<WindowId, WindowEvent>> out;
    switch (e.type) {
    case SDL_QUIT:
        // A process quit belongs to no window, hence id 0.
        out.emplace_back(0, event::CloseRequested{});
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // SDL sends this for size changes made by the program as well as by the user.
        // SDL_WINDOWEVENT_RESIZED can follow it for the same change and is left to the default
        // case, so one change is reported once.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.emplace_back(e.window.windowID,
                             event::Resized{pixels(e.window.data1), pixels(e.window.data2)});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.emplace_back(e.window.windowID, event::CloseRequested{});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.emplace_back(e.window.windowID, event::Focused{true});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.emplace_back(e.window.windowID, event::Focused{false});
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.emplace_back(e.window.windowID, event::CursorLeft{});
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto modifiers = modifiers_of(e.key.keysym.mod);
        // The remembered state is shared by all windows; the change is reported to the window of
        // the key event, ahead of the key itself, so a handler already knows the modifiers when
        // the key arrives.
        if (modifiers != modifiers_) {
            modifiers_ = modifiers;
            out.emplace_back(e.key.windowID, modifiers);
        }
        out.emplace_back(e.key.windowID,
                         event::KeyboardInput{.key = padmap::key::from_sdl_scancode(e.key.keysym.scancode),
                                              .pressed = e.type == SDL_KEYDOWN,
                                              .repeat = e.key.repeat != 0,
                                              .text = key_text(e.key.keysym.sym)});
        break;
    }
    case SDL_MOUSEMOTION:
        out.emplace_back(e.motion.windowID, event::CursorMoved{static_cast<double>(e.motion.x),
                                                               static_cast<double>(e.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.emplace_back(e.button.windowID,
                         event::MouseInput{button_of(e.button.button), e.type == SDL_MOUSEBUTTONDOWN});
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports opposite signs, so a y of -1 becomes 1 and the direction keeps
        // its meaning.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.emplace_back(e.wheel.windowID, event::MouseWheel{flip * static_cast<float>(e.wheel.x),
                                                             flip * static_cast<float>(e.wheel.y)});
        break;
    }
    case SDL_TEXTINPUT:
        out.emplace_back(e.text.windowID, event::TextInput{e.text.text});
        break;
    default:
        break;
    }
    return out;
}

} // namespace hostloop::sdl
