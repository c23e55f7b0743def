#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/platform.h"

namespace tv::test::app {
namespace {

// A game nobody gave a device: every slot is the null one, and the shell runs on them.
TEST(NullPlatform, AGameWithoutDevicesStartsUpToItsFirstFileAndRunsTheClock) {
    Program game;
    const Platform& p = game.platform;
    for (const void* slot : {static_cast<const void*>(p.display), static_cast<const void*>(p.input),
                             static_cast<const void*>(p.clock), static_cast<const void*>(p.media),
                             static_cast<const void*>(p.waves), static_cast<const void*>(p.files),
                             static_cast<const void*>(p.errors)})
        EXPECT_NE(slot, nullptr);

    Viewer& w = *game.world;
    // The opening music finds no device and stays closed; the demonstration map is not there.
    EXPECT_FALSE(RunSequence(w, [&w] { FormCreate(w); }));
    EXPECT_EQ(w.GameState, IntroScreen);
    EXPECT_FALSE(p.media->IsOpen());
    EXPECT_EQ(w.FadeLevel, 0) << "the steps after the map load are not done";

    w.MouseX = w.MouseY = 77;
    Scheduler sched(w);
    sched.AdvanceTo(1000);
    EXPECT_EQ(w.FrameCount, 50u) << "one frame every 20 ms: the null input always has the focus";
    EXPECT_EQ(w.MouseX, 0);
    EXPECT_EQ(w.MouseY, 0);
    EXPECT_FALSE(sched.QuitRequested());
}

// The quick start of the main menu runs in the click's own sequence; one that fails is taken
// off, so the next click on another screen starts nothing.
TEST(NullPlatform, AStartAskedForByAClickRunsOnceInThatClick) {
    Program game;
    Viewer& w = *game.world;
    w.GameState = MainMenu;
    w.HoverItem = 2;
    DXDraw1Click(w);
    // Its first file, the chassis list, is not there: the start stops before it changes anything.
    EXPECT_EQ(w.GameState, MainMenu);
    EXPECT_EQ(w.ViewX, 0);
    EXPECT_EQ(w.PendingStart, GameStart::None);

    w.GameState = MainMenu;
    w.ViewX = 40;
    w.HoverItem = 1;
    DXDraw1Click(w);
    EXPECT_EQ(w.GameState, GameTypeMenu);
    EXPECT_EQ(w.ViewX, 40);
}

}  // namespace
}  // namespace tv::test::app
