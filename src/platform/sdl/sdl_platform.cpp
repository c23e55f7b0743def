#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crash.h"
#include "platform/keyboard.h"
#include "platform/picture_scale.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_wm.h"
#include "platform/silent_media.h"
#include "platform/voices.h"

namespace tv {

namespace {

// A terminal's Ctrl+C or the system's SIGTERM ends the game at once: nobody is there to answer
// the quit question, and the replay and settings must be closed before the process is killed.
volatile std::sig_atomic_t termSignalled = 0;
extern "C" void OnTermSignal(int) { termSignalled = 1; }

void TakeTermSignals() {
    struct sigaction act{};
    act.sa_handler = OnTermSignal;
    sigemptyset(&act.sa_mask);
    sigaction(SIGTERM, &act, nullptr);
    sigaction(SIGINT, &act, nullptr);
}

// SDL names a letter key of a Cyrillic layout by its small letter; the keys' caps show capitals.
std::string UpperCyrillic(std::string s) {
    if (s.size() != 2) return s;
    auto a = static_cast<unsigned char>(s[0]), b = static_cast<unsigned char>(s[1]);
    if (a == 0xD0 && b >= 0xB0 && b <= 0xBF) b = static_cast<unsigned char>(b - 0x20);
    else if (a == 0xD1 && b >= 0x80 && b <= 0x8F) a = 0xD0, b = static_cast<unsigned char>(b + 0x20);
    else if (a == 0xD1 && b == 0x91) a = 0xD0, b = 0x81;
    s[0] = char(a);
    s[1] = char(b);
    return s;
}

class SdlClock : public Clock {
public:
    uint64_t NowMs() override { return SDL_GetTicks64(); }
    // Sleeps about 50 ms at most, so the caller has to check the clock again: at 1000 with a
    // target of 1200 it wakes near 1050. A target already past returns at once.
    void SleepUntil(uint64_t ms) override {
        uint64_t now = SDL_GetTicks64();
        if (ms > now) SDL_Delay(uint32_t(std::min<uint64_t>(ms - now, 50)));
    }
};

Area ToArea(const SDL_Rect& r) { return Area{r.x, r.y, r.w, r.h}; }

// A software rasteriser behind OpenGL (Mesa's llvmpipe under Xvfb or in a virtual machine) takes
// several milliseconds to draw the one textured rectangle of a frame; the processor puts the
// picture into the window's own pixels in a fraction of that.
bool SoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned GlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(GlRenderer) : nullptr;
    if (!name) return false;
    const std::string n = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// TARVOSS_PRESENT=renderer|surface overrides the choice (to compare the two on one machine).
std::string AskedPresent() {
    const char* p = SDL_getenv("TARVOSS_PRESENT");
    return p ? p : "";
}

class SdlDisplay : public Display {
public:
    SdlDisplay(const SdlOptions& o) : options_(o) {}
    ~SdlDisplay() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void Create() {
        const int screen = ChooseScreen();
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(screen, &usable) != 0 && SDL_GetDisplayBounds(screen, &usable) != 0)
            usable = SDL_Rect{0, 0, ScreenW, ScreenH};
        const Area area = ToArea(usable);
        WindowFit fit = options_.windowW > 0 ? FitSize(options_.windowW, options_.windowH, area)
                                             : FitWindow(options_.scale, area);
        if (fit.lowered && options_.windowW <= 0 && options_.window) {
            std::fprintf(stderr, "tarvoss: a window of %d x %d does not fit the desktop's usable area of %d x %d; "
                         "it opens at %d x %d\n", ScreenW * options_.scale, ScreenH * options_.scale, area.w, area.h,
                         fit.w, fit.h);
        }
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(screen, &bounds) != 0) bounds = usable;
        place_ = WindowPlace{false, bounds.x + (bounds.w - fit.w) / 2, bounds.y + (bounds.h - fit.h) / 2, fit.w, fit.h};
        if (options_.windowX && options_.windowY &&
            MostlyOn(Area{*options_.windowX, *options_.windowY, fit.w, fit.h}, area)) {
            place_.x = *options_.windowX;
            place_.y = *options_.windowY;
        }
        // Asked before the window exists, so that a full-screen start is one ordinary request to
        // the window manager (a hidden window made full screen and then shown can wait for ever
        // for the window manager to map it).
        wmFullscreen_ = WindowManagerDoesFullscreen();
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
        if (!options_.window && wmFullscreen_) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            fullscreen_ = true;
        }
        if (!fullscreen_) asked_ = place_;
        window_ = SDL_CreateWindow("Tarvoss", place_.x, place_.y, place_.w, place_.h, flags);
        if (!window_) throw GameError(std::string("cannot open the window: ") + SDL_GetError());
        const std::string asked = AskedPresent();
        const bool surface = (asked == "surface" || (asked != "renderer" && OnlySoftwareOpenGl(window_))) && UseSurface();
        if (!surface) {
            MakeRenderer();
            if (asked != "renderer" && SoftwareRenderer(renderer_)) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                // A window system without a surface of its own (some Wayland compositors) keeps it.
                if (!UseSurface()) MakeRenderer();
            }
        }
        if (const char* n = SDL_getenv("TARVOSS_QUIT_AFTER_PRESENTS")) quitAfterPresents_ = std::atol(n);
        if (renderer_) texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, ScreenW, ScreenH);
        if (renderer_ && !texture_) throw GameError(std::string("cannot make the screen texture: ") + SDL_GetError());
        // After the renderer, which may make the window again for its own drawing.
        if (!fullscreen_) {
            SDL_GetWindowPosition(window_, &place_.x, &place_.y);
            SDL_GetWindowSize(window_, &place_.w, &place_.h);
            SetMinimumSize();
        }
        if (!options_.window) SetFullscreen(true);
        // The game draws its own pointer over the picture.
        SDL_ShowCursor(SDL_DISABLE);
        UpdateConfinement();
    }
    bool CanDraw() override { return ready_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }
    void Present(const uint16_t* pixels) override {
        // A fixed number of frames for measuring: the game then ends as on a closed window.
        if (quitAfterPresents_ > 0 && ++presents_ == quitAfterPresents_) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (!renderer_) {
            PresentToSurface(pixels);
            return;
        }
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
        const Area r = PictureRect(w, h, options_.scaleMode);
        SDL_SetTextureScaleMode(texture_, Sharp(r) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_UpdateTexture(texture_, nullptr, pixels, ScreenW * 2);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }
    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
    void ToggleFullscreen() override { SetFullscreen(!fullscreen_); }
    void Initialise() override { ready_ = true; }

    void SetFullscreen(bool on) {
        if (on == fullscreen_) return;
        fullscreen_ = on;
        if (wmFullscreen_) {
            SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        } else if (on) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &b) != 0)
                b = SDL_Rect{0, 0, place_.w, place_.h};
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
        } else {
            SDL_SetWindowSize(window_, place_.w, place_.h);
            SDL_SetWindowPosition(window_, place_.x, place_.y);
            SDL_SetWindowBordered(window_, SDL_TRUE);
        }
        UpdateConfinement();
    }
    // The window's own events: its place and size while it is a window, and the pointer's area.
    void OnWindowEvent(const SDL_WindowEvent& e) {
        if (e.event == SDL_WINDOWEVENT_MOVED && !fullscreen_) {
            // A window manager puts its frame where the new window asked to be, so the inside
            // lands a title bar lower, and would land lower again on every start. Once, the inside
            // is put back where it asked to be: SDL places a framed window by its inside.
            if (asked_ && (e.data1 != asked_->x || e.data2 != asked_->y)) {
                const WindowPlace a = *asked_;
                asked_.reset();
                SDL_SetWindowPosition(window_, a.x, a.y);
                return;
            }
            asked_.reset();
            place_.x = e.data1;
            place_.y = e.data2;
        }
        if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            surface_ = nullptr;  // SDL makes the window's surface again, its borders not yet black
            if (!fullscreen_) {
                place_.w = e.data1;
                place_.h = e.data2;
                if (!minimumSet_) SetMinimumSize();
            }
            UpdateConfinement();
        }
    }
    // A pointer position in window coordinates as a picture pixel, or nothing off the picture.
    std::optional<PicturePoint> ToPicture(int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return WindowToPicture(x, y, w, h, options_.scaleMode);
    }
    WindowPlace Place() const {
        WindowPlace p = place_;
        p.fullscreen = fullscreen_;
        return p;
    }
    // SDL holds the pointer only while the window has the focus; this is the standing request.
    bool Confined() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_GRABBED) != 0; }
    SDL_Window* window() { return window_; }

