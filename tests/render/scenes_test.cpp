// Whole screens of the panel passes with pictures that read at a glance, written as PNG files
// into the build folder to be looked at; each also checks the few pixels that tell it is right.
#include <gtest/gtest.h>

#include <random>

#include "render/fixture.h"
#include "render/render.h"
#include "render/ttf/ttf_text.h"
#include "ui/steps.h"

namespace tv::test::render {
namespace {

// A framed panel: a border of `edge` around `fill`.
Image Panel(int w, int h, uint16_t fill, uint16_t edge) {
    // The cast comes before the product, so the pixel count is worked out in size_t rather than
    // int.
    std::vector<uint16_t> px(size_t(w) * h, fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) px[size_t(y) * w + x] = edge;
    return MakeImage("panel", w, h, px);
}

// A disc on a transparent square, as a part picture.
Image Disc(int size, int radius, uint16_t colour) {
    std::vector<uint16_t> px(size_t(size) * size, 0xF81F);
    // Disc(90, 30) has its centre at pixel 45, so it covers columns 15 to 75 of row 45 and leaves
    // the rest of the square in the key colour.
    const int c = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= radius * radius) px[size_t(y) * size + x] = colour;
    return MakeImage("disc", size, size, px);
}

// Flat panels, part discs and a patterned map that the scenes share, built anew for each test
// because GoogleTest makes a fresh fixture object every time. The checks quote these colours to
// tell which list item reached the canvas, so a colour changed here must be changed there too.
struct SceneTest : ::testing::Test, RenderFixture {
    SceneTest() {
        StandardLists();
        StartPositions();
        const uint16_t edge = Rgb565(160, 170, 180);
        SetItem(ListMenu, 0, Panel(800, 600, Rgb565(70, 80, 100), edge));
        SetItem(ListMenu, 1, Panel(160, 260, Rgb565(20, 30, 20), edge));
        SetItem(ListMenu, 2, Panel(800, 600, Rgb565(30, 30, 40), edge));
        SetItem(ListMenu, 3, Panel(250, 40, Rgb565(120, 130, 140), edge));
        SetItem(ListMenu, 5, Panel(150, 150, Rgb565(10, 20, 10), edge));
        SetItem(ListMenu, 6, Panel(200, 140, Rgb565(20, 25, 30), edge));
        SetItem(ListMenu, 7, Panel(800, 600, Rgb565(15, 20, 15), edge));
        SetItem(ListIcons, 2, 1, 1, Rgb565(0, 230, 0));
        SetItem(ListIcons, 3, 1, 1, Rgb565(90, 90, 90));
        SetItem(ListIcons, 4, 1, 1, Rgb565(250, 200, 0));
        const uint16_t dots[8] = {Rgb565(110, 90, 60),  Rgb565(200, 200, 200), Rgb565(0, 255, 0),  Rgb565(255, 0, 0),
                                  Rgb565(0, 128, 255), Rgb565(255, 255, 0),   Rgb565(255, 0, 255), Rgb565(0, 255, 255)};
        for (int i = 0; i < 8; ++i) SetItem(ListIcons, 42 + i, 1, 1, dots[i]);
        // Six sides of 20 frames, one side after the other: side index 2, frame 5 is item 45.
        for (int s = 0; s < 6; ++s)
            for (int f = 0; f < 20; ++f) SetItem(ListFlags, s * 20 + f, 50, 20, Rgb565(4 * (s + 1), 2, 8 - s));
        // The remainder keeps the varying channel in range: green 120 to 219 here, blue 200 to 249
        // below.
        for (int i = 0; i < 672; ++i) SetItem(ListFoot, i, Disc(200, 60, Rgb565(200, 120 + i % 100, 60)));
        for (int i = 0; i < 824; ++i) SetItem(ListGun, i, Disc(100, 35, Rgb565(60, 140, 200 + i % 50)));
        for (int i : {11, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37})
            SetItem(ListIcons, i, Disc(90, 30, Rgb565(40 + 9 * i, 200 - 4 * i, 120)));
        std::vector<uint16_t> frame(90 * 90, 0xF81F);
        // One index walks the top row, bottom row, left column and right column at once; the
        // inside keeps the key.
        for (int k = 0; k < 90; ++k) frame[k] = frame[89 * 90 + k] = frame[k * 90] = frame[k * 90 + 89] = edge;
        SetItem(ListIcons, 8, MakeImage("frame", 90, 90, frame));
        SetItem(ListIcons, 7, 90, 90, Rgb565(20, 20, 20));
        SetItem(ListIcons, 9, Disc(90, 25, Rgb565(0, 0, 255)));
        SetItem(ListIcons, 10, Disc(90, 25, Rgb565(0, 200, 0)));
        // A map with woods, roads and units of every side.
        std::mt19937 rng(5);
        // The fixed seed and the loop order decide where the units stand, so the pictures repeat
        // from run to run. Another draw from rng in these loops would move the units that follow.
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) {
                // Blocks of 12 by 9 cells are marked as a whole. Cell (40, 11) gives (3 * 7 + 1 *
                // 3) % 11 = 2 and stays clear; cell (5, 5) gives 0 and gets 11.
                w.game->MapLayers[Mask][x][y] = ((x / 12) * 7 + (y / 9) * 3) % 11 == 0 ? 11 : 0;
                w.game->MapLayers[Terrain][x][y] = (x % 40 == 0 || y % 55 == 0) ? 24 : 1;
                // About one cell in 300 gets a code from 1 to 3000, which spans six sides of 500
                // slots: 507 is side 2, slot 7.
                if (rng() % 300 == 0) w.game->MapLayers[Occupant][x][y] = int32_t(rng() % 3000 + 1);
            }
    }
};

