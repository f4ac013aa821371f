/*
 * Writes a window's title straight into its X properties through Xlib, on the display connection
 * SDL already holds. A build without X11 support gets an empty function of the same signature, so
 * callers need no conditional code.
 */
#include "x11_title.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

#if defined(ZOOMFRAY_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace hostloop {

#if defined(ZOOMFRAY_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

void store_x11_title(SDL_Window *window, const char *title) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills in the rest, so it must be set before
    // the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display *display = info.info.x11.display;
    const ::Window x_window = info.info.x11.window;
    char *list[] = {const_cast<char *>(title)};
    XTextProperty name{};
    // A positive status counts characters that have no compound-text form; the rest is still stored.
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= 0) {
        XSetWMName(display, x_window, &name);
        XFree(name.value);
    }
    // Format 8 counts in bytes, so strlen gives the length and the terminating null is not stored.
    XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), static_cast<int>(std::strlen(title)));
    // Xlib only queues these requests; without a flush they could wait in the client's buffer
    // until a later call sends them.
    XFlush(display);
}

#else

void store_x11_title(SDL_Window *, const char *) {}

#endif

} // namespace hostloop
