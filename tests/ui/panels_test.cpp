/*
 * Checks how the in-game panels answer clicks and what text they draw, by reading world state
 * before and after rather than pixels. A test writes the screen state, selection, panel flags and
 * game tables straight into the shared world `W()`, then calls `Click` or `Draw`. After a click it
 * compares the state, the selected index and the open flags. After a draw it looks up logged text
 * entries by position through `Has`, `At` or `Find`. Cases that share one test body reset the
 * world or rewrite the fields they depend on, because a click that takes effect changes the start
 * conditions of the next case.
 */
#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

// The helpers only write fields and do not reset the world, so whatever they leave out keeps its
// value from earlier in the same test. Side 1 is the player's side throughout.
class InGamePanelsTest : public UiTest {
protected:
    // Gives the unit three different cells, current (40,41), target (90,91) and home (7,8), so a
    // test can tell which one an order copied. The order starts at `OrderScout`, which lets an
    // ignored click show up as an unchanged order. The gun mounts are not touched, so tests that
    // depend on them must set them after this call.
    void OpenRobot(int slot) {
        W().GameState = UnitScreen;
        W().SelectedIndex = slot;
        W().PanelTable[OrdersPanel][PanelOpen] = 1;
        W().PanelTable[UnitInfoPanel][PanelOpen] = 1;
        int32_t* u = W().game->ROBOTS[1][slot];
        u[Life] = 100;
        u[X] = 40;
        u[Y] = 41;
        u[TargetX] = 90;
        u[TargetY] = 91;
        u[HomeX] = 7;
        u[HomeY] = 8;
        u[Order] = OrderScout;
    }
    // Keeps the two records of a base in agreement: the table row holds owner and position, and
    // the map cell holds `BaseCode + k`, which leads back to row k. A click on the map starts from
    // the cell code, so a table row alone would not be found.
    void PlaceBase(int k, int owner, int x, int y) {
        W().game->BaseTable[k][BldOwner] = owner;
        W().game->BaseTable[k][BldX] = x;
        W().game->BaseTable[k][BldY] = y;
        W().game->MapLayers[Occupant][x][y] = BaseCode + k;
    }
    // The hovered cell is stored relative to the view's corner. With the corner fixed at (10,10),
    // `Hover(50, 50)` stores 40 and 40, and a negative cell such as -3 stores -13.
    void Hover(int x, int y) {
        W().GameState = MapView;
        W().ViewX = 10;
        W().ViewY = 10;
        W().HoverCellDX = x - 10;
        W().HoverCellDY = y - 10;
    }
};

// Rows start at y 170 and repeat every 20 pixels, and only the first 15 pixels of each react. So
// 170 and 184 give order 0, 185 and 189 give nothing, 190 gives order 1, and 250 gives (250 - 170)
// / 20 = 4. Horizontally 651 to 749 react, while 650 and 750 do not. The rows at 330, 350 and 370
// leave the order alone.
TEST_F(InGamePanelsTest, OrderRowsUseOnlyTheLowerFifteenPixelsOfEachStep) {
    struct Case {
        int x, y, order;
    } cases[] = {
        {700, 169, OrderScout}, {700, 170, 0}, {700, 184, 0}, {700, 185, OrderScout},
        {700, 189, OrderScout}, {700, 190, 1}, {700, 250, 4}, {700, 270, 5},
        {650, 170, OrderScout}, {651, 170, 0}, {749, 170, 0},  {750, 170, OrderScout},
        {700, 330, OrderScout}, {700, 350, OrderScout}, {700, 370, OrderScout},
    };
    for (const Case& c : cases) {
        // Reopened for each case because a hit replaces the order, and a later miss is recognised
        // only by finding `OrderScout` still there.
        OpenRobot(5);
        Click(c.x, c.y);
        EXPECT_EQ(W().game->ROBOTS[1][5][Order], c.order) << c.x << "," << c.y;
        EXPECT_EQ(W().GameState, UnitScreen) << c.x << "," << c.y;
    }
}