TEST_F(SceneTest, UnitScreenWithRadar) {
    w.GameState = UnitScreen;
    w.SelectedIndex = 5;
    int32_t* u = w.game->ROBOTS[1][5];
    u[Life] = 70, u[Gun1] = 1, u[Cool1] = 40, u[Gun2] = 3, u[Cool2] = 80, u[Gun3] = 6;
    w.ViewX = w.ViewY = 120;
    for (int r : {OrdersPanel, UnitInfoPanel, HudBarPanel}) w.PanelTable[r][PanelOpen] = 1;
    // The flags only open the panels; SlidePanels moves them on from pass to pass, so the loop
    // lets them travel before the picture is written. Each pass clears the canvas first, and the
    // file holds the last one.
    for (int f = 0; f < 12; ++f) {
        canvas.Fill(Rgb565(40, 60, 40));
        SlidePanels(w);
        DrawPanels(w);
        DrawTopBar(w);
    }
    WritePicture("render_unit_screen.png");
    // 4 * 70 / 3 is 93 in whole numbers, so a life of 70 must light x = 738 in the colour of icon
    // 2.
    EXPECT_EQ(At(645 + 4 * 70 / 3, 42), Rgb565(0, 230, 0));
    // A cooldown of 40 at two pixels a point reaches x = 725, in the colour of icon 4.
    EXPECT_EQ(At(645 + 2 * 40, 80), Rgb565(250, 200, 0));
    EXPECT_EQ(At(645, 120), Rgb565(20, 25, 30));  // A-bomb mount: no bar
}

TEST_F(SceneTest, BaseScreen) {
    w.GameState = BaseScreen;
    w.SelectedIndex = 1;
    w.game->BaseTable[1][BldOwner] = 1;
    w.PanelTable[BasePanel][PanelOpen] = 1;
    w.game->SideStock[1][Credits] = 3000;
    for (int k = 1; k <= PartKinds; ++k) w.game->SideStock[1][StockOf(k)] = k == 6 ? 0 : 3, w.game->PartPrice[1][k] = 1000;
    // This must follow the loop, which sets the price to 1000. At 5000 the part costs more than
    // the 3000 credits, while a price of 1000 is within them.
    w.game->PartPrice[1][PartAntigrav] = 5000;
    w.game->AssemblySlots[1][AsmChassis] = 2;
    w.game->AssemblySlots[1][AsmGun1] = 3;
    w.game->AssemblySlots[1][AsmElectronics] = 1;
    w.game->UpgradeFlags[1][ResearchAntigravSpeed] = 1;
    for (int f = 0; f < 7; ++f) {
        canvas.Fill(0);
        SlidePanels(w);
        DrawPanels(w);
        DrawBuildScreen(w);
        DrawTopBar(w);
    }
    WritePicture("render_base_screen.png");
    // Seven passes must be enough to bring the panel to position 0; the pixel checked next depends
    // on where the panel stands.
    EXPECT_EQ(w.PanelTable[BasePanel][PanelPos], 0);
    EXPECT_EQ(At(122, 270), Rgb565(250, 200, 0));
}

TEST_F(SceneTest, ResearchScreen) {
    w.GameState = ResearchScreen;
    w.PanelTable[ResearchPanel][PanelOpen] = 1;
    // Entry 0 is a filler, as the loop counts upgrades from 1. The values 0, 1 and 2 are mixed to
    // get all three into one picture.
    const int avail[21] = {0, 1, 1, 2, 2, 1, 2, 1, 2, 1, 2, 2, 2, 1, 0, 1, 1, 2, 2, 0, 1};
    for (int i = 1; i <= 20; ++i) w.game->UpgradeTable[i][UpgAvail] = avail[i], w.game->UpgradeTable[i][UpgText] = i;
    w.SelectedUpgrade = 7;
    w.game->AnimA = 9;
    for (int f = 0; f < 7; ++f) {
        canvas.Fill(0);
        SlidePanels(w);
        DrawPanels(w);
    }
    WritePicture("render_research_screen.png");
    // The middle of a 90 by 90 icon with its corner at (455, 455), in the colour of the disc of
    // icon 10.
    EXPECT_EQ(At(455 + 45, 455 + 45), Rgb565(0, 200, 0));
}

