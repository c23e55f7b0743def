// The SDL window and input on a virtual X server without a window manager: fitting the desktop,
// full screen both ways, the pointer off the picture, confinement, key taps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sdl/sdl_platform.h"
#include "support/testdata.h"
// Last: the X11 headers define macros.
#include "platform/fixture.h"

// SDL's X11 video keeps its D-Bus connection's allocations to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace tv::test::platform {
namespace {

class SdlOnX : public ::testing::Test {
protected:
    void Open(int screenW, int screenH, SdlOptions o, bool windowManager = false) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_VIDEODRIVER");
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's GL driver keeps allocations of its own start-up to the end of the process, in
        // frames the leak checker cannot walk to tell them apart: the sanitizer build draws in
        // software (the window itself is the same).
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
        x_.emplace(screenW, screenH);
        ASSERT_TRUE(x_->ok()) << "Xvfb did not start (scripts/setup.sh installs xvfb)";
        if (windowManager) {
            ASSERT_TRUE(x_->StartWindowManager()) << "no openbox (scripts/setup.sh installs it)";
        }
        data_.emplace("sdl-x");
        sdl_.emplace(data_->str(), o);
        Settle();
    }
    void TearDown() override {
        sdl_.reset();
        x_.reset();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // Lets the X server and SDL trade their events for a moment.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            input().Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Input& input() { return *sdl_->platform().input; }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_EventType type, SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scan;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void AltEnter() {
        Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
        Key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
        Settle();
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
        input().Pump();
    }
    // A few frames, as the game draws them: the first after a resize may still be the old size.
    void Present(uint16_t colour) {
        std::vector<uint16_t> px(size_t(ScreenW) * ScreenH, colour);
        for (int i = 0; i < 3; ++i) sdl_->platform().display->Present(px.data());
        Settle();
    }
    // White as a renderer makes it from RGB565 (one channel may come out a step lower).
    static bool White(unsigned long rgb) {
        return (rgb >> 16 & 0xFF) >= 0xF0 && (rgb >> 8 & 0xFF) >= 0xF0 && (rgb & 0xFF) >= 0xF0;
    }

    std::optional<XServer> x_;
    std::optional<TempFolder> data_;
    std::optional<SdlPlatform> sdl_;
};

SdlOptions Windowed(int scale) {
    SdlOptions o;
    o.window = true;
    o.scale = scale;
    return o;
}

TEST_F(SdlOnX, AWindowTooLargeForTheDesktopIsLoweredToFit) {
    struct Case {
        int screenW, screenH, scale, w, h;
    } cases[] = {
        {1280, 1024, 2, 800, 600},   // was 1600 x 1200, partly off the screen
        {1280, 1024, 9, 800, 600},   // was silently 4
        {2560, 1600, 2, 1600, 1200},
        {2560, 1600, 3, 1600, 1200},
        {1024, 576, 1, 768, 576},    // below 800 x 600: the aspect kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " scale " + std::to_string(c.scale));
        Open(c.screenW, c.screenH, Windowed(c.scale));
        const auto g = x_->TopWindow();
        ASSERT_TRUE(g.has_value());
        EXPECT_LE(g->x + g->w, c.screenW);
        EXPECT_LE(g->y + g->h, c.screenH);
        EXPECT_EQ(g->w, c.w);
        EXPECT_EQ(g->h, c.h);
        EXPECT_EQ(sdl_->Place().w, g->w);
        // However it is resized, no smaller than 800 x 600 scaled down by half.
        const auto min = x_->MinimumSize();
        ASSERT_TRUE(min.has_value()) << "no smallest size for the window manager";
        EXPECT_EQ(min->w, 400);
        EXPECT_EQ(min->h, 300);
        TearDown();
    }
}

// Without a window manager nobody carries out a full-screen request: the window must cover
// the display itself, show the picture there, and come back to its place and size.
TEST_F(SdlOnX, AltEnterGoesFullScreenAndBackWithoutAWindowManager) {
    Open(1024, 768, Windowed(1));
    const auto before = x_->TopWindow();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->w, 800);

    AltEnter();
    EXPECT_TRUE(sdl_->Place().fullscreen);
    auto g = x_->TopWindow();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
    EXPECT_EQ(g->w, 1024);
    EXPECT_EQ(g->h, 768);
    Present(0xFFFF);
    for (auto [px, py] : {std::pair{0, 0}, {1023, 767}, {1023, 0}, {0, 767}})
        EXPECT_TRUE(White(x_->PixelAt(px, py))) << "the picture does not reach (" << px << ", " << py << ")";

    AltEnter();
    EXPECT_FALSE(sdl_->Place().fullscreen);
    g = x_->TopWindow();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->w, 800);
    EXPECT_EQ(g->h, 600);
    EXPECT_EQ(g->x, before->x);
    EXPECT_EQ(g->y, before->y);
}