TEST_F(InGamePanelsTest, HoldAndPatrolMakeTheCurrentCellHomeAndTarget) {
    for (int y : {170, 190}) {
        // Restores home (7,8) and target (90,91) before the second row is clicked; otherwise the
        // values copied by the first click would satisfy the checks.
        OpenRobot(5);
        Click(700, y);
        const int32_t* u = W().game->ROBOTS[1][5];
        EXPECT_EQ(u[HomeX], 40);
        EXPECT_EQ(u[HomeY], 41);
        EXPECT_EQ(u[TargetX], 40);
        EXPECT_EQ(u[TargetY], 41);
    }
    OpenRobot(5);
    Click(700, 230);  // find and destroy keeps home and target
    EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderDestroy);
    EXPECT_EQ(W().game->ROBOTS[1][5][HomeX], 7);
    EXPECT_EQ(W().game->ROBOTS[1][5][TargetX], 90);
}

TEST_F(InGamePanelsTest, DemolitionOrdersNeedAnABombInAnyMount) {
    OpenRobot(5);
    // A value of 5 in a mount does not unlock the two demolition rows; the loop below shows that 6
    // does.
    W().game->ROBOTS[1][5][Gun1] = 5;
    Click(700, 290);
    EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderScout);
    Click(700, 310);
    EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderScout);
    for (int mount : {Gun1, Gun2, Gun3}) {
        OpenRobot(5);
        // Fills all three mounts with 1 first, so that exactly one holds 6 and the bomb from the
        // previous pass is gone.
        W().game->ROBOTS[1][5][Gun1] = W().game->ROBOTS[1][5][Gun2] = W().game->ROBOTS[1][5][Gun3] = 1;
        W().game->ROBOTS[1][5][mount] = 6;
        Click(700, 290);
        EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderBombFactory);
        // Clicked without reopening the unit, so this also covers changing from one demolition
        // order to the other.
        Click(700, 310);
        EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderBombBase);
    }
}

TEST_F(InGamePanelsTest, LeavingTheUnitScreenByTheMapOrTheLastRow) {
    // x 599 is the last column that counts as the map. The y values 390 and 404 are the first and
    // last reacting pixels of the row at 170 + 11 * 20. Both ways out clear the selection to 0 and
    // close both unit panels.
    for (auto [x, y] : {std::pair{599, 300}, std::pair{0, 0}, std::pair{700, 390}, std::pair{700, 404}}) {
        OpenRobot(5);
        Click(x, y);
        EXPECT_EQ(W().GameState, MapView);
        EXPECT_EQ(W().SelectedIndex, 0);
        EXPECT_EQ(W().PanelTable[OrdersPanel][PanelOpen], 0);
        EXPECT_EQ(W().PanelTable[UnitInfoPanel][PanelOpen], 0);
    }
    OpenRobot(5);
    // x 600 is one past the map and still left of the rows, which begin at 651. The y lies inside
    // a row, so x alone decides that nothing happens.
    Click(600, 170);  // not the map, not a row
    EXPECT_EQ(W().GameState, UnitScreen);
    EXPECT_EQ(W().game->ROBOTS[1][5][Order], OrderScout);
}

// The base's cell may lie from one less to three more than the hovered cell on each axis. With the
// pointer on (50,50) that means 49 to 53, so 48 and 54 fail on x, and 49 and 53 pass on y.
TEST_F(InGamePanelsTest, MapViewOpensAnOwnBaseInTheWindowAroundTheHoveredCell) {
    struct Case {
        int bx, by;
        bool opens;
    } cases[] = {
        {49, 50, true},  {53, 50, true},  {49, 53, true}, {53, 53, true}, {51, 51, true},
        {48, 50, false}, {54, 50, false}, {50, 49, false}, {50, 54, false},
    };
    for (const Case& c : cases) {
        // Without the reset, a base placed by an earlier case would remain in the window and open
        // during a case that expects nothing.
        ResetWorld(W());
        PlaceBase(3, 1, c.bx, c.by);
        Hover(50, 50);
        // Opened beforehand so that the check for a closed bar after a hit proves the click closed
        // it.
        W().PanelTable[HudBarPanel][PanelOpen] = 1;
        Click(0, 0);
        EXPECT_EQ(W().GameState, c.opens ? BaseScreen : MapView) << c.bx << "," << c.by;
        if (c.opens) {
            EXPECT_EQ(W().SelectedIndex, 3);
            EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], 1);
            EXPECT_EQ(W().PanelTable[HudBarPanel][PanelOpen], 0);
        }
    }
}

