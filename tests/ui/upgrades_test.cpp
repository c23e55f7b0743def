/*
 * Drives the research screen through simulated clicks and checks the upgrade table, side 1's stock
 * and flags, and the drawn texts. A test first marks a row by clicking its grid box and then
 * clicks the buy box, which acts on whatever SelectedUpgrade holds, so marking has to come before
 * buying. The world returned by W() is shared by the helpers and the code under test, and tests
 * that loop over cases put back the parts of it that an earlier pass may have changed. In UpgAvail
 * the tests expect 1 for a row on sale, 0 for one bought or withdrawn, and 2 for row 14 while row
 * 13 is unbought.
 */
#include <tuple>
#include <vector>

#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

class UpgradesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        W().GameState = ResearchScreen;
        // An arbitrary selection that the back button test later expects to find unchanged.
        W().SelectedIndex = 2;
        W().PanelTable[ResearchPanel][PanelOpen] = 1;
    }
    // The centre of the grid box of row r.
    void Mark(int row) {
        // Rows run down the columns, four to a column: row 6 gives i = 2, j = 2 and a click at
        // (300, 200), row 20 gives i = 5, j = 4 and (600, 400).
        const int i = (row - 1) / 4 + 1, j = (row - 1) % 4 + 1;
        Click(100 * i + 100, 100 * j);
        // The ASSERT stops only this helper when it fails; the calling test runs on.
        ASSERT_EQ(W().SelectedUpgrade, row);
    }
    // The centre of the buy box, whose corners (455, 455) and (545, 545) are clicked in other
    // tests.
    void Buy() { Click(500, 500); }
    int Avail(int row) { return W().game->UpgradeTable[row][UpgAvail]; }
};

// A box reaches 45 pixels to each side of its centre, edges included. Row 1 is centred on (200,
// 100), so x = 155 and 245 hit while 154 and 246 miss; (250, 150) lies in the gap between four
// boxes.
TEST_F(UpgradesTest, GridBoxesAreInclusive) {
    struct Case {
        int x, y, row;
    } cases[] = {{155, 55, 1}, {245, 145, 1}, {154, 55, 0}, {155, 54, 0}, {246, 100, 0},
                 {255, 155, 6}, {645, 445, 20}, {646, 445, 0}, {645, 446, 0}, {250, 150, 0}};
    for (const Case& c : cases) {
        // Cleared for each case, so an expected row cannot be left over from the case before.
        W().SelectedUpgrade = 0;
        Click(c.x, c.y);
        EXPECT_EQ(W().SelectedUpgrade, c.row) << c.x << "," << c.y;
        EXPECT_EQ(W().GameState, ResearchScreen);
    }
}

TEST_F(UpgradesTest, BackButtonIsInclusiveAndEndsTheClick) {
    for (auto [x, y, leaves] : {std::tuple{555, 455, true}, std::tuple{645, 545, true},
                                std::tuple{554, 500, false}, std::tuple{600, 546, false}}) {
        // A click that leaves changes the screen and both panels, so each case has to open the
        // research screen again.
        W().GameState = ResearchScreen;
        W().PanelTable[ResearchPanel][PanelOpen] = 1;
        W().PanelTable[BasePanel][PanelOpen] = 0;
        Click(x, y);
        EXPECT_EQ(W().GameState, leaves ? BaseScreen : ResearchScreen) << x << "," << y;
        EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], leaves ? 1 : 0);
        EXPECT_EQ(W().PanelTable[ResearchPanel][PanelOpen], leaves ? 0 : 1);
        EXPECT_EQ(W().SelectedIndex, 2);
    }
}

TEST_F(UpgradesTest, NothingMarkedBuysNothing) {
    Click(455, 455);
    Click(545, 545);
    EXPECT_EQ(W().game->SideStock[1][Credits], 300000);
    for (int r = 1; r <= UpgradeRows; ++r) EXPECT_EQ(W().game->UpgradeFlags[1][r], 0);
}