// With a window manager the game asks it for full screen, and gets its window back.
TEST_F(SdlOnX, AltEnterGoesFullScreenAndBackWithAWindowManager) {
    Open(1024, 768, Windowed(1), true);
    auto g = x_->TopWindow();
    ASSERT_TRUE(g.has_value());
    EXPECT_LT(g->w, 1024);
    for (int round = 0; round < 2; ++round) {
        AltEnter();
        EXPECT_TRUE(sdl_->Place().fullscreen);
        g = x_->TopWindow();
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->w, 1024);
        EXPECT_EQ(g->h, 768);
        Present(0xFFFF);
        EXPECT_TRUE(White(x_->PixelAt(0, 0)));
        EXPECT_TRUE(White(x_->PixelAt(1023, 767)));
        AltEnter();
        EXPECT_FALSE(sdl_->Place().fullscreen);
        EXPECT_EQ(sdl_->Place().w, 800);
        EXPECT_EQ(sdl_->Place().h, 600);
        Present(0xFFFF);
        g = x_->TopWindow();
        ASSERT_TRUE(g.has_value());
        EXPECT_LT(g->w, 1024) << "still covering the display";
        EXPECT_FALSE(White(x_->PixelAt(1023, 767)));
    }
}

// Started full screen, the window it comes back to is as small as any other may be, no smaller.
TEST_F(SdlOnX, AWindowFirstShownFullScreenKeepsItsSmallestSize) {
    SdlOptions o;
    o.window = false;
    Open(1024, 768, o);
    AltEnter();
    ASSERT_FALSE(sdl_->Place().fullscreen);
    const auto g = x_->TopWindow();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->w, 800);
    const auto min = x_->MinimumSize();
    ASSERT_TRUE(min.has_value());
    EXPECT_EQ(min->w, 400);
    EXPECT_EQ(min->h, 300);
}

// The window comes back where the player left it, unless that place is on no screen now.
TEST_F(SdlOnX, ARememberedPlaceAndSizeAreUsedWhereTheyFit) {
    struct Case {
        int x, y, w, h;
        int wantX, wantY, wantW, wantH;
    } cases[] = {
        {100, 50, 1000, 700, 100, 50, 1000, 700},
        {3000, 2000, 1000, 700, (1280 - 1000) / 2, (1024 - 700) / 2, 1000, 700},  // a monitor that is gone
        {0, 0, 5000, 700, 0, 0, 1280, 700},
    };
    for (const Case& c : cases) {
        SdlOptions o = Windowed(1);
        o.windowX = c.x;
        o.windowY = c.y;
        o.windowW = c.w;
        o.windowH = c.h;
        Open(1280, 1024, o);
        const auto g = x_->TopWindow();
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(g->y, c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(g->w, c.wantW) << c.x << "," << c.y;
        EXPECT_EQ(g->h, c.wantH) << c.x << "," << c.y;
        const WindowPlace p = sdl_->Place();
        EXPECT_EQ(p, (WindowPlace{false, g->x, g->y, g->w, g->h}));
        TearDown();
    }
}

TEST_F(SdlOnX, StartingFullScreenCoversTheDisplay) {
    for (bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
        SdlOptions o;
        o.window = false;
        Open(1024, 768, o, windowManager);
        const auto g = x_->TopWindow();
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->w, 1024);
        EXPECT_EQ(g->h, 768);
        EXPECT_TRUE(sdl_->PointerConfined());
        Present(0xFFFF);
        EXPECT_TRUE(White(x_->PixelAt(1023, 767)));
        TearDown();
    }
}

TEST_F(SdlOnX, ThePointerIsConfinedInFullScreenAndInAWindowOnlyWhenAsked) {
    Open(1024, 768, Windowed(1));
    EXPECT_FALSE(sdl_->PointerConfined());
    AltEnter();
    EXPECT_TRUE(sdl_->PointerConfined());
    AltEnter();
    EXPECT_FALSE(sdl_->PointerConfined());
    TearDown();
    SdlOptions o = Windowed(1);
    o.grab = true;
    Open(1024, 768, o);
    EXPECT_TRUE(sdl_->PointerConfined());
}