private:
    // Whole multiples in the integer mode and the sharp mode keep every pixel square; the rest
    // is smoothed.
    bool Sharp(const Area& r) const {
        const bool whole = r.w % ScreenW == 0 && r.h % ScreenH == 0;
        return options_.scaleMode == ScaleMode::Sharp || (options_.scaleMode == ScaleMode::Integer && whole);
    }
    // Presents through the window's surface from now on, with no renderer; SDL's hint keeps the
    // surface off an OpenGL texture of its own. False when the window system gives it no surface.
    bool UseSurface() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_GetWindowSurface(window_) != nullptr;
    }
    void MakeRenderer() {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) throw GameError(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    void PresentToSurface(const uint16_t* pixels) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return;
        const Area r = PictureRect(s->w, s->h, options_.scaleMode);
        // The borders are made black once for each surface (a new size, full screen or not).
        if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            surface_ = s, surfaceW_ = s->w, surfaceH_ = s->h;
        }
        const SDL_PixelFormat* f = s->format;
        const bool xrgb = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
        if (r.w > 0 && r.h > 0) {
            if (xrgb) {
                uint32_t* at = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(r.y) * size_t(s->pitch)) + r.x;
                scaler_.Scale(pixels, ScreenW, ScreenH, at, s->pitch / 4, r.w, r.h, !Sharp(r));
            } else {
                // Another layout of the window's pixels: scaled aside, then SDL's conversion.
                scaled_.resize(size_t(r.w) * size_t(r.h));
                scaler_.Scale(pixels, ScreenW, ScreenH, scaled_.data(), r.w, r.w, r.h, !Sharp(r));
                uint8_t* at = static_cast<uint8_t*>(s->pixels) + size_t(r.y) * size_t(s->pitch) + size_t(r.x) * f->BytesPerPixel;
                SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, scaled_.data(), r.w * 4, f->format, at, s->pitch);
            }
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(window_);
    }
    // Only on the window as it will stay, and not in full screen (SDL would set a full-screen
    // window back to its old size).
    void SetMinimumSize() {
        SDL_SetWindowMinimumSize(window_, MinWindowW, MinWindowH);
        minimumSet_ = true;
    }
    // The display the remembered place lies on, else the first.
    int ChooseScreen() const {
        if (!options_.windowX || !options_.windowY) return 0;
        const Area r{*options_.windowX, *options_.windowY, std::max(options_.windowW, MinWindowW),
                     std::max(options_.windowH, MinWindowH)};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(i, &b) == 0 && MostlyOn(r, ToArea(b))) return i;
        }
        return 0;
    }
    // In full screen, and in a window when asked, the pointer stays on the picture while the
    // game has the focus (SDL lets it go when the focus goes), so its edges scroll the map on a
    // desktop of two monitors too.
    void UpdateConfinement() {
        const bool confine = fullscreen_ || options_.grab;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const Area r = PictureRect(w, h, options_.scaleMode);
        const SDL_Rect area{r.x, r.y, r.w, r.h};
        SDL_SetWindowMouseRect(window_, confine && r.w > 0 ? &area : nullptr);
        SDL_SetWindowMouseGrab(window_, confine ? SDL_TRUE : SDL_FALSE);
    }

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Without a renderer: the window's surface as last seen, and the scaler's tables.
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    PictureScaler scaler_;
    std::vector<uint32_t> scaled_;
    long presents_ = 0, quitAfterPresents_ = 0;
    WindowPlace place_;
    std::optional<WindowPlace> asked_;  // where the new window asked to be, until it has moved
    bool fullscreen_ = false, ready_ = false, wmFullscreen_ = true, minimumSet_ = false;
};

