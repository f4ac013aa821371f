/*
 * Wraps one SDL window whose lifetime is that of the Window object, shared through shared_ptr.
 * Creation also queues a resize event, so the size reaches the application through the event loop
 * like any later change. Titles are written twice, through SDL and through store_x11_title.
 */
#include <hostloop/window.hpp>

#include <SDL2/SDL.h>

#include <gpu/driver_pin.hpp>

#include "x11_title.hpp"

#include <algorithm>
#include <limits>

namespace hostloop {
namespace {

// Caps the side at the largest int, so 4,000,000,000 becomes 2,147,483,647 rather than a negative
// number.
int sdl_side(std::uint32_t side) {
    return static_cast<int>(std::min<std::uint32_t>(side, std::numeric_limits<int>::max()));
}

} // namespace

std::expected<std::shared_ptr<Window>, Error> Window::create(ActiveEventLoop &,
                                                             const WindowAttributes &attributes) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (attributes.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const std::string title(attributes.title);
    SDL_Window *window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          sdl_side(attributes.width), sdl_side(attributes.height), flags);
    if (window == nullptr) {
        return std::unexpected(Error{SDL_GetError()});
    }
    store_x11_title(window, title.c_str());
    // An OpenGL window has loaded the driver already.
    gpu::keep_gl_driver_loaded();
    // SDL reports no size for a window it has just made; the application learns its view size from
    // this first resize, before the first frame.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.windowID = SDL_GetWindowID(window);
    resized.window.data1 = width;
    resized.window.data2 = height;
    // SDL copies the event into its queue, so the local may go out of scope; the loop later
    // translates it into event::Resized.
    SDL_PushEvent(&resized);
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<Window>(new Window(window));
}

// Must run while SDL video is still up, so windows have to be released before the EventLoop.
Window::~Window() {
    SDL_DestroyWindow(window_);
}

WindowId Window::id() const {
    return SDL_GetWindowID(window_);
}

std::string Window::title() const {
    return SDL_GetWindowTitle(window_);
}

void Window::set_title(std::string_view title) {
    // A string_view need not end in a null character, which the C calls require.
    const std::string text(title);
    SDL_SetWindowTitle(window_, text.c_str());
    store_x11_title(window_, text.c_str());
}

bool Window::fullscreen() const {
    // The desktop flag consists of several bits, one of them shared with exclusive fullscreen, so
    // the whole mask is compared.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::set_fullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::pair<std::uint32_t, std::uint32_t> Window::inner_size() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return {static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0))};
}

} // namespace hostloop