TEST_F(InGamePanelsTest, MapViewIgnoresForeignBasesBadCodesAndForeignUnits) {
    PlaceBase(3, 2, 50, 50);
    // Both bad codes sit inside the search window around (50,50), so the search does meet them.
    // They lie above `BaseCode` but point past the last table row, and must be rejected before
    // they are used as an index.
    W().game->MapLayers[Occupant][51][51] = BaseCode + 21;  // past the base table
    W().game->MapLayers[Occupant][52][51] = BaseCode + 900000;
    Hover(50, 50);
    Click(0, 0);
    EXPECT_EQ(W().GameState, MapView);
    // 500 is the first value above the codes that open one of the player's units; the next test
    // shows 499 still opening one.
    for (int code : {500, 501, 999999, FactoryCode + 1, 0}) {
        ResetWorld(W());
        Hover(60, 60);
        W().game->MapLayers[Occupant][60][60] = code;
        Click(0, 0);
        EXPECT_EQ(W().GameState, MapView) << code;
    }
    Hover(-3, 4);  // off the map: nothing to read
    Click(0, 0);
    EXPECT_EQ(W().GameState, MapView);
}

// The cell code of an own unit becomes the selected index unchanged. The cases take both ends of
// each range: 1 and 400 for robots, 401 and 499 for towers.
TEST_F(InGamePanelsTest, MapViewOpensOwnRobotsAndTowersBaseFirst) {
    for (int code : {1, 400, 401, 499}) {
        ResetWorld(W());
        Hover(60, 60);
        W().game->MapLayers[Occupant][60][60] = code;
        Click(0, 0);
        EXPECT_EQ(W().GameState, UnitScreen);
        EXPECT_EQ(W().SelectedIndex, code);
        EXPECT_EQ(W().PanelTable[OrdersPanel][PanelOpen], 1);
        EXPECT_EQ(W().PanelTable[UnitInfoPanel][PanelOpen], 1);
    }
    ResetWorld(W());
    Hover(60, 60);
    W().game->MapLayers[Occupant][60][60] = 7;
    // The base is one cell right and two down from the pointer, inside the window, while robot 7
    // is directly under it. The base still wins, so the window search has priority over the
    // hovered cell.
    PlaceBase(2, 1, 61, 62);
    Click(0, 0);
    EXPECT_EQ(W().GameState, BaseScreen);
    EXPECT_EQ(W().SelectedIndex, 2);
}

// The edges themselves do not count as hits. The exit button reacts for x 611 to 699 and y 496 to
// 509, so 610 and 510 miss. Research, radar and statistics share x 501 to 599. The pixel row y 450
// belongs to neither radar, which ends at 449, nor statistics, which begins at 451.
TEST_F(InGamePanelsTest, BaseButtonRectanglesAreStrict) {
    struct Case {
        int x, y, state, closedPanel, openedPanel;
    } cases[] = {
        {611, 496, MapView, BasePanel, HudBarPanel},     {699, 509, MapView, BasePanel, HudBarPanel},
        {610, 496, BaseScreen, 0, 0},                    {611, 510, BaseScreen, 0, 0},
        {501, 496, ResearchScreen, BasePanel, ResearchPanel}, {599, 509, ResearchScreen, BasePanel, ResearchPanel},
        {500, 496, BaseScreen, 0, 0},                    {600, 500, BaseScreen, 0, 0},
        {501, 436, RadarScreen, BasePanel, RadarPanel},  {599, 449, RadarScreen, BasePanel, RadarPanel},
        {550, 435, BaseScreen, 0, 0},                    {550, 450, BaseScreen, 0, 0},
        {501, 451, StatisticsScreen, BasePanel, StatisticsPanel},
        {599, 469, StatisticsScreen, BasePanel, StatisticsPanel},
        {550, 470, BaseScreen, 0, 0},                    {605, 455, BaseScreen, 0, 0},
    };
    for (const Case& c : cases) {
        ResetWorld(W());
        W().GameState = BaseScreen;
        W().SelectedIndex = 4;
        W().PanelTable[BasePanel][PanelOpen] = 1;
        Click(c.x, c.y);
        EXPECT_EQ(W().GameState, c.state) << c.x << "," << c.y;
        // A zero `closedPanel` marks a click that should do nothing, in which case the base panel
        // must still be open.
        if (c.closedPanel) {
            EXPECT_EQ(W().PanelTable[c.closedPanel][PanelOpen], 0);
            EXPECT_EQ(W().PanelTable[c.openedPanel][PanelOpen], 1);
        } else {
            EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], 1);
        }
        // Holds for the exit to the map as well, unlike the unit screen, whose exits clear the
        // selection to 0.
        EXPECT_EQ(W().SelectedIndex, 4) << "leaving the base screen keeps the base";
    }
}

