#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/fixture.h"
#include "render/render.h"
#include "ui/steps.h"

namespace tv::test::render {
namespace {

struct PanelsScene : RenderFixture {
    PanelsScene() {
        StandardLists();
        StartPositions();
        w.GameState = MapView;
    }
    uint16_t Icon(int item) const { return CodeColour(ListIcons, item); }
};

struct PanelsTest : ::testing::Test, PanelsScene {};

struct SlideCase {
    int record, flag, start;
    std::vector<int> positions;  // after each frame
};

TEST_F(PanelsTest, EveryPanelSlidesToItsStopAndStays) {
    const SlideCase cases[] = {
        {BasePanel, 1, -900, {-750, -600, -450, -300, -150, 0, 0}},
        {BasePanel, 0, 0, {-150, -300, -450, -600, -750, -900, -900}},
        {OrdersPanel, 1, 840, {800, 760, 720, 680, 640, 640}},
        {OrdersPanel, 0, 640, {680, 720, 760, 800, 840, 840}},
        {ResearchPanel, 1, -600, {-500, -400, -300, -200, -100, 0, 0}},
        {ResearchPanel, 0, 0, {-100, -200, -300, -400, -500, -600, -600}},
        {HudBarPanel, 1, 800, {775, 750, 725, 700, 675, 650, 650}},
        {HudBarPanel, 0, 650, {675, 700, 725, 750, 775, 800, 800}},
        {UnitInfoPanel, 1, -200, {-180, -160, -140, -120, -100, -80, -60, -40, -20, 0, 0}},
        {UnitInfoPanel, 0, 0, {-20, -40, -60, -80, -100, -120, -140, -160, -180, -200, -200}},
        {RadarPanel, 1, 800, {700, 600, 500, 400, 300, 200, 100, 0, 0}},
        {RadarPanel, 0, 0, {100, 200, 300, 400, 500, 600, 700, 800, 800}},
        {StatisticsPanel, 1, 800, {700, 600, 500, 400, 300, 200, 100, 0, 0}},
        {StatisticsPanel, 0, 0, {100, 200, 300, 400, 500, 600, 700, 800, 800}},
    };
    for (const SlideCase& c : cases) {
        StartPositions();
        w.PanelTable[c.record][PanelOpen] = c.flag;
        w.PanelTable[c.record][PanelPos] = c.start;
        for (size_t f = 0; f < c.positions.size(); ++f) {
            SlidePanels(w);
            ASSERT_EQ(w.PanelTable[c.record][PanelPos], c.positions[f])
                << "record " << c.record << " flag " << c.flag << " frame " << f + 1;
        }
    }
}

TEST_F(PanelsTest, OrdersPanelHoldsStillWhileATowerIsSelected) {
    for (int flag : {0, 1}) {
        w.PanelTable[OrdersPanel][PanelOpen] = flag;
        w.PanelTable[OrdersPanel][PanelPos] = 720;
        w.SelectedIndex = 401;
        SlidePanels(w);
        EXPECT_EQ(w.PanelTable[OrdersPanel][PanelPos], 720);
        w.SelectedIndex = 400;
        SlidePanels(w);
        EXPECT_EQ(w.PanelTable[OrdersPanel][PanelPos], flag ? 680 : 760);
    }
}

// Every panel on screen at its open place, each an 800 x 600 picture of its own colour: the one
// drawn last shows at a point all of them cover.
TEST_F(PanelsTest, PanelsAreDrawnInTheirOrder) {
    for (int i = 0; i <= 7; ++i) SetItem(ListMenu, i, 800, 600, CodeColour(ListMenu, i));
    const int open[PanelRecords + 1] = {0, 0, 640, 0, 0, 650, 0, 0, 0};
    const int closed[PanelRecords + 1] = {0, -900, 840, -600, 0, 800, -200, 800, 800};
    // From the top down: base, orders, side bar, unit panel, statistics, radar, research.
    const int order[] = {BasePanel, OrdersPanel, HudBarPanel, UnitInfoPanel, StatisticsPanel, RadarPanel,
                         ResearchPanel};
    const int picture[PanelRecords + 1] = {0, 0, 1, 2, 0, 5, 6, 7, 7};
    for (int r : order) {
        w.PanelTable[r][PanelOpen] = 1;
        w.PanelTable[r][PanelPos] = open[r];
    }
    // The statistics panel shares the radar's picture: tell them apart by a statistics bar.
    w.game->SideCounts[1][CountRobots] = 1;
    for (int r : order) {
        canvas.Fill(0);
        DrawPanels(w);
        EXPECT_EQ(At(700, 500), CodeColour(ListMenu, picture[r])) << "record " << r;
        if (r == StatisticsPanel) {
            EXPECT_EQ(At(202, 70), Icon(4));
        }
        if (r == RadarPanel) {
            EXPECT_NE(At(202, 70), Icon(4));
        }
        w.PanelTable[r][PanelOpen] = 0;
        w.PanelTable[r][PanelPos] = closed[r];
    }
    canvas.Fill(0);
    DrawPanels(w);
    EXPECT_EQ(At(700, 500), 0);
}

TEST_F(PanelsTest, PanelPicturesSitWhereTheTableSays) {
    w.PanelTable[OrdersPanel][PanelPos] = 680;
    w.PanelTable[OrdersPanel][PanelOpen] = 1;
    w.PanelTable[UnitInfoPanel][PanelPos] = -100;
    w.PanelTable[UnitInfoPanel][PanelOpen] = 1;
    SlidePanels(w);
    DrawPanels(w);  // orders to 640, unit panel to -80
    const uint16_t orders = CodeColour(ListMenu, 1), info = CodeColour(ListMenu, 6);
    EXPECT_EQ(At(640, 150), orders);
    EXPECT_EQ(At(639, 150), 0);
    EXPECT_EQ(At(640, 149), 0);
    EXPECT_EQ(At(600, 59), info);   // 140 tall from y -80
    EXPECT_EQ(At(600, 60), 0);
    EXPECT_EQ(At(599, 0), 0);
}

struct UnitBarsTest : PanelsTest {
    UnitBarsTest() {
        w.GameState = UnitScreen;
        w.SelectedIndex = 7;
        w.PanelTable[UnitInfoPanel][PanelOpen] = 1;
        w.PanelTable[UnitInfoPanel][PanelPos] = 0;
        SetItem(ListMenu, 6, SolidImage(200, 140, 0xF81F));  // an empty panel: only the bars show
    }
    int X(int g) const { return 645 + 4 * g / 3; }
};

TEST_F(UnitBarsTest, LifeShowsOneSegmentMoreThanItsHitPoints) {
    int32_t* u = w.game->ROBOTS[1][7];
    u[Life] = 50;
    DrawPanels(w);
    EXPECT_EQ(At(X(0), 42), Icon(2));
    EXPECT_EQ(At(X(50), 42), Icon(2));
    EXPECT_EQ(At(X(51), 42), Icon(3));
    EXPECT_EQ(At(X(100), 42), Icon(3));
    EXPECT_EQ(At(X(100) + 1, 42), 0);
    // Life is read modulo 256
    u[Life] = 256 + 10;
    canvas.Fill(0);
    DrawPanels(w);
    EXPECT_EQ(At(X(10), 42), Icon(2));
    EXPECT_EQ(At(X(11), 42), Icon(3));
}

TEST_F(UnitBarsTest, ReloadBarsPerMountCappedAt66) {
    int32_t* u = w.game->ROBOTS[1][7];
    u[Life] = 100;
    u[Gun1] = 1, u[Cool1] = 80;  // capped: 67 segments
    u[Gun2] = 6, u[Cool2] = 30;  // A-bomb: no track, no bar
    u[Gun3] = 5, u[Cool3] = 3;   // rockets: 4 segments
    DrawPanels(w);
    EXPECT_EQ(At(645, 80), Icon(4));
    EXPECT_EQ(At(645 + 2 * 66, 80), Icon(4));
    EXPECT_EQ(At(645 + 2 * 66 + 1, 80), Icon(3));  // x(100) = 778: track beyond the bar
    EXPECT_EQ(At(646, 80), Icon(3));                // x(1): track between bar segments
    for (int x = 640; x < 800; ++x) ASSERT_EQ(At(x, 100), 0) << x;
    EXPECT_EQ(At(645 + 2 * 3, 120), Icon(4));
    EXPECT_EQ(At(645 + 2 * 4, 120), Icon(3));  // x(6) = 653, past the bar
    EXPECT_EQ(At(652, 120), 0);                // between track steps x(5) = 651 and x(6)
}

TEST_F(UnitBarsTest, BarsFollowThePanelAndNeedASelectedUnit) {
    int32_t* u = w.game->ROBOTS[1][7];
    u[Life] = 20;
    w.PanelTable[UnitInfoPanel][PanelPos] = -100;
    SlidePanels(w);
    DrawPanels(w);  // slides to -80
    EXPECT_EQ(At(645, 42 - 80), 0);  // off the top
    w.PanelTable[UnitInfoPanel][PanelPos] = 80;
    w.PanelTable[UnitInfoPanel][PanelOpen] = 0;
    canvas.Fill(0);
    SlidePanels(w);
    DrawPanels(w);  // closing: 60
    EXPECT_EQ(At(645, 102), Icon(2));
    // No unit selected, or the selection is a base of another screen: the picture alone.
    for (auto [state, index] : {std::pair{UnitScreen, 0}, std::pair{BaseScreen, 7}, std::pair{UnitScreen, 501}}) {
        w.GameState = uint8_t(state);
        w.SelectedIndex = index;
        w.PanelTable[UnitInfoPanel][PanelPos] = 0;
        w.PanelTable[UnitInfoPanel][PanelOpen] = 1;
        canvas.Fill(0);
        DrawPanels(w);
        EXPECT_EQ(At(645, 42), 0) << state << " " << index;
    }
}

// Part icons drawn white over black: the red channel tells the opacity.
struct PartIconsScene : PanelsScene {
    PartIconsScene() {
        // Chassis pictures opaque in a middle band only, as the robots are: neighbours overlap
        // in their rectangles but not in their pixels.
        std::vector<uint16_t> robot(200 * 200, 0xF81F);
        for (int y = 0; y < 200; ++y)
            for (int x = 60; x < 140; ++x) robot[size_t(y) * 200 + x] = 0xFFFF;
        for (int i = 0; i < 672; ++i) SetItem(ListFoot, i, MakeImage("robot", 200, 200, robot));
        for (int i = 0; i < 824; ++i) SetItem(ListGun, i, 100, 100, 0xFFFF);
        SetItem(ListMenu, 0, SolidImage(800, 600, 0xF81F));
        w.PanelTable[BasePanel][PanelOpen] = 1;
        w.PanelTable[BasePanel][PanelPos] = 0;
        w.GameState = BaseScreen;
        w.SelectedIndex = 1;
        w.game->BaseTable[1][BldOwner] = 1;
        w.game->SideStock[1][Credits] = 100000;
        for (int k = 1; k <= PartKinds; ++k) {
            w.game->SideStock[1][StockOf(k)] = 5;
            w.game->PartPrice[1][k] = 1000;
        }
    }
    // Opacity of the icon whose rectangle holds (x, y): the inverse of the blend of white on black.
    int Opacity(int x, int y) const {
        int r = At(x, y) >> 11;
        for (int o : {255, 150, 50})
            if (r == 31 * o / 255) return o;
        return -r;
    }
    // A point inside each icon's rectangle by part kind.
    static std::pair<int, int> Where(int kind) {
        if (kind <= 4) return {90 * kind - 20 + 100, 165};
        if (kind <= 8) return {100 * (kind - 4) + 50, 350};
        return {100 * (kind - 8) + 50, 450};
    }
};

struct PartIconsTest : ::testing::Test, PartIconsScene {};

TEST_F(PartIconsTest, OpacityByCreditsStockAndAssembly) {
    struct Case {
        const char* what;
        std::function<void(Viewer&)> setup;
        int expected[PartKinds + 1];
    };
    const Case cases[] = {
        {"everything affordable", [](Viewer&) {}, {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 150, 150}},
        {"electronics fitted after a weapon",
         [](Viewer& w) {
             w.game->AssemblySlots[1][AsmGun1] = 1;
             w.game->AssemblySlots[1][AsmElectronics] = 1;
         },
         {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"credits one short of every price",
         [](Viewer& w) {
             w.game->SideStock[1][Credits] = 999;
             w.game->AssemblySlots[1][AsmGun1] = 1;
             w.game->AssemblySlots[1][AsmElectronics] = 1;
         },
         {0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
        {"credits exactly the price, no cannon in stock",
         [](Viewer& w) {
             w.game->SideStock[1][Credits] = 1000;
             w.game->SideStock[1][StockOf(PartCannon)] = 0;
         },
         {0, 255, 255, 255, 255, 255, 50, 255, 255, 255, 255, 150, 150}},
        {"no electronics and no biochips in stock: the 150 rule needs stock",
         [](Viewer& w) {
             w.game->SideStock[1][StockOf(PartElectronics)] = 0;
             w.game->SideStock[1][StockOf(PartBiochip)] = 0;
         },
         {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 50, 50}},
        {"antigrav with one weapon, no research",
         [](Viewer& w) {
             w.game->AssemblySlots[1][AsmChassis] = 4;
             w.game->AssemblySlots[1][AsmGun1] = 2;
         },
         {0, 255, 255, 255, 255, 50, 50, 50, 50, 50, 50, 255, 150}},
        {"antigrav with one weapon and row 7",
         [](Viewer& w) {
             w.game->AssemblySlots[1][AsmChassis] = 4;
             w.game->AssemblySlots[1][AsmGun1] = 2;
             w.game->UpgradeFlags[1][ResearchAntigravGun2] = 1;
         },
         {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 150}},
        {"antigrav with two weapons, row 7 but not row 8",
         [](Viewer& w) {
             w.game->AssemblySlots[1][AsmChassis] = 4;
             w.game->AssemblySlots[1][AsmGun1] = 2;
             w.game->AssemblySlots[1][AsmGun2] = 2;
             w.game->UpgradeFlags[1][ResearchAntigravGun2] = 1;
         },
         {0, 255, 255, 255, 255, 50, 50, 50, 50, 50, 50, 255, 150}},
        {"tracks with two weapons and no research",
         [](Viewer& w) {
             w.game->AssemblySlots[1][AsmChassis] = 3;
             w.game->AssemblySlots[1][AsmGun1] = 2;
             w.game->AssemblySlots[1][AsmGun2] = 2;
         },
         {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 150}},
    };
    for (const Case& c : cases) {
        PartIconsScene fresh;
        c.setup(fresh.w);
        DrawPanels(fresh.w);
        for (int k = 1; k <= PartKinds; ++k) {
            auto [x, y] = Where(k);
            EXPECT_EQ(fresh.Opacity(x, y), c.expected[k]) << c.what << ", kind " << k;
        }
    }
}

TEST_F(PartIconsTest, PicturesFollowTheAnimationAndThePanel) {
    CodedList(ListFoot, 672, 200, 200);
    CodedList(ListGun, 824, 100, 100);
    w.game->AssemblySlots[1][AsmGun1] = 1;  // so that electronics and biochip are at full opacity
    w.game->AssemblySlots[1][AsmElectronics] = 1;
    w.game->AnimD = 5;
    w.PanelTable[BasePanel][PanelPos] = -150;  // slides to 0 in this frame
    SlidePanels(w);
    DrawPanels(w);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(At(90 * c - 20, 65), CodeColour(ListFoot, (c - 1) * 168 + 127 + 5)) << c;
    }
    EXPECT_EQ(At(90 * 4 - 20 + 199, 264), CodeColour(ListFoot, 3 * 168 + 132));
    for (int wp = 1; wp <= 4; ++wp) EXPECT_EQ(At(100 * wp, 300), CodeColour(ListGun, (wp - 1) * 160 + 125)) << wp;
    EXPECT_EQ(At(100, 400), CodeColour(ListGun, 765));
    EXPECT_EQ(At(200, 400), CodeColour(ListGun, 800));
    EXPECT_EQ(At(300, 400), CodeColour(ListGun, 808));
    EXPECT_EQ(At(499, 499), CodeColour(ListGun, 816));
    // The panel at -300 (closing): the icons move with it.
    w.PanelTable[BasePanel][PanelOpen] = 0;
    w.PanelTable[BasePanel][PanelPos] = -150;
    canvas.Fill(0);
    SlidePanels(w);
    DrawPanels(w);
    EXPECT_EQ(At(100 * 4 - 300, 300), CodeColour(ListGun, 3 * 160 + 125));
    EXPECT_EQ(At(100 * 4 - 300 - 1, 300), CodeColour(ListGun, 2 * 160 + 125));
}

TEST_F(PartIconsTest, LostBaseClosesTheBaseScreenAfterTheChassisIcons) {
    w.game->BaseTable[1][BldOwner] = 2;
    DrawPanels(w);
    LeaveLostBaseScreen(w);
    EXPECT_EQ(w.GameState, MapView);
    EXPECT_EQ(w.PanelTable[BasePanel][PanelOpen], 0);
    EXPECT_EQ(w.PanelTable[HudBarPanel][PanelOpen], 1);
    EXPECT_EQ(Opacity(150, 350), 255);  // this frame's icons are still drawn
    EXPECT_EQ(Opacity(150, 165), 255);

    // Own or neutral-zero base: nothing changes.
    for (int owner : {0, 1}) {
        PartIconsScene fresh;
        fresh.w.game->BaseTable[1][BldOwner] = owner;
        LeaveLostBaseScreen(fresh.w);
        EXPECT_EQ(fresh.w.GameState, BaseScreen);
        EXPECT_EQ(fresh.w.PanelTable[BasePanel][PanelOpen], 1);
    }
    // A unit slot is no base: the unit screen stays while the base panel slides out.
    PartIconsScene unit;
    unit.w.GameState = UnitScreen;
    unit.w.SelectedIndex = 1;
    unit.w.game->BaseTable[1][BldOwner] = 3;
    unit.w.PanelTable[BasePanel][PanelOpen] = 0;
    SlidePanels(unit.w);
    LeaveLostBaseScreen(unit.w);
    EXPECT_EQ(unit.w.GameState, UnitScreen);
    EXPECT_EQ(unit.w.PanelTable[HudBarPanel][PanelOpen], 0);
    // A selection past the base table reads nothing.
    PartIconsScene far;
    far.w.SelectedIndex = 21;
    LeaveLostBaseScreen(far.w);
    EXPECT_EQ(far.w.GameState, BaseScreen);
}

struct ResearchTest : PanelsTest {
    ResearchTest() {
        for (int i : {7, 8, 9, 10}) SetItem(ListIcons, i, 90, 90, 0);
        SetItem(ListMenu, 2, SolidImage(800, 600, 0xF81F));
        // Frame 8: a 90 x 90 outline; locked veil 7: white; pictures: solid codes.
        std::vector<uint16_t> frame(90 * 90, 0xF81F);
        for (int k = 0; k < 90; ++k) frame[k] = frame[89 * 90 + k] = frame[k * 90] = frame[k * 90 + 89] = 0x07E0;
        SetItem(ListIcons, 8, MakeImage("frame", 90, 90, frame));
        SetItem(ListIcons, 7, 90, 90, 0xFFFF);
        SetItem(ListIcons, 9, 90, 90, 0x001F);
        SetItem(ListIcons, 10, 90, 90, 0xF800);
        w.GameState = ResearchScreen;
        w.PanelTable[ResearchPanel][PanelOpen] = 1;
        w.PanelTable[ResearchPanel][PanelPos] = 0;
        for (int i = 1; i <= UpgradeRows; ++i) {
            w.game->UpgradeTable[i][UpgAvail] = 0;
            w.game->UpgradeTable[i][UpgText] = i;
        }
    }
    // Corner of row i's box with the panel open.
    static std::pair<int, int> Box(int i) { return {100 * ((i - 1) / 4 + 1) + 55, 100 * ((i - 1) % 4 + 1) - 45}; }
};

TEST_F(ResearchTest, RowStates) {
    w.game->UpgradeTable[1][UpgAvail] = 1;  // buyable: picture of description 1 (item 22) and frame
    w.game->UpgradeTable[6][UpgAvail] = 2;  // locked: darkened and framed
    w.game->UpgradeTable[6][UpgText] = 18;
    w.game->UpgradeTable[11][UpgAvail] = 0;  // bought: empty box
    w.game->UpgradeTable[12][UpgAvail] = 1;  // a description number off the table: frame only
    w.game->UpgradeTable[12][UpgText] = 40;
    DrawPanels(w);
    auto [x1, y1] = Box(1);
    EXPECT_EQ(At(x1 + 45, y1 + 45), Icon(22));
    EXPECT_EQ(At(x1, y1), 0x07E0);
    EXPECT_EQ(At(x1 + 89, y1 + 89), 0x07E0);
    // Locked: the plain white veil covers the picture (item 35) once the two blends are done.
    auto [x6, y6] = Box(6);
    EXPECT_EQ(At(x6 + 45, y6 + 45), 0xFFFF);
    EXPECT_EQ(At(x6 + 89, y6 + 89), 0x07E0);
    auto [x11, y11] = Box(11);
    for (int d : {0, 45, 89}) EXPECT_EQ(At(x11 + d, y11 + d), 0);
    auto [x12, y12] = Box(12);
    EXPECT_EQ(At(x12 + 45, y12 + 45), 0);
    EXPECT_EQ(At(x12, y12), 0x07E0);
}

TEST_F(ResearchTest, LockedVeilBlendsTwiceUnderThePlainCopy) {
    // With a veil that is transparent in its middle, the two blends show there.
    std::vector<uint16_t> veil(90 * 90, 0xFFFF);
    for (int y = 30; y < 60; ++y)
        for (int x = 30; x < 60; ++x) veil[size_t(y) * 90 + x] = 0xF81F;
    SetItem(ListIcons, 7, MakeImage("veil", 90, 90, veil));
    SetItem(ListIcons, 22, 90, 90, 0);  // black picture
    SetItem(ListIcons, 8, SolidImage(90, 90, 0xF81F));  // no frame
    w.game->UpgradeTable[1][UpgAvail] = 2;
    DrawPanels(w);
    auto [x, y] = Box(1);
    // Stretched into 89 x 90 from bx + 1, then 89 x 89 from (bx + 1, by + 1): at the box's
    // centre the source pixel is transparent in both; next to the hole the blends stack.
    EXPECT_EQ(At(x + 45, y + 45), 0);
    // Left column: only the plain copy reaches x = bx (the blends start at bx + 1).
    EXPECT_EQ(At(x, y + 45), 0xFFFF);
    // Column 30 lies in the plain copy's hole, but the 89-wide stretch reads source column 29
    // there: white blended twice at 155 over black.
    const uint16_t blended = At(x + 30, y + 45);
    EXPECT_EQ(blended >> 11, (31 * 155 + (31 * 155 / 255) * 100) / 255);
    EXPECT_EQ((blended >> 5) & 63, (63 * 155 + (63 * 155 / 255) * 100) / 255);
}

TEST_F(ResearchTest, SelectionGlowsAndTheBuyButtonNeedsABuyableRow) {
    const uint16_t grey = Rgb565(128, 128, 128);
    SetItem(ListIcons, 8, 90, 90, grey);
    w.game->UpgradeTable[5][UpgAvail] = 1;
    w.game->UpgradeTable[5][UpgText] = 3;
    SetItem(ListIcons, 26, 90, 90, 0);
    w.SelectedUpgrade = 5;
    struct Case {
        int anim;
        bool glows;
    };
    // sin(AnimA / 6): 0 at 0, positive up to AnimA 18, negative from 19.
    for (Case c : {Case{0, false}, Case{9, true}, Case{18, true}, Case{19, false}, Case{20, false}}) {
        w.game->AnimA = uint8_t(c.anim);
        canvas.Fill(0);
        DrawPanels(w);
        auto [x, y] = Box(5);
        const int strength = int(255 * std::sin(c.anim / 6.0));
        if (c.glows) {
            EXPECT_EQ(At(x + 10, y + 10) >> 11, std::min(31, 16 + 16 * strength / 255)) << c.anim;
        } else {
            EXPECT_EQ(At(x + 10, y + 10), grey) << c.anim;
        }
    }
    // Buy button at (455, 455) while the marked row is buyable; back button always.
    EXPECT_EQ(At(455 + 45, 455 + 45), grey);    // item 8 over item 10
    EXPECT_EQ(At(555 + 45, 455 + 45), 0x001F);           // item 9 over item 8
    for (int a : {0, 2}) {
        w.game->UpgradeTable[5][UpgAvail] = a;
        canvas.Fill(0);
        DrawPanels(w);
        EXPECT_EQ(At(455 + 45, 455 + 45), 0) << a;
        EXPECT_EQ(At(555 + 45, 455 + 45), 0x001F);
    }
    for (int sel : {0, 21, -1}) {
        w.SelectedUpgrade = sel;
        canvas.Fill(0);
        DrawPanels(w);
        EXPECT_EQ(At(455 + 45, 455 + 45), 0) << sel;
    }
}

TEST_F(ResearchTest, GridMovesWithThePanel) {
    w.game->UpgradeTable[20][UpgAvail] = 1;  // column 5, line 4: box (555, 355)
    w.PanelTable[ResearchPanel][PanelOpen] = 0;
    w.PanelTable[ResearchPanel][PanelPos] = 0;
    SlidePanels(w);
    DrawPanels(w);  // -100
    EXPECT_EQ(At(555 + 45, 355 - 100 + 45), Icon(37));
    EXPECT_EQ(At(555 + 45, 455 - 100 + 45), 0x001F);
}

struct StatisticsTest : PanelsTest {
    StatisticsTest() {
        w.GameState = StatisticsScreen;
        w.PanelTable[StatisticsPanel][PanelOpen] = 1;
        w.PanelTable[StatisticsPanel][PanelPos] = 0;
        SetItem(ListMenu, 7, SolidImage(800, 600, 0xF81F));
        for (int i = 0; i < 120; ++i) SetItem(ListFlags, i, 50, 20, Rgb565(8, 4, 8));  // one step per channel
    }
};

TEST_F(StatisticsTest, BarsTickMarksAndFlagsAddedOncePerStep) {
    w.game->SideCounts[1][CountRobots] = 25;
    w.game->SideCounts[3][CountBases] = 10;
    w.game->SideCounts[6][CountFactories(1)] = 4;
    w.game->SideCounts[6][CountFactories(12)] = 8;  // factories of all kinds together: 12, no ticks
    w.game->SideCounts[2][CountRobots] = -3;        // nothing for a count of 0 or less
    DrawPanels(w);
    const int yRobots1 = 150 + 20 - 100, yBases3 = 300 + 60 - 100, yFact6 = 450 + 120 - 100;
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(At(200 + 2 * k, yRobots1), Icon(k % 10 ? 4 : 3)) << k;
    EXPECT_EQ(At(200 + 2 * 26, yRobots1), 0);
    EXPECT_EQ(At(220, yBases3), Icon(3));
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(At(200 + 2 * k, yFact6), Icon(4)) << k;
    EXPECT_EQ(At(200 + 2 * 13, yFact6), 0);
    // The flag: one channel step per addition.
    auto steps = [&](int x, int y) { return At(x, y) & 31; };
    EXPECT_EQ(steps(150, yRobots1 - 8), 25);
    EXPECT_EQ(steps(199, yRobots1 + 11), 25);
    EXPECT_EQ(steps(175, yBases3), 10);
    EXPECT_EQ(steps(175, yFact6), 12);
    EXPECT_EQ(At(175, 150 + 40 - 100), 0);  // side 2
}

TEST_F(StatisticsTest, ManyStepsSaturateTheFlagAndRunOffTheScreen) {
    w.game->SideCounts[4][CountRobots] = 400;
    w.game->AnimC = 7;
    DrawPanels(w);
    const int y = 150 + 80 - 100;
    EXPECT_EQ(At(175, y), Rgb565(255, 255, 255));
    EXPECT_EQ(At(798, y), Icon(4));
    EXPECT_EQ(At(200 + 2 * 70, y), Icon(3));
    EXPECT_EQ(At(200 + 2 * 80, y), Icon(4));  // no tick marks past 70
}

struct BuildScreenTest : PanelsTest {
    BuildScreenTest() {
        w.GameState = BaseScreen;
        w.PanelTable[BasePanel][PanelPos] = 0;
    }
    // How many segments of `item` lie on row y from x0 on, spaced `spacing` apart.
    int Segments(int item, int x0, int y, int spacing = 2) const {
        int n = 0;
        while (At(x0 + spacing * (n + 1), y) == Icon(item)) ++n;
        return n;
    }
};

TEST_F(BuildScreenTest, CharacteristicBarsAndResearch) {
    struct Bar {
        int y, item, x0, plain, researched, spacing;
    };
    const Bar bars[] = {
        {270, 4, 120, 10, 10, 2}, {270, 4, 210, 5, 5, 2},   {270, 4, 300, 20, 20, 2}, {270, 4, 390, 10, 60, 2},
        {370, 2, 120, 1, 1, 2},   {370, 2, 220, 18, 18, 2}, {370, 2, 320, 6, 6, 2},   {370, 2, 420, 10, 10, 2},
        {385, 3, 120, 8, 2, 2},   {385, 3, 220, 20, 20, 2}, {385, 3, 320, 4, 4, 2},   {385, 3, 420, 10, 10, 2},
        {470, 2, 120, 60, 160, 1}, {485, 3, 120, 40, 40, 2},
    };
    for (int researched : {0, 1}) {
        for (int row : {5, 6, 17, 18}) w.game->UpgradeFlags[1][row] = uint8_t(researched);
        canvas.Fill(0);
        DrawBuildScreen(w);
        for (const Bar& b : bars)
            EXPECT_EQ(Segments(b.item, b.x0, b.y, b.spacing), researched ? b.researched : b.plain)
                << "bar at (" << b.x0 << ", " << b.y << ") research " << researched;
    }
    // Only row 5: 35 segments
    w.game->UpgradeFlags[1][ResearchHyperdrive] = 0;
    canvas.Fill(0);
    DrawBuildScreen(w);
    EXPECT_EQ(Segments(4, 390, 270), 35);
    // The bars move with the panel
    w.PanelTable[BasePanel][PanelPos] = -150;
    canvas.Fill(0);
    DrawBuildScreen(w);
    EXPECT_EQ(Segments(4, 300 - 150, 270), 20);
}

TEST_F(BuildScreenTest, AssemblyPreviewStacksEquipmentOnTheTopMount) {
    w.game->AssemblySlots[1][AsmChassis] = 3;
    DrawBuildScreen(w);
    EXPECT_EQ(At(500, 180), CodeColour(ListFoot, 2 * 168));
    struct Case {
        int g1, g2, g3, equipY;
    };
    for (Case c : {Case{2, 0, 0, 215}, Case{2, 5, 0, 200}, Case{2, 5, 1, 185}, Case{0, 0, 0, 230}}) {
        canvas.Fill(0);
        w.game->AssemblySlots[1][AsmGun1] = uint8_t(c.g1);
        w.game->AssemblySlots[1][AsmGun2] = uint8_t(c.g2);
        w.game->AssemblySlots[1][AsmGun3] = uint8_t(c.g3);
        w.game->AssemblySlots[1][AsmElectronics] = 0;
        w.game->AssemblySlots[1][AsmBiochip] = 0;
        DrawBuildScreen(w);
        // Weapons: mount 3 at y 200 is drawn after mount 1 at 230, so read each mount's own rows.
        if (c.g1) {
            EXPECT_EQ(At(550, 329), CodeColour(ListGun, (c.g1 - 1) * 160));
        }
        if (c.g2) {
            EXPECT_EQ(At(550, 314), CodeColour(ListGun, (c.g2 - 1) * 160));
        }
        if (c.g3) {
            EXPECT_EQ(At(550, 299), CodeColour(ListGun, (c.g3 - 1) * 160));
        }
        w.game->AssemblySlots[1][AsmElectronics] = 1;
        w.game->AssemblySlots[1][AsmBiochip] = 1;
        canvas.Fill(0);
        DrawBuildScreen(w);
        // Biochip (15 px above the electronics) is drawn last and covers all but the bottom rows.
        EXPECT_EQ(At(550, c.equipY + 99), CodeColour(ListGun, 809)) << c.g1 << c.g2 << c.g3;
        EXPECT_EQ(At(550, c.equipY + 84), CodeColour(ListGun, 818));
        EXPECT_EQ(At(550, c.equipY - 15), CodeColour(ListGun, 818));
        EXPECT_NE(At(550, c.equipY - 16), CodeColour(ListGun, 818));
    }
}

TEST_F(PanelsTest, TopBar) {
    DrawTopBar(w);
    EXPECT_EQ(At(275, 0), CodeColour(ListMenu, 3));
    EXPECT_EQ(At(524, 39), CodeColour(ListMenu, 3));
    EXPECT_EQ(At(274, 0), 0);
}

}  // namespace
}  // namespace tv::test::render
