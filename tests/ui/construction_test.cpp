/*
 * Checks the construction screen of a base by clicking its areas and reading the world afterwards.
 * The fixture opens base 3 of side 1; its helpers click one chassis, weapon, electronics, biochip
 * or release area each. Parts are paid for from SideStock as they are mounted in AssemblySlots,
 * and a release turns the assembly into a ROBOTS record at the base's entrance. Tests that loop
 * over cases call SetUp again by hand and then clear the fields the case depends on.
 */
#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

// Click points inside each construction area.
constexpr int ChassisX[5] = {0, 150, 240, 340, 420};
// Weapons 1 to 4 lie in the row at y = 330, 5 and 6 in the row at y = 440, which they share with
// the electronics and the biochip. Index 0 is a filler, as kinds count from 1.
constexpr int WeaponX[7] = {0, 150, 250, 350, 450, 150, 250};
constexpr int WeaponY[7] = {0, 330, 330, 330, 330, 440, 440};

class ConstructionTest : public UiTest {
protected:
    // The gate starts at 7 and the entrance at 0 so that the values a release writes, 0 and -1,
    // show up as changes. With the base at (100, 120) a robot comes out at (99, 120).
    void SetUp() override {
        UiTest::SetUp();
        W().GameState = BaseScreen;
        W().SelectedIndex = 3;
        W().game->BaseTable[3][BldOwner] = 1;
        W().game->BaseTable[3][BldX] = 100;
        W().game->BaseTable[3][BldY] = 120;
        W().game->BaseTable[3][BaseGate] = 7;
        W().game->BaseTable[3][BaseEntrance] = 0;
        W().PanelTable[BasePanel][PanelOpen] = 1;
    }
    // The assembly belongs to the side, not to the base on the screen, which is why it can be
    // started at one base and released at another.
    uint8_t* A() { return W().game->AssemblySlots[1]; }
    int32_t Credits1() { return W().game->SideStock[1][Credits]; }
    int32_t Stock1(int kind) { return W().game->SideStock[1][StockOf(kind)]; }
    void Chassis(int c) { Click(ChassisX[c], 200); }
    void Weapon(int wk) { Click(WeaponX[wk], WeaponY[wk]); }
    void Electronics() { Click(350, 440); }
    void Biochip() { Click(450, 440); }
    void Release() { Click(650, 440); }
};

// Credits equal to the price and a stock of one are enough: the price test lets equality through,
// and both counts end at 0.
TEST_F(ConstructionTest, ExactCreditsAndTheLastPartLeaveZero) {
    for (int c = 1; c <= 4; ++c) {
        SetUp();
        // With a chassis already mounted, the click would also refund the old one and the credits
        // would not end at 0.
        for (int k = 1; k <= AssemblyFields; ++k) A()[k] = 0;
        W().game->SideStock[1][Credits] = W().game->PartPrice[1][c];
        W().game->SideStock[1][StockOf(c)] = 1;
        Chassis(c);
        EXPECT_EQ(A()[AsmChassis], c);
        EXPECT_EQ(Credits1(), 0);
        EXPECT_EQ(Stock1(c), 0);
    }
}

// Credits and stock can each refuse a part by themselves: first 849 credits fall short of the
// price, then chassis 3 is out of stock despite 100000 credits. A refusal takes no credits.
TEST_F(ConstructionTest, UnaffordablePartsAreRefused) {
    W().game->SideStock[1][Credits] = 849;
    Chassis(1);
    EXPECT_EQ(A()[AsmChassis], 0);
    W().game->SideStock[1][Credits] = 100000;
    W().game->SideStock[1][StockOf(PartTracks)] = 0;
    Chassis(3);
    EXPECT_EQ(A()[AsmChassis], 0);
    EXPECT_EQ(Credits1(), 100000);
}