class SdlInput : public Input {
public:
    explicit SdlInput(SdlDisplay& d) : display_(d) {}
    ~SdlInput() override {
        if (pad_) SDL_GameControllerClose(pad_);
    }
    void Update() override {
        SDL_PumpEvents();
        int count = 0;
        const Uint8* k = SDL_GetKeyboardState(&count);
        // A tap that began and ended between two frames is held for this one.
        for (int i = 0; i < ScancodeCount; ++i) {
            held_[size_t(i)] = (i < count && k[i]) || tapped_[size_t(i)];
            tapped_[size_t(i)] = false;
        }
        padHeld_ = padPressed_ || (pad_ && SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A));
        padPressed_ = false;
        anyPressed_ = anyPending_;
        anyPending_ = false;
        typed_.swap(pendingText_);
        pendingText_.clear();
        pressedScancode_ = pendingScancode_;
        pendingScancode_ = 0;
    }
    int PointerX() override { return x_; }
    int PointerY() override { return y_; }
    bool ScancodeHeld(int sc) override { return sc >= 0 && sc < ScancodeCount && held_[size_t(sc)]; }
    bool ControllerFirstButton() override { return padHeld_; }
    int PressedScancode() override { return pressedScancode_; }
    std::string KeyLabel(int sc) override {
        // The layout's own label of the key at that place; SDL gives the scancode's name for a
        // key whose layout has no character.
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
        if (name && *name) return UpperCyrillic(name);
        return Input::KeyLabel(sc);
    }
    bool AnyKeyPressed() override { return anyPressed_; }
    bool PointerInPicture() override { return inside_; }
    void WantText(bool on) override {
        if (on == wantText_) return;
        wantText_ = on;
        // The system's text input (and its input method) only while a field is there.
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
        pendingText_.clear();
    }
    std::string_view Typed() override { return wantText_ ? std::string_view(typed_) : std::string_view(); }
    void Pump() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_MOUSEMOTION: Point(e.motion.x, e.motion.y); break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        // A click off the picture is no click on the drawing surface.
                        if (Point(e.button.x, e.button.y)) ++clicks_;
                    }
                    break;
                case SDL_TEXTINPUT: TypeText(e.text.text); break;
                case SDL_KEYDOWN:
                    // A held Backspace goes on deleting.
                    if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) TypeText("\b");
                    if (e.key.repeat) break;
                    if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && !(e.key.keysym.mod & KMOD_ALT)) TypeText("\r");
                    if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                        display_.ToggleFullscreen();
                        break;
                    }
                    anyPending_ = true;
                    if (const int sc = int(e.key.keysym.scancode); sc > 0 && sc < ScancodeCount) {
                        tapped_[size_t(sc)] = true;
                        if (pendingScancode_ == 0) pendingScancode_ = sc;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    anyPending_ = true;
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) padPressed_ = true;
                    break;
                case SDL_WINDOWEVENT:
                    display_.OnWindowEvent(e.window);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) active_ = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) active_ = false;
                    if (e.window.event == SDL_WINDOWEVENT_LEAVE) inside_ = false;
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                default: break;
            }
        }
    }
    bool TakeClick() override {
        if (clicks_ == 0) return false;
        --clicks_;
        return true;
    }
    bool Active() override { return active_; }
    bool QuitRequested() override { return quit_ || termSignalled != 0; }
    bool QuitSignalled() override { return termSignalled != 0; }
    void KeepOpen() override { quit_ = false; }