TEST_F(InGamePanelsTest, RadarAndStatisticsReturnToTheSameBaseOnAnyClick) {
    for (auto [state, panel] : {std::pair{RadarScreen, RadarPanel}, std::pair{StatisticsScreen, StatisticsPanel}}) {
        // Two opposite corners and the centre stand for any position, since these screens have no
        // buttons of their own to hit.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{400, 300}}) {
            W().GameState = uint8_t(state);
            W().SelectedIndex = 6;
            W().PanelTable[panel][PanelOpen] = 1;
            W().PanelTable[BasePanel][PanelOpen] = 0;
            Click(x, y);
            EXPECT_EQ(W().GameState, BaseScreen);
            EXPECT_EQ(W().SelectedIndex, 6);
            EXPECT_EQ(W().PanelTable[panel][PanelOpen], 0);
            EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], 1);
        }
    }
}

// The states tried in the loop must survive a click unchanged, including 0 and 255, the two ends
// of the 8-bit state field.
TEST_F(InGamePanelsTest, UnusedStatesTakeNoClickAndTheTitleGivesWayToTheMainMenu) {
    W().GameState = IntroScreen;
    Click(400, 300);
    EXPECT_EQ(W().GameState, MainMenu);
    for (int s : {0, 8, 15, 255}) {
        W().GameState = uint8_t(s);
        W().HoverItem = 1;
        Click(400, 300);
        EXPECT_EQ(W().GameState, s);
    }
}

TEST_F(InGamePanelsTest, ClockLineShowsDayWeekdayAndTimeWithoutLeadingZeros) {
    W().GameState = MapView;
    W().game->DayCount = 12;
    W().game->Weekday = 7;
    W().game->Hour = 7;
    W().game->Minute = 4;
    W().game->AnimA = 10;
    Draw();
    ASSERT_TRUE(Has(310, 17));
    EXPECT_EQ(At(310, 17)->text, "день:12");
    EXPECT_TRUE(Same(At(310, 18)->colour, Blue));
    EXPECT_EQ(At(370, 18)->text, "Воскресенье");
    EXPECT_EQ(At(450, 12)->text, "7:4");
    EXPECT_EQ(At(450, 12)->points, 16);
    // The packed colour keeps red in the low byte and green in the next. 32768 is 128 * 256, which
    // gives green 128, and r of 0 or 1 leaves 40 or 35 for red. As r is random, either value is
    // accepted.
    const TextColour c = At(450, 14)->colour;
    // 32768 + 40 - 5r: red 40 or 35, green 128
    EXPECT_EQ(c.g, 128);
    EXPECT_TRUE(c.r == 40 || c.r == 35);

    W().game->Hour = 0;
    W().game->Minute = 0;
    // Weekday 7 is the last one with a name, so 8 tests the value just past it. The absence check
    // relies on the log holding only the entries of the latest `Draw`.
    W().game->Weekday = 8;
    Draw();
    EXPECT_EQ(At(450, 12)->text, "0:0");
    EXPECT_FALSE(Has(370, 17)) << "an unknown weekday draws nothing";
}