TEST_F(SceneTest, StatisticsAndRadarScreens) {
    const int robots[7] = {0, 25, 40, 7, 0, 63, 12};
    for (int s = 1; s <= 6; ++s) {
        w.game->SideCounts[s][CountRobots] = robots[s];
        w.game->SideCounts[s][CountBases] = s * 2 - 1;
        // The side number also picks the factory counter, so side 4 has 12 in the counter for 4.
        w.game->SideCounts[s][CountFactories(s)] = 3 * s;
    }
    w.GameState = StatisticsScreen;
    w.game->AnimC = 3;
    w.PanelTable[StatisticsPanel][PanelOpen] = 1;
    for (int f = 0; f < 9; ++f) {
        canvas.Fill(0);
        SlidePanels(w);
        DrawPanels(w);
    }
    WritePicture("render_statistics_screen.png");
    EXPECT_EQ(At(200 + 2 * 10, 70), Rgb565(90, 90, 90));

    w.GameState = RadarScreen;
    // The viewer carries over from the first half, so the statistics panel has to be closed by
    // hand before the radar opens.
    w.PanelTable[StatisticsPanel][PanelOpen] = 0;
    w.PanelTable[RadarPanel][PanelOpen] = 1;
    for (int f = 0; f < 9; ++f) {
        canvas.Fill(0);
        SlidePanels(w);
        DrawPanels(w);
    }
    WritePicture("render_radar_screen.png");
    // One pixel per cell with x = 1 at 151 puts x = 40 at 190. The grey is that of icon 43.
    EXPECT_EQ(At(151 + 39, 41 + 10), Rgb565(200, 200, 200));  // road at x = 40
}

TEST_F(SceneTest, TitleBackdropAndOverlay) {
    std::string err;
    const std::string face = TextRenderer::FindFace("", false);
    ASSERT_TRUE(OpenTextFace(assets, face, face, err)) << err;
    SetItem(ListIcons, 39, 8, 6, 0);
    SetItem(ListIcons, 40, 8, 6, 0xFFFF);
    SetItem(ListIcons, 41, 2, 2, Rgb565(120, 255, 120));
    SetItem(ListMenu, 4, Panel(480, 310, Rgb565(180, 185, 190), Rgb565(90, 90, 100)));
    w.GameState = MainMenu;
    w.FadeLevel = 125;
    w.MouseX = 380, w.MouseY = 330, w.game->AnimA = 14;
    canvas.Fill(Rgb565(60, 120, 60));
    FadeTitle(w);
    DrawTitleBackdrop(w);
    WritePicture("render_title_backdrop.png");
    // A single FadeTitle call takes 10 off the level.
    EXPECT_EQ(w.FadeLevel, 115);

    w.GameState = UnitScreen;
    w.SelectedIndex = 12;
    w.DebugOverlay = w.DebugPaths = w.DebugUnitDump = 1;
    for (int n = 1; n <= UnitFields; ++n) w.game->ROBOTS[1][12][n] = n * 3;
    for (int a = 0; a <= 100; ++a)
        for (int b = 0; b <= 100; ++b) {
            w.DevPathWalls[a][b] = (a * 3 + b * 5) % 13 == 0;
            // Walls hold 0 and other cells their distance in steps from (20, 20): cell (23, 18)
            // has 3 + 2 = 5.
            w.DevPathWave[a][b] = w.DevPathWalls[a][b] ? 0 : std::abs(a - 20) + std::abs(b - 20);
        }
    SetItem(ListIcons, 6, SolidImage(700, 600, Rgb565(30, 30, 60)));
    SetItem(ListIcons, 12, 10, 10, Rgb565(50, 50, 90));
    SetItem(ListIcons, 13, 10, 10, Rgb565(120, 60, 60));
    SetItem(ListIcons, 14, 10, 10, Rgb565(230, 60, 60));
    SetItem(ListIcons, 15, 10, 10, Rgb565(40, 90, 140));
    canvas.Fill(0);
    DrawDeveloperOverlay(w);
    WritePicture("render_overlay.png");
    EXPECT_EQ(At(325, 225), Rgb565(230, 60, 60));
}

}  // namespace
}  // namespace tv::test::render
