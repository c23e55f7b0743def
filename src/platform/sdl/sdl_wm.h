// What the window system around the game does for it; kept apart so that the X11 headers and
// their macros stay in one file.
#pragma once

#include <SDL.h>

namespace tv {

// Whether the window manager carries out full-screen requests. Without one (a bare X server)
// nobody does, and the window must cover its display by itself.
// Asks through a hidden window of its own, made and closed here.
bool WindowManagerDoesFullscreen();

}  // namespace tv