private:
    void TypeText(const char* text) {
        // A few frames' worth at most waits for the next Update().
        if (wantText_ && pendingText_.size() < 256) pendingText_ += text;
    }
    // Takes a pointer position in window coordinates; false when it is off the picture.
    bool Point(int wx, int wy) {
        const std::optional<PicturePoint> p = display_.ToPicture(wx, wy);
        inside_ = p.has_value();
        if (p) {
            x_ = std::clamp(p->x, 0, ScreenW - 1);
            y_ = std::clamp(p->y, 0, ScreenH - 1);
        }
        return inside_;
    }

    SdlDisplay& display_;
    SDL_GameController* pad_ = nullptr;
    static constexpr int ScancodeCount = SDL_NUM_SCANCODES;
    std::array<bool, ScancodeCount> held_{}, tapped_{};
    bool padHeld_ = false, padPressed_ = false;
    int pendingScancode_ = 0, pressedScancode_ = 0;
    bool anyPending_ = false, anyPressed_ = false;
    int x_ = ScreenW / 2, y_ = ScreenH / 2, clicks_ = 0;
    bool active_ = true, quit_ = false, inside_ = true;
    bool wantText_ = false;
    std::string pendingText_, typed_;
};

class MixerMedia : public MediaPlayer {
public:
    explicit MixerMedia(DiskFiles& files) : files_(files) {}
    ~MixerMedia() override { Close(); }
    void SetFileName(const std::string& name) override { name_ = name; }
    const std::string& FileName() const override { return name_; }
    void Open() override {
        Close();
        std::string path = files_.Resolve(name_).string();
        if (!files_.Exists(name_)) throw GameError("Cannot open the file " + name_ + ": the specified file was not found");
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) throw GameError(std::string("Cannot open ") + name_ + ": " + Mix_GetError());
        // A length the decoder cannot tell is taken as endless until the track stops by itself;
        // as 0 the keep-alive would start a new track every 10 ms.
        double d = Mix_MusicDuration(music_);
        length_ = d > 0 ? int64_t(d * 1000.0) : UnknownLength;
        pos_ = 0;
    }
    void Play() override {
        if (!music_) throw GameError("No MCI device open");
        if (playing_) return;
        if (pos_ >= length_) pos_ = 0;
        if (Mix_PlayMusic(music_, 0) != 0) throw GameError(std::string("Cannot play ") + name_ + ": " + Mix_GetError());
        if (pos_ > 0) Mix_SetMusicPosition(double(pos_) / 1000.0);
        startTicks_ = SDL_GetTicks64();
        startPos_ = pos_;
        playing_ = true;
    }
    void Stop() override {
        if (!music_) throw GameError("No MCI device open");
        pos_ = Position();
        Mix_HaltMusic();
        playing_ = false;
    }
    bool IsOpen() const override { return music_ != nullptr; }
    bool IsPlaying() const override { return playing_; }
    int64_t Position() override {
        if (!music_) throw GameError("No MCI device open");
        if (!playing_) return pos_;
        if (!Mix_PlayingMusic()) {
            // Played to its end.
            playing_ = false;
            pos_ = length_;
            return pos_;
        }
        int64_t p = startPos_ + int64_t(SDL_GetTicks64() - startTicks_);
        return std::min(p, length_ > 0 ? length_ - 1 : 0);
    }
    int64_t Length() override {
        if (!music_) throw GameError("No MCI device open");
        return length_;
    }
    void Seek(int64_t ms) override {
        if (!music_) throw GameError("No MCI device open");
        pos_ = std::clamp<int64_t>(ms, 0, length_);
        if (!playing_) return;
        Mix_SetMusicPosition(double(pos_) / 1000.0);
        startTicks_ = SDL_GetTicks64();
        startPos_ = pos_;
    }

