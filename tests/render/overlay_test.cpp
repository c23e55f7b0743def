/*
 * Tests the developer overlay by comparing two canvases: DrawDeveloperOverlay paints the fixture's
 * own, while the tests paint the second directly with DrawPlain and Draw. A comparison means
 * something only if both sides hold the same lists and font face and start from the same fill, so
 * each setup step is done twice. Where a whole-screen match would say too little, single points
 * are sampled and matched to the colour codes of the icon items. The last test leaves the overlay
 * aside and checks that two text renderers do not depend on each other's lifetime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "render/fixture.h"
#include "render/render.h"
#include "render/ttf/ttf_text.h"

namespace tv::test::render {
namespace {

struct OverlayTest : ::testing::Test, RenderFixture {
    RenderFixture expected;  // the same lists, painted by hand from the rules
    OverlayTest() {
        StandardLists();
        expected.StandardLists();
        // A 400 x 600 backdrop in one known colour lets a test tell bare backdrop from a grid
        // cell, and from the untouched canvas to its right.
        SetItem(ListIcons, 6, SolidImage(400, 600, Rgb565(40, 40, 80)));
        expected.SetItem(ListIcons, 6, SolidImage(400, 600, Rgb565(40, 40, 80)));
        std::string err;
        const std::string face = TextRenderer::FindFace("", false);
        EXPECT_TRUE(OpenTextFace(assets, face, face, err)) << err;
        EXPECT_TRUE(OpenTextFace(expected.assets, face, face, err)) << err;
        w.DebugOverlay = 1;
    }
    void Text(int x, int y, const std::string& s, int points, TextColour c) {
        expected.assets.text->Draw(expected.canvas, x, y, s, points, c);
    }
    // Paint these after the grid: its cells start at x = 111 and would cover any text reaching
    // that far.
    void KeyLines() {
        Text(10, 10, "1:Статистика юнита", 10, Yellow);
        Text(10, 20, "2:Маска местность", 10, Yellow);
        Text(10, 30, "3:Поиск пути (использование CPU)", 10, Yellow);
    }
    // Covers the whole screen, so a stray pixel anywhere fails the test.
    bool Same() const {
        return std::equal(canvas.Pixels(), canvas.Pixels() + ScreenW * ScreenH, expected.canvas.Pixels());
    }
};

TEST_F(OverlayTest, OutsideTheUnitScreenOnlyTheBackdropAndTheKeyLines) {
    // Both parts are switched on and given data, so only the game state can account for their
    // absence.
    w.DebugPaths = w.DebugUnitDump = 1;
    w.SelectedIndex = 3;
    w.DevPathWalls[5][5] = 1;
    w.DevPathWave[6][6] = 7;
    for (int state : {MainMenu, MapView, BaseScreen, IntroScreen, RadarScreen}) {
        w.GameState = uint8_t(state);
        // A fill other than black also catches an overlay that clears the screen outside its
        // backdrop.
        canvas.Fill(0x1234);
        expected.canvas.Fill(0x1234);
        DrawDeveloperOverlay(w);
        expected.canvas.DrawPlain(expected.assets.lists[ListIcons], 6, 0, 0);
        KeyLines();
        EXPECT_TRUE(Same()) << "state " << state;
    }
    // The yellow lines are really there.
    int yellow = 0;
    // Same() would also hold if neither side drew any text, so the yellow pixels are counted on
    // the tested canvas.
    for (int y = 10; y < 45; ++y)
        for (int x = 10; x < 300; ++x) yellow += At(x, y) == Rgb565(255, 255, 0);
    EXPECT_GT(yellow, 50);
}

TEST_F(OverlayTest, PathGridCells) {
    w.GameState = UnitScreen;
    w.DebugPaths = 1;
    w.DevPathWalls[1][5] = 1;   // wall: item 14 on top
    w.DevPathWalls[2][5] = 2;   // other positive: item 13
    w.DevPathWalls[3][5] = -1;  // empty
    w.DevPathWalls[0][0] = 1;   // row and column 0 are not shown
    w.DevPathWalls[51][5] = 1;  // nor past 50
    DrawDeveloperOverlay(w);
    // The first index runs across and the second down, in steps of 11 pixels: cell(1, 5) reads
    // (116, 60).
    auto cell = [&](int a, int b) { return At(100 + 11 * a + 5, 11 * b + 5); };
    EXPECT_EQ(cell(1, 5), CodeColour(ListIcons, 14));  // clear of the key lines
    EXPECT_EQ(cell(2, 5), CodeColour(ListIcons, 13));
    EXPECT_EQ(cell(3, 5), CodeColour(ListIcons, 12));
    EXPECT_EQ(cell(50, 50), CodeColour(ListIcons, 12));
    EXPECT_EQ(At(100 + 5, 5), Rgb565(40, 40, 80));         // a = b = 0 would be here
    EXPECT_EQ(At(100 + 11 * 51 + 5, 60), 0);                 // a = 51, past the backdrop
    EXPECT_EQ(At(325, 225), CodeColour(ListIcons, 14));     // the searching robot's cell [20][20]
    EXPECT_EQ(At(100 + 11 * 20 + 5, 11 * 20 + 5), CodeColour(ListIcons, 14));
}

TEST_F(OverlayTest, WaveNumbersModulo256InTheirColour) {
    w.GameState = UnitScreen;
    w.DebugPaths = 1;
    w.DevPathWave[4][9] = 300;  // "44" in red 220, green 128
    w.DevPathWave[5][9] = 256;  // 0: not written, but its cell is marked
    w.DevPathWave[6][9] = 1;
    w.DevPathWave[7][9] = 60;   // 5 x 60 = 300 carries into green
    w.DevPathWave[8][9] = -3;
    DrawDeveloperOverlay(w);
    auto& ico = expected.assets.lists[ListIcons];
    expected.canvas.DrawPlain(ico, 6, 0, 0);
    for (int a = 1; a <= 50; ++a)
        for (int b = 1; b <= 50; ++b) {
            expected.canvas.DrawPlain(ico, 12, 100 + 11 * a, 11 * b);
            // The mark depends on the full number, not on its remainder: 256 gets one, -3 does
            // not.
            if (w.DevPathWave[a][b] > 0) expected.canvas.DrawPlain(ico, 15, 100 + 11 * a, 11 * b);
        }
    expected.canvas.DrawPlain(ico, 14, 320, 220);
    KeyLines();
    // Cell [4][9] starts at (100 + 44, 99). 300 leaves 44 modulo 256, and red is 5 x 44 = 220.
    Text(100 + 44, 99, "44", 6, TextColour{220, 128, 0});
    Text(100 + 66, 99, "1", 6, TextColour{5, 128, 0});
    // 5 x 60 = 300 leaves 44 in red, and the carried 1 raises green from 128 to 129.
    Text(100 + 77, 99, "60", 6, TextColour{300 - 256, 129, 0});
    EXPECT_TRUE(Same());
    EXPECT_EQ(At(100 + 55 + 5, 99 + 5), CodeColour(ListIcons, 15));
}

TEST_F(OverlayTest, RecordDumpWithShadowsLabelsAndTheCurrentFontSize) {
    w.GameState = UnitScreen;
    w.DebugUnitDump = 1;
    w.SelectedIndex = 12;
    // Gives each field a different value, negative up to field 7 (-1) and positive from field 8
    // (6), so swapped rows or a lost sign show up.
    for (int n = 1; n <= UnitFields; ++n) w.game->ROBOTS[1][12][n] = n * 7 - 50;
    w.game->ROBOTS[1][12][R] = 3;
    const char* labels[15] = {"",
                              "; ЖИЗНИ",
                              "; X",
                              "; Y",
                              "; R поворот (1-8)",
                              "; XX",
                              "; YY",
                              "; Skin",
                              "; Foot (ноги 167 bmp в одном скине)",
                              ";  flor gan 1",
                              "; flor gan 2",
                              "; flor gan 3",
                              "; flor 4 оборудывание",
                              "; flor 4",
                              "; flor 4"};
    // The black copy goes first and the white one lands a pixel to its right, leaving a dark left
    // edge. Labels have no shadow and sit one pixel lower.
    auto dump = [&](int points) {
        for (int n = 1; n <= UnitFields; ++n) {
            const int y = 210 + 12 * n;
            const std::string name = "ROBOTS [1,12," + std::to_string(n) + "]:=";
            const std::string value = std::to_string(w.game->ROBOTS[1][12][n]);
            Text(10, y, name, points, Black);
            Text(150, y, value, points, Black);
            Text(11, y, name, points, White);
            Text(151, y, value, points, White);
            if (n <= 14) Text(181, y + 1, labels[n], points, White);
        }
    };
    for (int paths : {0, 1}) {
        w.DebugPaths = paths;
        canvas.Fill(0);
        expected.canvas.Fill(0);
        DrawDeveloperOverlay(w);
        // Backdrop, grid, key lines, dump: the order matters because the values at x = 150 lie
        // over the grid cells.
        auto& ico = expected.assets.lists[ListIcons];
        expected.canvas.DrawPlain(ico, 6, 0, 0);
        if (paths) {
            for (int a = 1; a <= 50; ++a)
                for (int b = 1; b <= 50; ++b) expected.canvas.DrawPlain(ico, 12, 100 + 11 * a, 11 * b);
            expected.canvas.DrawPlain(ico, 14, 320, 220);
        }
        KeyLines();
        // With the grid on, the dump is expected in the 6 points of the wave numbers, even though
        // no wave is set here; the key lines stay at 10.
        dump(paths ? 6 : 10);
        EXPECT_TRUE(Same()) << "paths " << paths;
    }
    // A selection that names no slot dumps nothing.
    w.DebugPaths = 0;
    // The dump flag stays on, so the missing rows are due to the selection alone.
    w.SelectedIndex = 501;
    canvas.Fill(0);
    expected.canvas.Fill(0);
    DrawDeveloperOverlay(w);
    expected.canvas.DrawPlain(expected.assets.lists[ListIcons], 6, 0, 0);
    KeyLines();
    EXPECT_TRUE(Same());
}

}  // namespace
}  // namespace tv::test::render

namespace tv::test::render {
namespace {

// Two worlds side by side, each with its own text: closing one leaves the other drawing.
TEST(TextRenderers, CloseIndependently) {
    const std::string face = TextRenderer::FindFace("", false);
    std::string err;
    Canvas a, b;
    // Declared outside the block so that it outlives the first renderer.
    auto second = std::make_unique<TextRenderer>();
    {
        TextRenderer first;
        ASSERT_TRUE(first.Open(face, face, err)) << err;
        ASSERT_TRUE(second->Open(face, face, err)) << err;
        ASSERT_TRUE(second->Open(face, face, err)) << err;  // reopened: still one hold
        first.Draw(a, 10, 10, "ROBOTS", 10, White);
    }
    second->Draw(b, 10, 10, "ROBOTS", 10, White);
    EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + ScreenW * ScreenH, b.Pixels()));
    // Two blank canvases would also be equal, so some pure white pixels must be present.
    EXPECT_GT(std::count(b.Pixels(), b.Pixels() + ScreenW * ScreenH, uint16_t(0xFFFF)), 10);
    second.reset();
}

}  // namespace
}  // namespace tv::test::render