// States 1 to 4 draw the clock, and its flicker moves the game's random seed. The other states
// must leave the seed alone, so that merely showing a menu does not alter the game's random
// sequence.
TEST_F(InGamePanelsTest, ClockLineOnlyOnThePlayScreensAndItsFlickerDrawsOneRandom) {
    for (int s = 1; s <= 14; ++s) {
        W().GameState = uint8_t(s);
        W().SelectedIndex = 1;
        // Read before drawing, because the draw itself is what may advance it.
        const uint32_t seed = W().game->RandomSeed;
        Draw();
        const bool play = s >= 1 && s <= 4;
        EXPECT_EQ(Has(450, 12), play) << s;
        EXPECT_EQ(W().game->RandomSeed != seed, play) << s;
    }
}

// Text positions are offsets from the panel positions. With the info panel at -20 the lines fall
// at -20 + 15 = -5, then 5 and 35; the order labels stand at 640 + 20 = 660. The current order is
// red, a demolition order without a bomb is green, and the other labels are lime.
TEST_F(InGamePanelsTest, UnitScreenTextsFollowThePanelsAndMarkTheOrder) {
    OpenRobot(400);
    W().game->ROBOTS[1][400][Life] = 57;
    W().game->ROBOTS[1][400][Order] = OrderBombFactory;  // set by a map without a bomb
    W().PanelTable[UnitInfoPanel][PanelPos] = -20;
    W().PanelTable[OrdersPanel][PanelPos] = 640;
    Draw();
    ASSERT_TRUE(Has(640, -5));
    EXPECT_EQ(At(640, -5)->text, "Робот №:400");
    EXPECT_EQ(At(640, 5)->text, "Энергия:57%");
    EXPECT_EQ(At(640, 35)->text, "Готовность орудий:");
    struct Row {
        int y;
        const char* text;
        TextColour colour;
    } rows[] = {
        {170, "Держать позицию", Lime},   {250, "Захватить заводы", Lime},
        {290, "Ликвидировать завод", Red}, {310, "Ликвидировать Базу", Green},
        {350, "Ручной режим", Lime},      {390, "Оставить робота", Lime},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(Has(660, r.y)) << r.text;
        EXPECT_EQ(At(660, r.y)->text, r.text);
        EXPECT_TRUE(Same(At(660, r.y)->colour, r.colour)) << r.text;
    }
    // The rows at 330 and 370 carry no label, in line with clicks there giving no order.
    EXPECT_FALSE(Has(660, 330));
    EXPECT_FALSE(Has(660, 370));

    // One 6 in any mount turns both demolition labels lime, and the red mark moves to the newly
    // set order.
    W().game->ROBOTS[1][400][Gun3] = 6;
    W().game->ROBOTS[1][400][Order] = OrderHold;
    Draw();
    EXPECT_TRUE(Same(At(660, 170)->colour, Red));
    EXPECT_TRUE(Same(At(660, 290)->colour, Lime));
    EXPECT_TRUE(Same(At(660, 310)->colour, Lime));
}

// Tower numbers restart after the 400 robots, so index 401 is shown as 1. The order labels stay
// away even though `OpenRobot` has flagged the orders panel as open.
TEST_F(InGamePanelsTest, TowersShowTheirNumberAndNoOrders) {
    OpenRobot(401);
    W().PanelTable[UnitInfoPanel][PanelPos] = 0;
    W().PanelTable[OrdersPanel][PanelPos] = 640;
    Draw();
    EXPECT_EQ(At(640, 15)->text, "Орудие №:1");
    EXPECT_FALSE(Has(660, 170));
}