private:
    // Keeps name_, since Open calls this before it looks up the file.
    void Close() {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
        }
        music_ = nullptr;
        playing_ = false;
    }
    static constexpr int64_t UnknownLength = INT64_MAX;
    DiskFiles& files_;
    std::string name_;
    Mix_Music* music_ = nullptr;
    bool playing_ = false;
    int64_t length_ = 0, pos_ = 0, startPos_ = 0;
    uint64_t startTicks_ = 0;
};

// Converts the sounds to the mixer's format once, at load, so that playing one only has to find a
// channel.
class MixerWaves : public WaveDevice {
public:
    ~MixerWaves() override { Free(); }
    // Every sound adds an entry, even one that stays silent, so the numbers passed to Play match
    // the places in the list.
    void Load(std::vector<Sound> sounds) override {
        Free();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        for (size_t i = 0; i < sounds.size(); ++i) {
            Sound& s = sounds[i];
            SDL_AudioCVT cvt;
            Chunk c;
            // The conversion grows a sound by the rate and channel ratio: a list that claims a
            // very long sound at a low rate would ask for gigabytes. Such a sound stays silent.
            const uint64_t frames = s.channels > 0 ? s.samples.size() / size_t(s.channels) : 0;
            // At 22050 Hz the limit is 661500 frames. The product is taken in 64 bits so that a
            // high rate can't overflow it.
            if (s.rate <= 0 || frames > uint64_t(s.rate) * MaxEffectSeconds) {
                std::fprintf(stderr, "warning: sound %zu of the wave list (%s) is longer than %d s; it stays silent\n",
                             i, s.name.c_str(), MaxEffectSeconds);
            } else if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(s.channels), s.rate, format, Uint8(channels), rate) >= 0) {
                size_t bytes = s.samples.size() * 2;
                // SDL converts in place, so the buffer needs room for the largest stage: 2000
                // bytes with a len_mult of 4 take 8000.
                c.data.assign(bytes * size_t(std::max(cvt.len_mult, 1)), 0);
                std::memcpy(c.data.data(), s.samples.data(), bytes);
                cvt.len = int(bytes);
                cvt.buf = c.data.data();
                if (cvt.needed) SDL_ConvertAudio(&cvt);
                // Without a conversion len_cvt holds no result, so the source length counts.
                // Shrinking doesn't move the vector's memory, and the chunk made next points into
                // it.
                c.data.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
                c.chunk = Mix_QuickLoad_RAW(c.data.data(), Uint32(c.data.size()));
            }
            chunks_.push_back(std::move(c));
        }
    }
    int Count() const override { return int(chunks_.size()); }
    void Play(int n) override {
        if (n < 0 || n >= Count() || !chunks_[size_t(n)].chunk) return;
        const int ch = voices_.Pick([](int c) { return Mix_Playing(c) != 0; });
        // A picked channel that is still busy is cut off to make room. The picker hears of a start
        // only when the mixer accepted it.
        if (Mix_Playing(ch)) Mix_HaltChannel(ch);
        if (Mix_PlayChannel(ch, chunks_[size_t(n)].chunk, 0) >= 0) voices_.Started(ch);
    }

    // Enough voices for the densest battle near the view; past them the oldest gives way.
    static constexpr int MixerChannels = 256;
    static constexpr int MaxEffectSeconds = 30;

