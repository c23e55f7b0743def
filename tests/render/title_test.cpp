/*
 * Checks the title screen in three parts: the camera tour with the end of the intro, the fade from
 * white, and the scanner lines that follow the mouse. The tests set the viewer's state and tick
 * counters by hand, call the step functions and then DrawTitleBackdrop, and read the result from
 * the viewer or from single pixels. Steps come before drawing in a frame, since the backdrop uses
 * the fade level they leave behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/fixture.h"
#include "render/render.h"
#include "ui/steps.h"

namespace tv::test::render {
namespace {

// Dark veil black, title picture transparent, white-out veil and scanner segment white: the red
// channel of a pixel tells the opacity or strength that reached it.
struct TitleTest : ::testing::Test, RenderFixture {
    TitleTest() {
        StandardLists();
        SetItem(ListIcons, 39, 8, 6, 0);
        SetItem(ListIcons, 40, 8, 6, 0xFFFF);
        SetItem(ListIcons, 41, 2, 2, 0xFFFF);
        SetItem(ListMenu, 4, SolidImage(800, 600, 0xF81F));
        w.GameState = MainMenu;
        w.FadeLevel = 5;
        w.ViewX = 89, w.ViewY = 59;
    }
    // The top five bits of a 565 pixel, so full strength reads 31 and a strength of s out of 255
    // reads 31 * s / 255, rounded down.
    int Red(int x, int y) const { return At(x, y) >> 11; }
};

TEST_F(TitleTest, CameraTourAndTheEndOfTheTitleScreen) {
    struct Case {
        int state, slow;
        int viewX, viewY, stateAfter;
    };
    // The camera jumps at ticks 26, 17, 7 and 9 and otherwise stays put, and GameMenu does not
    // move it at all. The intro holds at ticks 0 and 1 and gives way to MainMenu from 2 on.
    const Case cases[] = {
        {MainMenu, 26, -2, -2, MainMenu},   {MainMenu, 17, 120, 22, MainMenu}, {MainMenu, 7, 0, 0, MainMenu},
        {MainMenu, 9, 90, 56, MainMenu},    {MainMenu, 8, 89, 59, MainMenu},   {MainMenu, 27, 89, 59, MainMenu},
        {OptionsMenu, 17, 120, 22, OptionsMenu}, {IntroScreen, 26, -2, -2, MainMenu},
        {GameMenu, 26, 89, 59, GameMenu},   {GameMenu, 9, 89, 59, GameMenu},
        {IntroScreen, 2, 89, 59, MainMenu}, {IntroScreen, 1, 89, 59, IntroScreen},
        {IntroScreen, 3, 89, 59, MainMenu},  {IntroScreen, 0, 89, 59, IntroScreen}, {MainMenu, 2, 89, 59, MainMenu},
        {GameTypeMenu, 2, 89, 59, GameTypeMenu},
    };
    for (const Case& c : cases) {
        w.GameState = uint8_t(c.state);
        w.game->SlowTicks = uint8_t(c.slow);
        // The view is set back for every case, as a jump in one would otherwise show up in the
        // next.
        w.ViewX = 89, w.ViewY = 59;
        AdvanceTitleTour(w);
        EndIntro(w);
        EXPECT_EQ(w.ViewX, c.viewX) << "state " << c.state << " slow " << c.slow;
        EXPECT_EQ(w.ViewY, c.viewY) << "state " << c.state << " slow " << c.slow;
        EXPECT_EQ(w.GameState, c.stateAfter) << "state " << c.state << " slow " << c.slow;
    }
}

TEST_F(TitleTest, SplashThenFadeToTheMenu) {
    w.GameState = IntroScreen;
    w.FadeLevel = 255;
    w.game->SlowTicks = 1;
    for (int f = 0; f < 3; ++f) {
        canvas.Fill(0);
        EndIntro(w);
        FadeTitle(w);
        DrawTitleBackdrop(w);
        EXPECT_EQ(w.FadeLevel, 255);
        EXPECT_EQ(At(0, 0), 0xFFFF);
        EXPECT_EQ(At(799, 599), 0xFFFF);
    }
    w.game->SlowTicks = 2;
    std::vector<int> drawn;
    for (int f = 0; f < 30; ++f) {
        canvas.Fill(0);
        // EndIntro runs before FadeTitle, so the frame that leaves the intro already fades: the
        // first level drawn is 245, not 255.
        EndIntro(w);
        FadeTitle(w);
        DrawTitleBackdrop(w);
        EXPECT_EQ(w.GameState, MainMenu);
        drawn.push_back(Red(400, 100));
        const int fade = w.FadeLevel;
        // Levels of 20 and below draw no white: 25 still gives 31 * 25 / 255 = 3, the next level,
        // 15, gives 0.
        EXPECT_EQ(Red(400, 100), fade > 20 ? 31 * fade / 255 : 0) << "frame " << f;
    }
    EXPECT_EQ(w.FadeLevel, 5);
    // 245, 235 ... 25 in 23 frames, then nothing.
    EXPECT_EQ(drawn[0], 31 * 245 / 255);
    EXPECT_EQ(drawn[22], 31 * 25 / 255);
    EXPECT_EQ(drawn[23], 0);
}

TEST_F(TitleTest, MapIsDarkenedUnderTheTitlePicture) {
    std::vector<uint16_t> title(800 * 600, 0x07E0);
    for (int y = 200; y < 500; ++y)
        for (int x = 160; x < 640; ++x) title[size_t(y) * 800 + x] = 0xF81F;  // menu area left clear
    SetItem(ListMenu, 4, MakeImage("title", 800, 600, title));
    canvas.Fill(0xFFFF);  // the map behind
    DrawTitleBackdrop(w);
    // The fade level of 5 adds no white here, so only the dark veil acts. It leaves 55 parts in
    // 255 of the white map, which reads 6.
    EXPECT_EQ(Red(400, 300), 31 * 55 / 255);
    EXPECT_EQ(At(100, 100), 0x07E0);
}

TEST_F(TitleTest, ScannerLinesFollowTheMouseOnAnElevenPixelGrid) {
    w.game->AnimA = 20;
    w.MouseX = 400, w.MouseY = 300;
    DrawTitleBackdrop(w);
    const int row = 300 / 11 * 11, column = (400 + 10) / 11 * 11;  // 297 and 407
    for (int i = 0; i <= 27; ++i) {
        // Segment 14 spans x = 398 to 414 and holds the vertical line at 407; segment 13 is its
        // left neighbour.
        if (i == 13 || i == 14) continue;  // where the vertical line crosses
        // A wave along the line, dark where the sine is not positive. Segment 0 has sin(5) below
        // zero and stays dark; segment 5 has sin(6.67), which makes s = 95 and a red of 11.
        const int s = int(255 * std::sin(20 / 4.0 + i / 3.0));
        const int x = 160 + 17 * i + 8;
        EXPECT_EQ(Red(x, row + 1), s > 0 ? 31 * s / 255 : 0) << "horizontal " << i;
        EXPECT_EQ(Red(x, row + 4), 0);
        EXPECT_EQ(Red(x, row - 1), 0);
    }
    for (int i = 0; i <= 27; ++i) {
        // Segments 8 and 9 cover y = 288 to 309, where the horizontal line from 297 crosses.
        if (i == 8 || i == 9) continue;
        const int s = int(255 * std::sin(20 / 4.0 - i / 4.0));
        const int y = 200 + 11 * i + 5;
        EXPECT_EQ(Red(column + 2, y), s > 0 ? 31 * s / 255 : 0) << "vertical " << i;
        EXPECT_EQ(Red(column + 4, y), 0);
        EXPECT_EQ(Red(column - 1, y), 0);
        EXPECT_EQ(Red(column + 2, 200 + 11 * i + 10), 0);  // a pixel's gap between segments
    }
}

TEST_F(TitleTest, ScannerLinesOnlyInsideTheMenuArea) {
    struct Case {
        int mx, my;
        bool horizontal, vertical;
    };
    // Each line depends on one coordinate alone: the horizontal one shows for my from 201 to 514,
    // the vertical one for mx from 151 to 624. The pairs 200/201, 514/515, 150/151 and 624/625 pin
    // both ends.
    const Case cases[] = {
        {400, 100, false, true}, {700, 300, true, false}, {400, 200, false, true}, {400, 201, true, true},
        {400, 514, true, true},  {400, 515, false, true}, {150, 300, true, false}, {151, 300, true, true},
        {624, 300, true, true},  {625, 300, true, false}, {0, 0, false, false},
    };
    w.game->AnimA = 10;  // both lines lit along most of their length
    for (const Case& c : cases) {
        w.MouseX = c.mx, w.MouseY = c.my;
        canvas.Fill(0);
        DrawTitleBackdrop(w);
        bool horizontal = false, vertical = false;
        const int row = c.my / 11 * 11, column = (c.mx + 10) / 11 * 11;
        // The four columns at the crossing are left out, or the vertical line's own pixels would
        // count as a horizontal one. One lit pixel elsewhere is enough, since parts of the wave
        // are dark.
        for (int x = 160; x < 160 + 17 * 28; ++x) horizontal |= At(x, row + 1) != 0 && (x < column || x >= column + 4);
        for (int y = 200; y < 200 + 11 * 28; ++y) vertical |= At(column + 1, y) != 0 && (y < row || y >= row + 4);
        EXPECT_EQ(horizontal, c.horizontal) << c.mx << ", " << c.my;
        EXPECT_EQ(vertical, c.vertical) << c.mx << ", " << c.my;
    }
}

}  // namespace
}  // namespace tv::test::render
