// What the window system around the game does for it; kept apart so that the X11 headers and
// their macros stay in one file.
#pragma once

#include <SDL.h>

namespace tv {

// Whether the window manager carries out full-screen requests. Without one (a bare X server)
// nobody does, and the window must cover its display by itself.
// Asks through a hidden window of its own, made and closed here.
bool WindowManagerDoesFullscreen();

// True on an X server that offers no direct rendering to a graphics card (neither DRI nor
// NVIDIA's own GLX): OpenGL there can only be a software rasteriser (Xvfb, a bare virtual
// machine). Known before anything of OpenGL is loaded, which would take some 50 MB.
bool OnlySoftwareOpenGl(SDL_Window* window);

}  // namespace tv