private:
    // `chunk` points into `data` without owning the samples. Moving a Chunk keeps that buffer in
    // place; a copy would still point at the original's.
    struct Chunk {
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };
    // Channels are halted first because they read straight from the buffers freed here.
    // Mix_FreeChunk releases just the chunk's header; the samples go with the vectors.
    void Free() {
        Mix_HaltChannel(-1);
        for (Chunk& c : chunks_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        chunks_.clear();
    }
    std::vector<Chunk> chunks_;
    VoicePicker voices_{MixerChannels};
};

// Remembers the number of sounds so that Count answers as it would with audio.
class NullWaves : public WaveDevice {
public:
    void Load(std::vector<Sound> sounds) override { count_ = int(sounds.size()); }
    int Count() const override { return count_; }
    void Play(int) override {}

private:
    int count_ = 0;
};

class MessageBoxErrors : public ErrorReport {
public:
    explicit MessageBoxErrors(SdlDisplay& d) : display_(d) {}
    void Report(const std::string& text) override {
        std::fprintf(stderr, "error: %s\n", text.c_str());
        CrashNote("error: " + text);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tarvoss", text.c_str(), display_.window());
    }

private:
    SdlDisplay& display_;
};

// The drivers that show nothing are taken only when SDL_VIDEODRIVER names them.
bool AskedForDriver(const char* driver) {
    if (!driver) return false;
    const std::string d = driver;
    if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::string(asked).find(d) != std::string::npos;
}

