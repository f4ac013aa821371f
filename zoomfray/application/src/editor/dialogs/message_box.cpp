// Messages through SDL's message box, over the game's window.
#include "native.hpp"

#include <string_view>

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <fmt/ostream.h>

namespace zoomfray::editor::dialogs {

namespace {

bool has_text(const char *value) {
    return value != nullptr && *value != '\0';
}

// SDL shows its boxes through the game's window system; without one it may even report success for a
// box nobody saw, so the box is only tried over a real window system.
std::optional<std::string> missing_window_system() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return std::string("no display");
    }
    const char *current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = has_text(current) ? current : "";
    if (driver == "x11" || driver == "wayland") {
        return std::nullopt;
    }
    return fmt::format("the video driver \"{}\" has no display", driver);
}

} // namespace

Reply<std::string> show_message(const Message &message, std::ostream &notices) {
    const auto unavailable = [&](std::string reason) -> Reply<std::string> {
        fmt::print(notices, "No dialog can be shown ({}): {}: {}\n", reason, message.title, message.text);
        return std::unexpected(Unavailable{std::move(reason)});
    };
    if (auto missing = missing_window_system()) {
        return unavailable(std::move(*missing));
    }

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < message.buttons.size(); ++i) {
        buttons.push_back({0, static_cast<int>(i), message.buttons[i].c_str()});
    }
    const Uint32 level = message.level == Level::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_Window *parent = SDL_GL_GetCurrentWindow(); // the game's window, or none
    const SDL_MessageBoxData data{level | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                  parent,
                                  message.title.c_str(),
                                  message.text.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return unavailable(fmt::format("SDL: {}", SDL_GetError()));
    }
    if (pressed < 0 || static_cast<std::size_t>(pressed) >= message.buttons.size()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{message.buttons[static_cast<std::size_t>(pressed)]};
}

} // namespace zoomfray::editor::dialogs