// The whole panel slides sideways: at position -150 the release label moves from x 605 to 455,
// while its y stays the same. The cell lines read stock, one backslash, then price.
TEST_F(InGamePanelsTest, BaseScreenButtonsAndCounters) {
    W().GameState = BaseScreen;
    W().SelectedIndex = 2;
    W().game->BaseTable[2][BldOwner] = 1;
    W().game->BaseTable[2][BldX] = 30;
    W().game->BaseTable[2][BldY] = 30;
    W().PanelTable[BasePanel][PanelPos] = -150;
    W().game->SideStock[1][Credits] = 1234;
    Draw();
    EXPECT_EQ(At(360, 433)->text, "Радар");
    EXPECT_TRUE(Same(At(455, 433)->colour, Blue));
    EXPECT_EQ(At(455, 433)->text, "Выпустить");
    EXPECT_TRUE(Same(At(455, 453)->colour, Black));
    EXPECT_EQ(At(360, 473)->text, "Охрана");
    EXPECT_EQ(At(455, 495)->text, "Выход");
    EXPECT_EQ(At(400, 400)->text, "$1234");
    EXPECT_EQ(At(-40, 280)->text, "300\\850");
    EXPECT_EQ(At(260, 280)->text, "1000\\2000");
    EXPECT_EQ(At(-40, 400)->text, "500\\200");
    EXPECT_EQ(At(260, 500)->text, "400\\9000");
    EXPECT_EQ(At(-40, 500)->text, "90\\2000");
    EXPECT_EQ(At(60, 500)->text, "10\\5000");

    // The entrance is the cell just left of the base, (29,30) for a base at (30,30). Marking it
    // occupied is enough to turn the release label from blue to red.
    W().game->MapLayers[Occupant][29][30] = Reserved;
    Draw();
    EXPECT_TRUE(Same(At(455, 433)->colour, Red)) << "occupied entrance, nothing assembled";
}

// Each line is written twice, a black copy one pixel to the right of the blue one. The strings are
// compared exactly, punctuation included.
TEST_F(InGamePanelsTest, StatisticsBlockPrintsLabelAndNumberInShadowAndBlue) {
    W().GameState = BaseScreen;
    W().SelectedIndex = 1;
    W().PanelTable[BasePanel][PanelPos] = 0;
    W().game->SideCounts[1][CountBases] = 3;
    W().game->SideCounts[1][CountTowers] = 12;
    W().game->SideCounts[1][CountFactories(12)] = 2;
    // Side 1 keeps a robot count of 0, so a 9 in the robots line would mean the wrong side was
    // read.
    W().game->SideCounts[2][CountRobots] = 9;  // another side's counts are not shown
    Draw();
    EXPECT_EQ(At(100, 85)->text, "Всего роботов0");
    EXPECT_TRUE(Same(At(100, 85)->colour, Blue));
    EXPECT_EQ(At(101, 85)->text, "Всего роботов0");
    EXPECT_TRUE(Same(At(101, 85)->colour, Black));
    EXPECT_EQ(At(100, 75)->text, "Всего баз:3");
    EXPECT_EQ(At(100, 95)->text, "Всего стцион. оруд:12");
    EXPECT_EQ(At(250, 105)->text, "завод антигравы:0");
    EXPECT_EQ(At(550, 105)->text, "завод биочипов:2");
}

// An index past its table must cost only the texts that depend on it. The clock is still drawn
// with no unit selected, and the credits line with an unknown upgrade.
TEST_F(InGamePanelsTest, SelectionsOutsideTheTablesReadAsNothing) {
    W().GameState = BaseScreen;
    W().SelectedIndex = 99;
    Draw();
    EXPECT_TRUE(Same(At(605, 433)->colour, Red)) << "no base: no free entrance";
    W().GameState = UnitScreen;
    W().SelectedIndex = 0;
    Draw();
    EXPECT_FALSE(Has(640, 15));
    EXPECT_TRUE(Has(450, 12));
    W().GameState = ResearchScreen;
    W().SelectedUpgrade = 77;
    Draw();
    EXPECT_FALSE(Has(160, 460));
    EXPECT_EQ(At(170, 510)->text, "Кредиты:0/300000");
}

