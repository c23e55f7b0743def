// A virtual X server of a chosen size for the tests of the real window, and a look at the
// windows on it from outside the game.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

extern char** environ;

namespace tv::test::platform {

// Starts Xvfb on a free display and points DISPLAY at it for the life of the object.
class XServer {
public:
    XServer(int w, int h) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        if (::posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        ::close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        const char* old = std::getenv("DISPLAY");
        if (old) oldDisplay_ = old;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        display_ = XOpenDisplay(nullptr);
    }
    ~XServer() {
        if (wm_ > 0) {
            ::kill(wm_, SIGTERM);
            ::waitpid(wm_, nullptr, 0);
        }
        if (display_) XCloseDisplay(display_);
        if (oldDisplay_) ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
        else ::unsetenv("DISPLAY");
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return display_ != nullptr; }

    // Starts a window manager (openbox) on this server and waits until it says it is there.
    bool StartWindowManager() {
        const char* argv[] = {"openbox", "--sm-disable", nullptr};
        if (::posix_spawnp(&wm_, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            wm_ = -1;
            return false;
        }
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 500; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            const bool there = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, AnyPropertyType,
                                                  &type, &format, &n, &after, &data) == Success && n > 0;
            if (data) XFree(data);
            if (there) return Manages();
            ::usleep(10000);
        }
        return false;
    }

    // The largest top-level window on the server: the game's own, or the frame a window manager
    // put around it.
    struct Geometry {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Geometry> TopWindow() {
        XSync(display_, False);
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int n = 0;
        std::optional<Geometry> g;
        if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                    (!g || a.width * a.height > g->w * g->h))
                    g = Geometry{a.x, a.y, a.width, a.height};
            }
            if (children) XFree(children);
        }
        return g;
    }
    // The smallest size the largest top-level window asks a window manager to keep.
    std::optional<Geometry> MinimumSize() {
        XSync(display_, False);
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int n = 0;
        std::optional<Geometry> min;
        int area = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) {
                XWindowAttributes a;
                XSizeHints hints;
                long supplied = 0;
                if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                    a.width * a.height > area && XGetWMNormalHints(display_, children[i], &hints, &supplied)) {
                    area = a.width * a.height;
                    min = (hints.flags & PMinSize) ? std::optional(Geometry{0, 0, hints.min_width, hints.min_height})
                                                   : std::nullopt;
                }
            }
            if (children) XFree(children);
        }
        return min;
    }
    // Moves the real pointer, as a hand on the mouse would.
    void MovePointer(int x, int y) {
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }
    // The colour on the screen at (x, y) as 0xRRGGBB.
    unsigned long PixelAt(int x, int y) {
        XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return ~0ul;
        unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }

private:
    // openbox names itself before it takes map requests: a window mapped in between stays
    // unmapped for ever. Ready once it has framed a window of ours, asked again and again.
    bool Manages() {
        const Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        bool framed = false;
        for (int i = 0; i < 500 && !framed; ++i) {
            if (i % 10 == 0) {
                XUnmapWindow(display_, probe);
                XMapWindow(display_, probe);
            }
            XSync(display_, False);
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int n = 0;
            if (XQueryTree(display_, probe, &root, &parent, &children, &n)) {
                framed = parent != root;
                if (children) XFree(children);
            }
            if (!framed) ::usleep(10000);
        }
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        return framed;
    }

    pid_t pid_ = -1, wm_ = -1;
    ::Display* display_ = nullptr;
    std::optional<std::string> oldDisplay_;
};

}  // namespace tv::test::platform