TEST_F(UpgradesTest, ExactPricesLeaveZero) {
    Mark(9);
    W().game->SideStock[1][Credits] = 25000;
    W().game->SideStock[1][StockOf(PartElectronics)] = 8;
    W().game->SideStock[1][StockOf(PartBiochip)] = 12;
    // The far corner of the buy box, so this purchase also proves that its edge counts.
    Click(545, 545);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSatellite], 1);
    EXPECT_EQ(Avail(9), 0);
    EXPECT_EQ(W().game->SideStock[1][Credits], 0);
    EXPECT_EQ(W().game->SideStock[1][StockOf(PartElectronics)], 0);
    EXPECT_EQ(W().game->SideStock[1][StockOf(PartBiochip)], 0);
}

TEST_F(UpgradesTest, ShortOfAnyOneResourceRefuses) {
    for (int short_field : {Credits, StockOf(PartElectronics), StockOf(PartBiochip)}) {
        // Starts each resource from a fresh setup; the flags are cleared as well, so that a 0
        // below speaks for this pass alone.
        SetUp();
        for (int s = 1; s <= UpgradeRows; ++s) W().game->UpgradeFlags[1][s] = 0;
        Mark(13);  // 7500 credits, 5 electronics, 20 biochips
        W().game->SideStock[1][Credits] = 7500;
        W().game->SideStock[1][StockOf(PartElectronics)] = 5;
        W().game->SideStock[1][StockOf(PartBiochip)] = 20;
        // One unit short in one resource and exact in the other two: 7499 credits, then 4
        // electronics, then 19 biochips. The refusal must also leave row 14 locked.
        W().game->SideStock[1][short_field] -= 1;
        Buy();
        EXPECT_EQ(W().game->UpgradeFlags[1][ResearchBiochipRepair], 0);
        EXPECT_EQ(Avail(13), 1);
        EXPECT_EQ(Avail(14), 2);
    }
}

TEST_F(UpgradesTest, LockedAndBoughtRowsCannotBeBought) {
    Mark(3);
    Buy();
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSight4], 0);
    EXPECT_EQ(W().game->SideStock[1][Credits], 300000);
    Mark(1);
    Buy();
    // The second click must not charge again: row 1 costs 500, so 299500 credits remain.
    Buy();
    EXPECT_EQ(W().game->SideStock[1][Credits], 300000 - 500);
}

TEST_F(UpgradesTest, UnlockRulesFollowTheDescriptionNumber) {
    struct Case {
        int row;
        std::vector<int> unlocked;
    } cases[] = {
        {1, {3}}, {2, {4}}, {5, {6}}, {7, {8}}, {9, {10, 11, 12}}, {13, {14}}, {20, {19}},
        {15, {}}, {16, {}},
    };
    int32_t start[UpgradeRows + 1];
    // The opening state is the baseline: after a purchase, every row outside the bought one and
    // its unlocked list must still match it.
    for (int r = 1; r <= UpgradeRows; ++r) start[r] = Avail(r);
    for (const Case& c : cases) {
        ResetUpgradeTable(W());
        W().game->SideStock[1][Credits] = 1000000;
        W().game->SideStock[1][StockOf(PartElectronics)] = 1000;
        W().game->SideStock[1][StockOf(PartBiochip)] = 1000;
        Mark(c.row);
        Buy();
        for (int r = 1; r <= UpgradeRows; ++r) {
            int32_t expected = start[r];
            for (int u : c.unlocked)
                if (u == r) expected = 1;
            // Applied last, so the bought row is expected at 0 whatever its starting value was.
            if (r == c.row) expected = 0;
            EXPECT_EQ(Avail(r), expected) << "bought " << c.row << ", row " << r;
        }
    }
    // Row 3 (description 5) unlocks nothing; rows 19, 17 and 18 chain from 20 and 19.
    ResetUpgradeTable(W());
    // Opened by hand, because buying row 1 to unlock it would alter row 1 too and upset the
    // comparison with the baseline.
    W().game->UpgradeTable[3][UpgAvail] = 1;
    Mark(3);
    Buy();
    for (int r = 1; r <= UpgradeRows; ++r)
        if (r != 3) {
            EXPECT_EQ(Avail(r), start[r]) << r;
        }
    // Biochips are topped up before the chain. Row 20 has to be bought first, since that is what
    // puts row 19 on sale.
    W().game->SideStock[1][StockOf(PartBiochip)] = 1000;
    Mark(20);
    Buy();
    Mark(19);
    Buy();
    EXPECT_EQ(Avail(17), 1);
    EXPECT_EQ(Avail(18), 1);
}

