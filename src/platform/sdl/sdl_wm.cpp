/*
 * Answers two questions about the display from what an X server announces. The full-screen check
 * makes a hidden probe window to reach the connection, then searches the root window's list of
 * supported hints; the rendering check looks for extensions by name. Off X11 both give the
 * favourable answer: full screen works, and rendering is not limited to software.
 */
#include "platform/sdl/sdl_wm.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>

namespace tv {

namespace {
bool X11DoesFullscreen(const SDL_SysWMinfo& info) {
    ::Display* d = info.info.x11.display;
    // With True the atom is looked up but not created, so None means the name is unknown to the
    // server and the answer is already no.
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success && data) {
        // Xlib hands over format 32 items as C longs, the size of an Atom, even where long has 64
        // bits.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
    }
    if (data) XFree(data);
    return found;
}
}  // namespace

bool OnlySoftwareOpenGl(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* d = info.info.x11.display;
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(d, direct, &opcode, &event, &error)) return false;
    return true;
}

bool WindowManagerDoesFullscreen() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!probe) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Anything but X11 (a Wayland compositor) carries the request out.
    const bool does = !SDL_GetWindowWMInfo(probe, &info) || info.subsystem != SDL_SYSWM_X11 || X11DoesFullscreen(info);
    SDL_DestroyWindow(probe);
    return does;
}

}  // namespace tv