std::string NoDisplayText(const std::string& why) {
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    std::string text = "no display to show the game on: ";
    if ((!x || !*x) && (!wl || !*wl))
        text += "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else {
        text += "cannot open";
        if (x && *x) text += std::string(" the X display DISPLAY=") + x;
        if (x && *x && wl && *wl) text += " nor";
        if (wl && *wl) text += std::string(" the Wayland display WAYLAND_DISPLAY=") + wl;
    }
    return text + " (" + why + "); start it from a desktop session";
}

}  // namespace

// Member order matters: input and errors hold references to display, so it is built before them
// and destroyed after them.
struct SdlPlatform::Impl {
    Impl(const std::string& folder, const SdlOptions& o) : files(folder), display(o), input(display), errors(display) {}
    DiskFiles files;
    SdlClock clock;
    SdlDisplay display;
    SdlInput input;
    MessageBoxErrors errors;
    std::unique_ptr<MediaPlayer> media;
    std::unique_ptr<WaveDevice> waves;
    bool mixerOpen = false;
};

SdlPlatform::SdlPlatform(const std::string& dataFolder, const SdlOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::string why = SDL_GetError();
        SDL_Quit();
        throw GameError(NoDisplayText(why));
    }
    // SDL falls back on a driver that shows nothing; a game nobody can see would run for ever.
    if (!AskedForDriver(SDL_GetCurrentVideoDriver())) {
        std::string why = std::string("SDL found only its \"") + SDL_GetCurrentVideoDriver() + "\" video driver";
        SDL_Quit();
        throw GameError(NoDisplayText(why));
    }
    // After SDL's own handlers, which would make a signal a window's close.
    TakeTermSignals();
    impl_ = std::make_unique<Impl>(dataFolder, options);
    impl_->display.Create();
    SetWindowIconFromData(impl_->display.window(), dataFolder);
    bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio) {
        Mix_Init(MIX_INIT_MP3);
        audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (audio) {
        Mix_AllocateChannels(MixerWaves::MixerChannels);
        // Headroom for a blast over loud music: the effects alone never clip.
        Mix_VolumeMusic(MIX_MAX_VOLUME * 7 / 10);
        impl_->mixerOpen = true;
        impl_->media = std::make_unique<MixerMedia>(impl_->files);
        impl_->waves = std::make_unique<MixerWaves>();
    } else {
        std::fprintf(stderr, "warning: no audio device (%s); the game runs silent\n", SDL_GetError());
        silent_ = true;
        impl_->media = std::make_unique<SilentMediaPlayer>(impl_->files, impl_->clock);
        impl_->waves = std::make_unique<NullWaves>();
    }
    platform_.display = &impl_->display;
    platform_.input = &impl_->input;
    platform_.clock = &impl_->clock;
    platform_.media = impl_->media.get();
    platform_.waves = impl_->waves.get();
    platform_.files = &impl_->files;
    platform_.errors = &impl_->errors;
}

WindowPlace SdlPlatform::Place() const { return impl_->display.Place(); }
bool SdlPlatform::PointerConfined() const { return impl_->display.Confined(); }

SdlPlatform::~SdlPlatform() {
    if (impl_) {
        // Chunks and music are freed while the mixer is still open; the window goes after that,
        // and SDL_Quit comes last.
        impl_->waves.reset();
        impl_->media.reset();
        if (impl_->mixerOpen) {
            Mix_CloseAudio();
            Mix_Quit();
        }
    }
    impl_.reset();
    SDL_Quit();
}

}  // namespace tv