// The part under the pointer is named below the parts' panel with its store and price; nothing
// is named between the cells or off them, and nothing the base screen drew moves.
TEST_F(InGamePanelsTest, TheBaseScreenNamesThePartUnderThePointer) {
    W().GameState = BaseScreen;
    W().PanelTable[BasePanel][PanelPos] = 0;
    W().game->SideStock[1][StockOf(7)] = 300;
    W().game->PartPrice[1][7] = 400;
    W().game->SideStock[1][StockOf(3)] = 1000;
    W().game->PartPrice[1][3] = 1200;
    // A null `name` means no line may appear at all. A null `store` means only the name is
    // checked, because the stock and price of those parts are not set here.
    const struct {
        int x, y;
        const char* name;
        const char* store;
    } cases[] = {
        {330, 200, "Гусеницы (ходовая)", "на складе 1000, цена 1200 (под картинкой: склад\\цена)"},
        {350, 360, "Лазер (орудие)", "на складе 300, цена 400 (под картинкой: склад\\цена)"},
        {150, 460, "Ракетница (орудие)", nullptr},
        {150, 360, "Пулемёт (орудие)", nullptr},
        {450, 460, "Биочип (оборудование)", nullptr},
        {150, 250, "Металлические ноги (ходовая)", nullptr},
        {202, 360, nullptr, nullptr},  // between two cells
        {600, 200, nullptr, nullptr},  // the assembly stand
        {150, 130, nullptr, nullptr},  // above the chassis
    };
    for (const auto& c : cases) {
        W().MouseX = c.x;
        W().MouseY = c.y;
        Draw();
        if (!c.name) {
            EXPECT_FALSE(Has(110, 522)) << c.x << "," << c.y;
            continue;
        }
        EXPECT_EQ(At(110, 522)->text, c.name) << c.x << "," << c.y;
        if (c.store) {
            EXPECT_EQ(At(110, 542)->text, c.store);
        }
        EXPECT_EQ(At(310, 280)->text, "1000\\1200") << "the cell's own line stays";
    }
}

// The charts' labels stand where their pictures draw nothing: the statistics' group names in the
// rows above each group's six bars, the rest on the frame left of the chart (x < 145).
TEST_F(InGamePanelsTest, TheChartsLabelsLeaveTheBarsAndTheMapFree) {
    // `texts` is a lower limit on the number of logged entries, so labels may be added without
    // changing it.
    const struct {
        int state;
        const char* heading;
        size_t texts;
    } screens[] = {{StatisticsScreen, "Статистика", 15}, {RadarScreen, "Радар", 12}};
    for (const auto& sc : screens) {
        W().GameState = uint8_t(sc.state);
        W().PanelTable[RadarPanel][PanelPos] = 0;
        Draw();
        EXPECT_EQ(At(10, 50)->text, sc.heading);
        EXPECT_EQ(Find("1: вы") != nullptr, true) << sc.heading;
        EXPECT_EQ(Find("2: противник") != nullptr, true) << sc.heading;
        EXPECT_GE(log.entries.size(), sc.texts) << sc.heading;
        if (sc.state == StatisticsScreen) {
            ASSERT_NE(Find("Роботы"), nullptr);
            EXPECT_EQ(Find("Роботы")->y, 42);
        }
        for (const HudTextEntry& e : log.entries) {
            // Entries left of x 145 are on the frame and need no further check. Anything further
            // right is allowed only on the statistics screen.
            if (e.x < 145) continue;
            ASSERT_EQ(sc.state, StatisticsScreen) << e.text << ": on the radar's map";
            // The blocked bands are y 62 to 182, 212 to 332 and 362 to 482. An entry's height is
            // taken as its point size plus 4, so a label at y 42 clears the first band only up to
            // 16 points, since 42 + 16 + 4 = 62. Each entry is tested against all three bands, as
            // clearing one could still mean overlapping the next.
            for (int z = 1; z <= 3; ++z) {
                // Group z's flags and marks fill y from 150z - 88 to 150z + 32.
                const bool clear = e.y + e.points + 4 <= 150 * z - 88 || e.y >= 150 * z + 32;
                EXPECT_TRUE(clear) << e.text << " at " << e.y << " over group " << z;
            }
        }
    }
}

}  // namespace
}  // namespace tv::test::ui
