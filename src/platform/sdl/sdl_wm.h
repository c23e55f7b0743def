// What the window system around the game does for it; kept apart so that the X11 headers and
// their macros stay in one file.
#pragma once

#include <SDL.h>

namespace tv {

// Whether the window manager carries out full-screen requests. Without one (a bare X server)
// nobody does, and the window must cover its display by itself.
bool WindowManagerDoesFullscreen(SDL_Window* window);

}  // namespace tv
