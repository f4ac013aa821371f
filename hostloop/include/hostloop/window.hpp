#pragma once
// One window of the window library (SDL2), made for an OpenGL surface.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <hostloop/active_loop.hpp>
#include <hostloop/error.hpp>
#include <hostloop/event.hpp>

struct SDL_Window;

namespace hostloop {

struct WindowAttributes {
    std::string title;
    // The inner size in physical pixels.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Borderless fullscreen on the window's monitor, else windowed.
    bool fullscreen = false;
};

class Window {
public:
    // Opens a resizable window with an OpenGL-capable surface while the loop runs; fails with SDL's text.
    static std::expected<std::shared_ptr<Window>, Error> create(ActiveEventLoop &loop,
                                                                const WindowAttributes &attributes);

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;
    ~Window();

    WindowId id() const;
    std::string title() const;
    void set_title(std::string_view title);
    bool fullscreen() const;
    void set_fullscreen(bool fullscreen);
    // The inner size in physical pixels.
    std::pair<std::uint32_t, std::uint32_t> inner_size() const;

    SDL_Window *sdl() const { return window_; }

private:
    explicit Window(SDL_Window *window) : window_(window) {}
    SDL_Window *window_;
};

} // namespace hostloop
