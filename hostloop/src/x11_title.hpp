#pragma once
// The window's names on an X server as its conventions store them.

struct SDL_Window;

namespace hostloop {

// On X: WM_NAME as STRING when Latin-1 holds the title, else as COMPOUND_TEXT, and _NET_WM_NAME as
// UTF8_STRING. SDL stores WM_NAME in the locale's encoding, under a UTF-8 character type a type
// "UTF-8" that X clients do not read. Does nothing on other video drivers.
void store_x11_title(SDL_Window *window, const char *title);

} // namespace hostloop