TEST_F(ConstructionTest, ReplacingAChassisRefundsItButTheTestUsesTheCreditsBeforeTheRefund) {
    Chassis(4);
    ASSERT_EQ(A()[AsmChassis], 4);
    // Chassis 2 costs 450 and chassis 4 refunds 2000, so 449 fails by one credit although 2449
    // would be there after the refund. At 450 the swap goes through and leaves 450 + 2000 - 450 =
    // 2000.
    W().game->SideStock[1][Credits] = 449;
    Chassis(2);
    EXPECT_EQ(A()[AsmChassis], 4) << "the refund would cover it, but it is not counted";
    EXPECT_EQ(Credits1(), 449);
    W().game->SideStock[1][Credits] = 450;
    const int32_t antigrav = Stock1(PartAntigrav), android = Stock1(PartAndroidLegs);
    Chassis(2);
    EXPECT_EQ(A()[AsmChassis], 2);
    EXPECT_EQ(Credits1(), 450 + 2000 - 450);
    EXPECT_EQ(Stock1(PartAntigrav), antigrav + 1);
    EXPECT_EQ(Stock1(PartAndroidLegs), android - 1);
    // The same chassis again costs nothing in the end but needs its price.
    Chassis(2);
    EXPECT_EQ(Credits1(), 2000);
    EXPECT_EQ(Stock1(PartAndroidLegs), android - 1);
}

// Antigrav carries one weapon, two with ResearchAntigravGun2, and three only with both flags; the
// last case shows that ResearchAntigravGun3 alone adds nothing.
TEST_F(ConstructionTest, AntigravLoadLimits) {
    struct Case {
        bool row7, row8;
        int mounts;
    } cases[] = {{false, false, 1}, {true, false, 2}, {true, true, 3}, {false, true, 1}};
    for (const Case& c : cases) {
        SetUp();
        for (int k = 1; k <= AssemblyFields; ++k) A()[k] = 0;
        W().game->UpgradeFlags[1][ResearchAntigravGun2] = c.row7;
        W().game->UpgradeFlags[1][ResearchAntigravGun3] = c.row8;
        Chassis(4);
        const int32_t before = Credits1();
        for (int i = 0; i < 3; ++i) Weapon(1);
        int filled = 0;
        for (int m = AsmGun1; m <= AsmGun3; ++m) filled += A()[m] != 0;
        EXPECT_EQ(filled, c.mounts) << c.row7 << c.row8;
        // Three clicks are made in each case, but only the mounted guns are paid for: with two
        // mounts the third click is free and the credits fall by 400.
        EXPECT_EQ(Credits1(), before - 200 * c.mounts);
    }
}

// The antigrav limit applies when a weapon is added, not when the chassis is changed, so three
// guns mounted on chassis 1 survive the swap.
TEST_F(ConstructionTest, WeaponsMountedBeforeAntigravStay) {
    Chassis(1);
    Weapon(2);
    Weapon(3);
    Weapon(6);
    Chassis(4);
    EXPECT_EQ(A()[AsmGun1], 2);
    EXPECT_EQ(A()[AsmGun2], 3);
    EXPECT_EQ(A()[AsmGun3], 6);
    const int32_t credits = Credits1();
    Weapon(1);  // all three full
    EXPECT_EQ(Credits1(), credits);
    // Weapon 1 was not mounted earlier here, so its stock is still untouched after the refused
    // click.
    EXPECT_EQ(Stock1(PartMachineGun), 500);
}

TEST_F(ConstructionTest, ElectronicsNeedsAWeaponAndTheBiochipNeedsElectronics) {
    Chassis(1);
    Electronics();
    EXPECT_EQ(A()[AsmElectronics], 0);
    Biochip();
    EXPECT_EQ(A()[AsmBiochip], 0);
    Weapon(5);
    // A weapon alone does not admit the biochip; the electronics must come first.
    Biochip();
    EXPECT_EQ(A()[AsmBiochip], 0);
    const int32_t credits = Credits1();
    Electronics();
    EXPECT_EQ(A()[AsmElectronics], 1);
    Electronics();  // only once
    EXPECT_EQ(Credits1(), credits - 400);
    Biochip();
    EXPECT_EQ(A()[AsmBiochip], 1);
    Biochip();
    // A second click on a mounted part charges nothing, so the total stays at 400 for the
    // electronics and 9000 for the biochip.
    EXPECT_EQ(Credits1(), credits - 400 - 9000);
    EXPECT_EQ(Stock1(PartBiochip), 399);
}