// A window wider than the picture (integer scaling keeps 800 x 600 in a 1000 x 600 window):
// the borders and the outside are off the picture, and the position stays where it was.
TEST_F(SdlOnX, ThePointerOffThePictureIsNotAtItsEdge) {
    SdlOptions o = Windowed(1);
    o.windowW = 1000;
    o.windowH = 600;
    o.scaleMode = ScaleMode::Integer;
    Open(1280, 1024, o);
    Motion(100, 300);  // the picture's left edge
    EXPECT_TRUE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 0);
    EXPECT_EQ(input().PointerY(), 300);
    Motion(50, 300);  // on the border
    EXPECT_FALSE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 0);
    Motion(899, 599);
    EXPECT_TRUE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 799);
    EXPECT_EQ(input().PointerY(), 599);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    Push(leave);
    input().Pump();
    EXPECT_FALSE(input().PointerInPicture()) << "the pointer left the window";
    EXPECT_EQ(input().PointerX(), 799);
}

// The real pointer leaves the window from its left edge: the game must not go on seeing it at
// that edge (which scrolled the map on to its end).
TEST_F(SdlOnX, ThePointerLeavingTheWindowIsOffThePicture) {
    Open(1024, 768, Windowed(1));
    const auto g = x_->TopWindow();
    ASSERT_TRUE(g.has_value());
    x_->MovePointer(g->x + 400, g->y + 300);
    Settle();
    EXPECT_TRUE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 400);
    x_->MovePointer(g->x, g->y + 300);
    Settle();
    EXPECT_TRUE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 0);
    x_->MovePointer(g->x - 50, g->y + 300);
    Settle();
    EXPECT_FALSE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 0) << "the position stays where it was";
    x_->MovePointer(g->x + 200, g->y + 100);
    Settle();
    EXPECT_TRUE(input().PointerInPicture());
    EXPECT_EQ(input().PointerX(), 200);
    EXPECT_EQ(input().PointerY(), 100);
}

// A tap of Esc that begins and ends between two frames is held for one frame.
TEST_F(SdlOnX, AKeyTappedBetweenTwoFramesCountsOnce) {
    Open(1024, 768, Windowed(1));
    struct Tap {
        SDL_Scancode scan;
        SDL_Keycode sym;
        tv::Key key;
    } taps[] = {{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyEsc}, {SDL_SCANCODE_TAB, SDLK_TAB, KeyTab},
                {SDL_SCANCODE_KP_8, SDLK_KP_8, KeyUp}};
    auto held = [this](tv::Key k) { return (HeldKeys(input(), DefaultKeyBindings()) & (1u << k)) != 0; };
    for (const Tap& t : taps) {
        input().Update();
        EXPECT_FALSE(held(t.key));
        Key(SDL_KEYDOWN, t.scan, t.sym);
        Key(SDL_KEYUP, t.scan, t.sym);
        input().Pump();
        input().Update();
        EXPECT_TRUE(held(t.key)) << "the tap was lost";
        EXPECT_EQ(input().PressedScancode(), int(t.scan)) << "the key a keys screen binds";
        input().Update();
        EXPECT_FALSE(held(t.key)) << "the tap counted twice";
        EXPECT_EQ(input().PressedScancode(), 0);
    }
}

// Any key at all, bound or not, is a new press for one frame; a key held down (its repeats)
// is no new press.
TEST_F(SdlOnX, AnyKeyTappedIsANewPressOnce) {
    Open(1024, 768, Windowed(1));
    for (SDL_Scancode scan : {SDL_SCANCODE_SPACE, SDL_SCANCODE_A, SDL_SCANCODE_F12, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_P}) {
        SCOPED_TRACE(SDL_GetScancodeName(scan));
        input().Update();
        EXPECT_FALSE(input().AnyKeyPressed());
        Key(SDL_KEYDOWN, scan, SDL_GetKeyFromScancode(scan));
        input().Pump();
        input().Update();
        EXPECT_TRUE(input().AnyKeyPressed());
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.repeat = 1;
        repeat.key.keysym.scancode = scan;
        Push(repeat);
        input().Pump();
        input().Update();
        EXPECT_FALSE(input().AnyKeyPressed()) << "a repeat";
        Key(SDL_KEYUP, scan, SDL_GetKeyFromScancode(scan));
        input().Pump();
    }
}

}  // namespace

// The runner names the keys as SDL does, from a table of its own.
TEST(KeyboardKeys, TheNamesAreSdlsScancodeNames) {
    for (const KeyboardKey& k : KeyboardKeys()) {
        EXPECT_STREQ(k.name, SDL_GetScancodeName(SDL_Scancode(k.scancode))) << k.scancode;
        EXPECT_EQ(FindKeyboardKey(k.name), &k);
    }
    EXPECT_EQ(BoundTo(DefaultKeyBindings(), FindKeyboardKey("keypad 8")->scancode), KeyUp);
    EXPECT_EQ(FindKeyboardKey("Hyper"), nullptr);
}

}  // namespace tv::test::platform
