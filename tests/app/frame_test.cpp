/*
 * Checks what a frame does around the drawing: reading keys, scrolling at the picture's edges,
 * choosing whether the world ticks, and being called by the scheduler. The tests enter at
 * different depths. PollKeys and EdgeScroll are called alone for single rules, FrameDispatch for a
 * frame's work without input, and DXTimer1Timer for a whole frame that takes the mouse and keys
 * from the headless platform and presents the picture. Input is set on that platform and takes
 * effect only at the next poll, so the order of SetKey and PollKeys calls is part of what each
 * test says.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv::test::app {
namespace {

// A 500 by 500 map on a headless platform. The world holds pointers to the members above it, so it
// is declared last and goes first.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() : hp_(".") {
        w_->platform = &hp_.platform;
        w_->canvas = &canvas_;
        w_->assets = &assets_;
        w_->game->MapMaxX = 500;
        w_->game->MapMaxY = 500;
    }
    HeadlessPlatform hp_;
    Canvas canvas_;
    Assets assets_;  // empty lists: every pass runs and draws nothing
    WorldPtr w_ = NewWorld();
};

TEST_F(FrameTest, AKeyHeldOverManyFramesTogglesItsViewOnce) {
    const struct {
        Key key;
        int32_t Viewer::*flag;
    } views[] = {{KeyTab, &Viewer::DebugOverlay},
                 {Key1, &Viewer::DebugUnitDump},
                 {Key2, &Viewer::DebugMask},
                 {Key3, &Viewer::DebugPaths}};
    // Presses count, not frames: five polls with the key down make one toggle, and a second toggle
    // needs a poll that sees the key up in between.
    for (const auto& v : views) {
        SCOPED_TRACE(int(v.key));
        hp_.input.SetKey(v.key, true);
        for (int i = 0; i < 5; ++i) PollKeys(*w_);
        EXPECT_EQ((*w_).*v.flag, 1) << "held over five frames";
        hp_.input.SetKey(v.key, false);
        PollKeys(*w_);
        EXPECT_EQ((*w_).*v.flag, 1) << "the release toggles nothing";
        hp_.input.SetKey(v.key, true);
        PollKeys(*w_);
        PollKeys(*w_);
        EXPECT_EQ((*w_).*v.flag, 0) << "the next press toggles back";
        hp_.input.SetKey(v.key, false);
        PollKeys(*w_);
    }
}

TEST_F(FrameTest, EscPausesPlayStatesOnly) {
    // Esc stays down through both loops with no release between the polls, so each play state must
    // answer a key that is merely held, unlike the view toggles.
    hp_.input.SetKey(KeyEsc, true);
    // The screen to go back to is recorded apart: the setup choices stay as they were.
    for (int state : {1, 2, 3, 4}) {
        w_->GameState = uint8_t(state);
        w_->Difficulty = 3;
        w_->StartUpgrades = 2;
        PollKeys(*w_);
        EXPECT_EQ(w_->GameState, GameMenu);
        EXPECT_EQ(w_->ResumeScreen, state);
        EXPECT_EQ(w_->OptionsReturn, GameMenu);
        EXPECT_EQ(w_->Difficulty, 3);
        EXPECT_EQ(w_->StartUpgrades, 2);
    }
    // The return screens get values that opening the menu would overwrite, so a state that ignores
    // Esc must leave them exactly as they are.
    for (int state : {5, 9, 12, 13, 14}) {
        w_->GameState = uint8_t(state);
        w_->ResumeScreen = 3;
        w_->OptionsReturn = 1;
        PollKeys(*w_);
        EXPECT_EQ(w_->GameState, state);
        EXPECT_EQ(w_->ResumeScreen, 3);
        EXPECT_EQ(w_->OptionsReturn, 1);
    }
}

TEST_F(FrameTest, EdgeScrollFollowsTheTableAndItsBounds) {
    // Each edge moves both coordinates by one: top -1,-1, left -1,+1, bottom +1,+1, right +1,-1.
    // In a corner both edges apply in turn, top before left and bottom before right, and each
    // coordinate is held between 0 and 491 (500 - 9) at each move. From 491,491 the bottom edge
    // changes nothing and the right one then lowers y to 490; the other order would end at 491.
    struct Case {
        int mx, my, vx, vy, wantX, wantY;
    } cases[] = {
        {400, 0, 5, 5, 4, 4},       // top
        {0, 300, 5, 5, 4, 6},       // left
        {400, 599, 5, 5, 6, 6},     // bottom
        {799, 300, 5, 5, 6, 4},     // right
        {0, 0, 2, 0, 0, 1},         // top-left: x falls twice, y falls (not at 0) then rises
        {0, 0, 2, 5, 0, 5},
        {799, 599, 491, 491, 491, 490},  // bottom-right at the far bounds
        {400, 598, 5, 5, 5, 5},     // 598 is not past the edge
        {798, 300, 5, 5, 5, 5},
        {400, 0, 0, 0, 0, 0},
        {400, 599, 491, 491, 491, 491},
    };
    for (const Case& c : cases) {
        w_->MouseX = c.mx;
        w_->MouseY = c.my;
        w_->ViewX = c.vx;
        w_->ViewY = c.vy;
        EdgeScroll(*w_);
        EXPECT_EQ(w_->ViewX, c.wantX) << c.mx << "," << c.my << " from " << c.vx << "," << c.vy;
        EXPECT_EQ(w_->ViewY, c.wantY) << c.mx << "," << c.my << " from " << c.vx << "," << c.vy;
    }
}

// The pointer left the window with its last position on an edge: the view stays put.
TEST_F(FrameTest, NoEdgeScrollWhileThePointerIsOffThePicture) {
    const int edges[][2] = {{0, 300}, {799, 300}, {400, 0}, {400, 599}, {0, 0}};
    for (const auto& e : edges) {
        w_->MouseX = e[0];
        w_->MouseY = e[1];
        w_->ViewX = w_->ViewY = 5;
        hp_.input.inPicture = false;
        EdgeScroll(*w_);
        EXPECT_EQ(w_->ViewX, 5) << e[0] << "," << e[1];
        EXPECT_EQ(w_->ViewY, 5) << e[0] << "," << e[1];
        hp_.input.inPicture = true;
        EdgeScroll(*w_);
        // The pair is compared because one coordinate may come back to its start: at 0,0 the top
        // and left edges take 5,5 to 3,5.
        EXPECT_NE(std::pair(w_->ViewX, w_->ViewY), std::pair(5, 5)) << "back on the picture, the edge scrolls";
    }
}

TEST_F(FrameTest, TheViewNeverPassesTheMapSize) {
    w_->MouseX = 400;
    w_->MouseY = 599;
    // More calls than there are cells to cross, so the view meets the bound and goes on pushing
    // against it.
    for (int i = 0; i < 600; ++i) EdgeScroll(*w_);
    EXPECT_EQ(w_->ViewX, 491);
    EXPECT_EQ(w_->ViewY, 491);
}

TEST_F(FrameTest, ALostSelectedUnitEndsTheFrameAndReturnsToTheMap) {
    w_->GameState = UnitScreen;
    w_->SelectedIndex = 7;
    w_->PanelTable[OrdersPanel][PanelOpen] = 1;
    w_->PanelTable[UnitInfoPanel][PanelOpen] = 1;
    w_->game->ROBOTS[1][7][Life] = 0;
    FrameDispatch(*w_);
    EXPECT_EQ(w_->GameState, MapView);
    EXPECT_EQ(w_->SelectedIndex, 0);
    EXPECT_EQ(w_->PanelTable[OrdersPanel][PanelOpen], 0);
    EXPECT_EQ(w_->PanelTable[UnitInfoPanel][PanelOpen], 0);
    EXPECT_EQ(w_->game->TickCount, 0u);  // nothing more in that frame, no tick either
}

TEST_F(FrameTest, TheFollowOffsetsComeFromTheSelectedUnitInTheUnitScreen) {
    w_->GameState = UnitScreen;
    w_->SelectedIndex = 3;
    // A living unit is needed, or the frame would leave the unit screen before it took any
    // offsets.
    w_->game->ROBOTS[1][3][Life] = 10;
    w_->game->ROBOTS[1][3][XX] = 40;
    w_->game->ROBOTS[1][3][YY] = -20;
    FrameDispatch(*w_);
    EXPECT_EQ(w_->FollowDX, 40);
    EXPECT_EQ(w_->FollowDY, -20);
    // The unit stays selected, so it is the change of screen alone that clears the offsets.
    w_->GameState = MapView;
    FrameDispatch(*w_);
    EXPECT_EQ(w_->FollowDX, 0);
    EXPECT_EQ(w_->FollowDY, 0);
}

TEST_F(FrameTest, TheSimulationRunsInEveryStateButTheTitle) {
    // The world is carried from state to state, so ticks are counted as a difference, and the
    // selection and the unit's life are set anew each time: a lost unit would end the unit
    // screen's frame without a tick. The victory and defeat screens have their own cases in the
    // next test.
    for (int state : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 6}) {
        w_->GameState = uint8_t(state);
        w_->SelectedIndex = 1;
        w_->game->ROBOTS[1][1][Life] = 5;
        uint64_t before = w_->game->TickCount;
        FrameDispatch(*w_);
        EXPECT_EQ(w_->game->TickCount - before, state == 6 ? 0u : 1u) << state;
    }
}

TEST_F(FrameTest, APausedFrameDrawsWithoutATickAndTheEndScreensStandStill) {
    const struct {
        int state, paused;
        // The victory and defeat cases are not paused, so it is the screen that holds the world
        // there, while the about screen lets it run.
        uint64_t ticks;
    } cases[] = {
        {MapView, 1, 0}, {BaseScreen, 1, 0}, {RadarScreen, 1, 0}, {VictoryScreen, 0, 0},
        {DefeatScreen, 0, 0}, {AboutScreen, 0, 1}, {MapView, 0, 1},
    };
    for (const auto& c : cases) {
        w_->GameState = uint8_t(c.state);
        w_->game->Paused = uint8_t(c.paused);
        const uint64_t before = w_->game->TickCount;
        FrameDispatch(*w_);
        EXPECT_EQ(w_->game->TickCount - before, c.ticks) << c.state;
        EXPECT_EQ(w_->GameState, c.state);
    }
}

TEST_F(FrameTest, APollOfThePauseKeyTakesTheFrameAndAHeldKeyDoesNotGoOn) {
    w_->GameState = MapView;
    hp_.input.SetKey(KeyPause, true);
    hp_.input.SetKey(KeyTab, true);
    PollKeys(*w_);
    EXPECT_EQ(w_->game->Paused, 1);
    EXPECT_EQ(w_->DebugOverlay, 0) << "the pausing poll reads no other key";
    // The pause key is still down from the press that paused, and going on needs a new press.
    PollKeys(*w_);
    EXPECT_EQ(w_->game->Paused, 1);
    hp_.input.SetKey(KeyPause, false);
    hp_.input.SetKey(*FindKeyboardKey("X"), true);
    PollKeys(*w_);
    EXPECT_EQ(w_->game->Paused, 0);
    hp_.input.SetKey(*FindKeyboardKey("X"), false);
    // Polls that act on no other key must still remember which keys are down. Otherwise Tab, down
    // since before the pause, would look like a new press here and switch the overlay on.
    PollKeys(*w_);
    EXPECT_EQ(w_->DebugOverlay, 0) << "Tab was held before the pause, not pressed";
}

TEST_F(FrameTest, AnyKeyAtAllGoesOnAndEndsTheTitle) {
    const KeyboardKey* space = FindKeyboardKey("Space");
    ASSERT_NE(space, nullptr);
    for (int state : {int(MapView), int(IntroScreen)}) {
        SCOPED_TRACE(state);
        w_->GameState = uint8_t(state);
        w_->game->Paused = state == MapView;
        hp_.input.SetKey(*space, true);
        PollKeys(*w_);
        EXPECT_EQ(w_->game->Paused, 0);
        EXPECT_EQ(w_->GameState, state == MapView ? MapView : MainMenu);
        hp_.input.SetKey(*space, false);
    }
}

TEST_F(FrameTest, EscOnThePauseOpensTheInGameMenuWithTheWorldStillPaused) {
    w_->GameState = BaseScreen;
    w_->game->Paused = 1;
    hp_.input.SetKey(KeyEsc, true);
    PollKeys(*w_);
    EXPECT_EQ(w_->GameState, GameMenu);
    EXPECT_EQ(w_->ResumeScreen, BaseScreen);
    const uint64_t ticks = w_->game->TickCount;
    for (int i = 0; i < 3; ++i) DXTimer1Timer(*w_);
    EXPECT_EQ(w_->game->Paused, 1) << "the held Esc and the menu's frames leave the pause";
    EXPECT_EQ(w_->game->TickCount, ticks);
    // ".Продолжить": back to the paused screen, where a key goes on.
    hp_.input.SetKey(KeyEsc, false);
    // The click acts on HoverItem, so setting it stands in for pointing at the menu's line.
    w_->HoverItem = 1;
    ClickGameMenu(*w_);
    EXPECT_EQ(w_->GameState, BaseScreen);
    // A frame with no key down comes first, to show that returning from the menu does not end the
    // pause by itself.
    DXTimer1Timer(*w_);
    EXPECT_EQ(w_->game->Paused, 1);
    hp_.input.SetKey(*FindKeyboardKey("X"), true);
    DXTimer1Timer(*w_);
    EXPECT_EQ(w_->game->Paused, 0);
}

TEST_F(FrameTest, AFrameThatCannotDrawDoesNoWork) {
    // The frame has to give up before it reads the keys. Tab then stays unseen, and the next frame
    // that can draw still takes it as a new press, though the key was never let go.
    hp_.display.canDraw = false;
    hp_.input.SetKey(KeyTab, true);
    DXTimer1Timer(*w_);
    EXPECT_EQ(w_->DebugOverlay, 0);
    EXPECT_EQ(hp_.display.presented, 0u);
    hp_.display.canDraw = true;
    hp_.input.x = 123;
    hp_.input.y = 45;
    DXTimer1Timer(*w_);
    EXPECT_EQ(w_->DebugOverlay, 1);
    EXPECT_EQ(w_->MouseX, 123);
    EXPECT_EQ(w_->MouseY, 45);
    EXPECT_EQ(hp_.display.presented, 1u);
}

// The headless display keeps the canvas's own buffer in place of a copy: random frames handed
// over keep what a copy keeps, frame after frame, with or without frames kept, and the canvas
// always holds a whole picture.
TEST(HeadlessFrames, TheBufferTakenKeepsWhatACopyKeeps) {
    // A fixed seed, so a failure comes back with the same pixels.
    std::mt19937 rng(27);
    for (const bool keep : {true, false}) {
        Canvas canvas;
        HeadlessDisplay taking, copying;
        taking.keepFrames = copying.keepFrames = keep;
        for (int frame = 0; frame < 6; ++frame) {
            // The pointer is fetched anew each frame, since handing the buffer over may leave the
            // canvas with another one.
            uint16_t* px = canvas.Pixels();
            for (int i = 0; i < ScreenW * ScreenH; ++i) px[i] = uint16_t(rng());
            // The copy is made first, because the hand-over may take these pixels away from the
            // canvas. Where the display does not take the buffer, it gets the frame by Present
            // like the other, and the results must still agree.
            copying.Present(canvas.Pixels());
            if (!canvas.HandOver([&](std::vector<uint16_t>& p) { return taking.TakeFrame(p); }))
                taking.Present(canvas.Pixels());
            ASSERT_EQ(taking.last, copying.last) << "frame " << frame << (keep ? "" : ", frames not kept");
            ASSERT_EQ(taking.presented, copying.presented);
            ASSERT_FALSE(canvas.Blank());
            canvas.WritePixel(ScreenW - 1, ScreenH - 1, 1);  // the whole picture is there to draw on
            ASSERT_EQ(canvas.ReadPixel(ScreenW - 1, ScreenH - 1), 1);
        }
    }
}

TEST_F(FrameTest, SchedulerOrdersTimersBeforeTheFrameAndNeverCatchesUp) {
    Scheduler s(*w_);
    w_->GameState = IntroScreen;
    s.AdvanceTo(20);
    // By 20 ms: Timer1 at 5, 10, 15, 20; Timer2 at 10, 20; one frame at 20.
    EXPECT_EQ(w_->game->AnimA, 4);
    // Timer2 adds two at each firing: two firings make 4 here, and the single one at 500 makes 6.
    EXPECT_EQ(w_->game->Minute, 4);
    EXPECT_EQ(w_->FrameCount, 1u);
    // A late instant fires each timer once.
    s.RunInstant(500);
    // Catching up from 20 to 500 would have fired Timer1 96 times. It fires once, and its next
    // turn is counted from the late instant: 500 + 5 = 505, not 25.
    EXPECT_EQ(w_->game->AnimA, 5);
    EXPECT_EQ(w_->game->Minute, 6);
    EXPECT_EQ(w_->FrameCount, 2u);
    EXPECT_EQ(s.NextDue(), 505u);
}

}  // namespace
}  // namespace tv::test::app