TEST_F(UpgradesTest, TheSatellitePhotographsWithdrawRowsOneToFour) {
    Mark(1);
    Buy();
    Mark(9);
    Buy();
    ASSERT_EQ(Avail(10), 1);
    Mark(10);
    Buy();
    // Withdrawn is not the same as owned: all four rows go to 0, yet only row 1, bought earlier,
    // has its flag set.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Avail(r), 0) << r;
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSight1], 1);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchTerrainMemory], 0);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSight4], 0);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSatelliteMap], 1);
}

TEST_F(UpgradesTest, AerodynamicsAndHyperdriveSetAntigravSpeeds) {
    // Slots 1, 2 and 400 show that the update reaches far into side 1's robots. Robot 3 with
    // another Foot value, and side 2's robot with the same one, must keep their speeds.
    for (int n : {1, 2, 400}) W().game->ROBOTS[1][n][Foot] = 4;
    W().game->ROBOTS[1][2][Life] = 0;  // dead records too
    W().game->ROBOTS[1][3][Foot] = 3;
    W().game->ROBOTS[1][3][Speed] = 20;
    W().game->ROBOTS[2][1][Foot] = 4;
    Mark(5);
    Buy();
    for (int n : {1, 2, 400}) EXPECT_EQ(W().game->ROBOTS[1][n][Speed], 10);
    Mark(6);
    Buy();
    for (int n : {1, 2, 400}) EXPECT_EQ(W().game->ROBOTS[1][n][Speed], 25);
    EXPECT_EQ(W().game->ROBOTS[1][3][Speed], 20);
    EXPECT_EQ(W().game->ROBOTS[2][1][Speed], 0);
}

TEST_F(UpgradesTest, ResearchTextsByDescriptionNumber) {
    Draw();
    EXPECT_FALSE(Has(160, 460));
    EXPECT_EQ(At(170, 510)->text, "Кредиты:0/300000");
    EXPECT_EQ(At(170, 520)->text, "Электроника:0/500");
    EXPECT_EQ(At(170, 530)->text, "БиоЧипы:0/400");
    Mark(5);
    Draw();
    EXPECT_EQ(At(160, 460)->text, "Аэродинамика (Cкорость антигравов +5)");
    EXPECT_FALSE(Has(160, 475));
    Mark(3);
    Draw();
    EXPECT_EQ(At(160, 460)->text, "Лазерная наводка (Обзор +4)");
    Mark(8);
    // Row 8 needs 5 biochips, so a stock of 4 turns that line red while the affordable credits
    // line stays lime. Each line reads price/stock.
    W().game->SideStock[1][StockOf(PartBiochip)] = 4;
    Draw();
    EXPECT_EQ(At(160, 475)->text, "(увеличить грузоподьемность антигравов зо 3х орудий)");
    EXPECT_EQ(At(170, 510)->text, "Кредиты:12000/300000");
    EXPECT_TRUE(Same(At(170, 510)->colour, Lime));
    EXPECT_EQ(At(170, 530)->text, "БиоЧипы:5/4");
    EXPECT_TRUE(Same(At(170, 530)->colour, Red));
    // A bought row is still marked and described.
    Mark(1);
    Buy();
    Mark(1);
    Draw();
    EXPECT_EQ(At(160, 460)->text, "Алмазная оптика (Обзор +1)");
}

}  // namespace
}  // namespace tv::test::ui