// The bounds themselves lie outside an area: chassis 1 takes x from 111 to 191, chassis 2 from 193
// to 294, and 192 between them selects neither. In y, 141 to 259 hit and 140 and 260 miss.
TEST_F(ConstructionTest, AreaEdgesAreStrict) {
    struct Case {
        int x, y, chassis;
    } cases[] = {{110, 200, 0}, {111, 200, 1}, {191, 200, 1}, {192, 200, 0}, {193, 200, 2},
                 {294, 200, 2}, {295, 200, 0}, {379, 200, 3}, {380, 200, 0}, {469, 200, 4},
                 {470, 200, 0}, {150, 140, 0}, {150, 141, 1}, {150, 259, 1}, {150, 260, 0}};
    for (const Case& c : cases) {
        A()[AsmChassis] = 0;
        Click(c.x, c.y);
        EXPECT_EQ(A()[AsmChassis], c.chassis) << c.x << "," << c.y;
    }
    // With a chassis in place, a weapon click that mounts nothing can be put down to its position.
    // Looking at mount 1 is enough, since the first weapon goes there.
    A()[AsmChassis] = 1;
    for (auto [x, y] : {std::pair{200, 330}, std::pair{150, 307}, std::pair{150, 360}, std::pair{192, 440},
                        std::pair{150, 420}, std::pair{150, 460}}) {
        Click(x, y);
        EXPECT_EQ(A()[AsmGun1], 0) << x << "," << y;
    }
}

TEST_F(ConstructionTest, ReleaseFillsTheRecordAndLeavesTheScreen) {
    W().game->UpgradeFlags[1][ResearchAntigravSpeed] = 1;
    W().game->UpgradeFlags[1][ResearchHyperdrive] = 1;
    // The live robot in slot 1 pushes the release to slot 2, whose old values show what is
    // overwritten: HomeX and HomeY survive as 77 and 78, while the 9 in Cool2 must go.
    W().game->ROBOTS[1][1][Life] = 30;  // slot 1 in use
    W().game->ROBOTS[1][2][HomeX] = 77;
    W().game->ROBOTS[1][2][HomeY] = 78;
    W().game->ROBOTS[1][2][Cool2] = 9;
    W().game->ROBOTS[1][2][Unit21] = 4;
    // Without this flag antigrav would take only the first of the two weapons mounted below.
    W().game->UpgradeFlags[1][ResearchAntigravGun2] = 1;
    Chassis(4);
    Weapon(4);
    Weapon(6);
    Electronics();
    Release();
    const int32_t* u = W().game->ROBOTS[1][2];
    // Indexed by field number, so entry 0 is unused. The robot stands at (99, 120), its target is
    // five squares further in y at (99, 125), and 50 is the antigrav speed with both upgrades.
    const int32_t expected[UnitFields + 1] = {0,  100, 99, 120, 1, 0, 0, 0,  4,   4, 6,  0,  1, 0, 0, 1,
                                              0,  0,   0,  0,   0, 0, 99, 125, 50, 0, 0, 0, 0, 100, 77, 78};
    for (int f = 1; f <= UnitFields; ++f) EXPECT_EQ(u[f], expected[f]) << "field " << f;
    EXPECT_EQ(W().game->MapLayers[Occupant][99][120], 2);
    EXPECT_EQ(W().game->BaseTable[3][BaseEntrance], -1);
    EXPECT_EQ(W().game->BaseTable[3][BaseGate], 0);
    EXPECT_EQ(W().GameState, MapView);
    EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], 0);
    EXPECT_EQ(W().PanelTable[HudBarPanel][PanelOpen], 1);
    EXPECT_EQ(W().SelectedIndex, 3);
    for (int k = 1; k <= AssemblyFields; ++k) EXPECT_EQ(A()[k], 0);
}

// The upgrades act on antigrav and add up: 10, plus 15 for ResearchAntigravSpeed, plus 25 for
// ResearchHyperdrive, makes 50. Chassis 1 keeps its 10 with both flags set.
TEST_F(ConstructionTest, ReleasedSpeedByChassis) {
    struct Case {
        int chassis;
        bool r5, r6;
        int speed;
    } cases[] = {{1, true, true, 10}, {2, false, false, 5}, {3, false, false, 20}, {4, false, false, 10},
                 {4, true, false, 25}, {4, false, true, 35}, {4, true, true, 50}};
    for (const Case& c : cases) {
        SetUp();
        // Free slots and a free entrance let each case release into slot 1; the robot of the case
        // before would otherwise block the square.
        for (int n = 1; n <= RobotSlots; ++n) W().game->ROBOTS[1][n][Life] = 0;
        W().game->MapLayers[Occupant][99][120] = 0;
        W().game->UpgradeFlags[1][ResearchAntigravSpeed] = c.r5;
        W().game->UpgradeFlags[1][ResearchHyperdrive] = c.r6;
        Chassis(c.chassis);
        Weapon(1);
        Release();
        EXPECT_EQ(W().game->ROBOTS[1][1][Speed], c.speed) << c.chassis << c.r5 << c.r6;
    }
}

TEST_F(ConstructionTest, ReleaseRefusalsKeepTheAssembly) {
    // A refusal must leave the screen and the gate as they were and must not turn slot 1 into a
    // complete robot.
    auto expectKept = [&](const char* why) {
        EXPECT_EQ(W().GameState, BaseScreen) << why;
        EXPECT_EQ(W().game->BaseTable[3][BaseGate], 7) << why;
        EXPECT_EQ(W().game->ROBOTS[1][1][Life] == 100 && W().game->ROBOTS[1][1][Foot] != 0, false) << why;
    };
    Release();
    expectKept("nothing assembled");
    Chassis(3);
    Release();
    expectKept("no weapon in mount 1");
    EXPECT_EQ(A()[AsmChassis], 3);
    Weapon(2);
    W().game->MapLayers[Occupant][99][120] = 1500;
    Release();
    expectKept("entrance occupied");
    W().game->MapLayers[Occupant][99][120] = 0;
    // Filling the robot slots leaves no place for a new record, so even a free entrance does not
    // help.
    for (int n = 1; n <= RobotSlots; ++n) W().game->ROBOTS[1][n][Life] = 1;
    Release();
    EXPECT_EQ(W().GameState, BaseScreen) << "400 live robots";
    EXPECT_EQ(W().game->MapLayers[Occupant][99][120], 0);
    EXPECT_EQ(A()[AsmChassis], 3);
    EXPECT_EQ(A()[AsmGun1], 2);
    W().game->ROBOTS[1][400][Life] = 0;
    // The entrance is one square before the base in x, so a base at x = 1 puts it at 0, and map
    // squares count from 1.
    W().game->BaseTable[3][BldX] = 1;  // an entrance off the map
    Release();
    EXPECT_EQ(W().GameState, BaseScreen);
    W().game->BaseTable[3][BldX] = 100;
    Release();
    EXPECT_EQ(W().GameState, MapView);
    // After all the refusals the same assembly still comes out, in slot 400, the only one free,
    // and for side 1 the occupant code equals the slot.
    EXPECT_EQ(W().game->MapLayers[Occupant][99][120], 400);
}

TEST_F(ConstructionTest, AnAssemblyStartedAtOneBaseIsReleasedAtAnother) {
    Chassis(1);
    Weapon(1);
    Click(611, 496);  // "Выход"
    ASSERT_EQ(W().GameState, MapView);
    W().game->BaseTable[9][BldOwner] = 1;
    W().game->BaseTable[9][BldX] = 200;
    W().game->BaseTable[9][BldY] = 210;
    W().GameState = BaseScreen;
    W().SelectedIndex = 9;
    // The position comes from the base selected now: (200, 210) gives an entrance at (199, 210)
    // and a target y of 215.
    Release();
    EXPECT_EQ(W().game->ROBOTS[1][1][X], 199);
    EXPECT_EQ(W().game->ROBOTS[1][1][Y], 210);
    EXPECT_EQ(W().game->ROBOTS[1][1][TargetY], 215);
}

}  // namespace
}  // namespace tv::test::ui
