/*
 * Checks how guns fire, how shots fly and hit, how explosions run out and what a demolition blast
 * destroys. The tests write unit, shot and explosion rows straight into the game's tables, run one
 * rule and read back the rows and the map layers that name them. A shot starts as a row made by
 * FireShot or by the test itself; UpdateShots enters it on the map, moves it and turns its end
 * into an explosion row, which UpdateExplosions ages and removes. DemolitionBlast skips the shots
 * and fills explosion rows directly. Rows count from 1, so a 0 in a layer means that nothing is
 * there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "audio/audio.h"
#include "sim/fixture.h"

namespace tv::test::sim {
namespace {

// The shooter is slot 3 of side 2 and stands at (100, 100). The pointer leads into its unit row,
// so a test arms it or changes its position by writing fields through it.
struct Combat : SimWorld {
    int32_t* shooter = Place(2, 3, 100, 100);
    int32_t* Shot(int p) { return w.game->ShotTable[p]; }
    // Fires the shooter's gun from a clean state and returns the shot row (0 when none fired).
    int FireOnce(int stepX = 100, int stepY = 0) {
        FireShot(*w.game, 2, 3, stepX, stepY);
        // The scan returns the lowest row in use, not the newest shot. A test that fires again
        // must free row 1 first or look at the later row itself.
        for (int p = 1; p <= ShotRows; ++p)
            if (Shot(p)[ShotKind] != 0) return p;
        return 0;
    }
    // A kind other than 0 is what marks a row as taken. The steps are not written, so a later shot
    // can be told from the filler by its step.
    void FillShots() {
        for (int p = 1; p <= ShotRows; ++p) Shot(p)[ShotKind] = 1, Shot(p)[ShotTicks] = 99;
    }
    void FillExplosions(int rows) {
        for (int e = 1; e <= rows; ++e) w.game->ExplosionTable[e][ExplKind] = 2, w.game->ExplosionTable[e][ExplX] = 1;
    }
    // A shot of the given weapon and side in (x, y), one step short of the next cell along +x.
    int32_t* Launch(int p, int kind, int side, int x, int y, int damage) {
        // The row is not cleared first: ShotStepY, ShotOffY and ShotHeading keep what they held,
        // and a test that needs a slant sets it after this call.
        int32_t* s = Shot(p);
        s[ShotKind] = kind;
        s[ShotX] = x;
        s[ShotY] = y;
        s[ShotStepX] = 100;
        // A cell changes when the offset goes past 100, not when it reaches it. From 100 the next
        // step gives 200, so the first update already moves the shot to x + 1. A test that sets
        // this to 0 gets one update in the starting cell before that.
        s[ShotOffX] = 100;
        s[ShotTicks] = 13;
        s[ShotSide] = side;
        s[ShotMount] = 1;
        s[ShotDamage] = damage;
        return s;
    }
};

// Cooling research shortens the reload of gun 1 from 40 to 10, and warhead research takes gun 5
// from 150 and 60 to 250 and 160. The last case holds both and shows gun 2 unchanged.
TEST_F(Combat, EachWeaponHasItsReloadDamageAndSound) {
    struct Case { int gun, row17, row18, reload, damage, effect; };
    const Case cases[] = {
        {1, 0, 0, 40, 3, 9},   {1, 1, 0, 10, 3, 9},    {2, 0, 0, 100, 18, 15}, {3, 0, 0, 20, 6, 14},
        {4, 0, 0, 50, 10, 13}, {5, 0, 0, 150, 60, 7}, {5, 0, 1, 250, 160, 7}, {2, 1, 1, 100, 18, 15},
    };
    for (const Case& c : cases) {
        Shot(1)[ShotKind] = 0;
        waves.played.clear();
        // Side 1 gets the opposite of the first flag in both rows. In case {5, 0, 0} it therefore
        // holds the warhead, and a rule that read the wrong side would give 250 and 160 instead of
        // 150 and 60.
        w.game->UpgradeFlags[2][ResearchGunCooling] = c.row17;
        w.game->UpgradeFlags[2][ResearchWarhead] = c.row18;
        // another side's research
        w.game->UpgradeFlags[1][ResearchGunCooling] = w.game->UpgradeFlags[1][ResearchWarhead] = 1 - c.row17;
        shooter[Gun1] = c.gun;
        // The shot before left a reload here, and a mount fires only at 0.
        shooter[Cool1] = 0;
        ASSERT_EQ(FireOnce(), 1);
        EXPECT_EQ(shooter[Cool1], c.reload) << c.gun;
        EXPECT_EQ(Shot(1)[ShotDamage], c.damage) << c.gun;
        EXPECT_EQ(waves.played, std::vector<int>{c.effect}) << c.gun;
    }
}

TEST_F(Combat, ShotRowRecordsTheShooter) {
    shooter[Gun2] = 3;
    shooter[TurretR] = 6;
    shooter[XX] = -40;
    shooter[YY] = 20;
    // A reload already running on another mount shows that firing adds to it and does not
    // overwrite it.
    shooter[Cool1] = 7;
    ASSERT_EQ(FireOnce(33, -100), 1);
    const int32_t* s = Shot(1);
    EXPECT_EQ(s[ShotKind], 3);
    EXPECT_EQ(s[ShotX], 100);
    EXPECT_EQ(s[ShotY], 100);
    EXPECT_EQ(s[ShotHeading], 6);
    EXPECT_EQ(s[ShotStepX], 33);
    EXPECT_EQ(s[ShotStepY], -100);
    EXPECT_EQ(s[ShotTicks], 13);
    EXPECT_EQ(s[ShotSide], 2);
    EXPECT_EQ(s[ShotOffX], -40);
    EXPECT_EQ(s[ShotOffY], 20);
    EXPECT_EQ(s[ShotMount], 2);
    EXPECT_EQ(s[ShotDamage], 6);
    EXPECT_EQ(shooter[Fire2], 1);
    // The two mounts that did not fire each gain 5: 7 + 5 = 12 here and 0 + 5 on the third.
    EXPECT_EQ(shooter[Cool1], 12);
    EXPECT_EQ(shooter[Cool3], 5);
    EXPECT_EQ(Cell(ShotLayer, 100, 100), 0);  // entered by the next update
}

TEST_F(Combat, OneMountFiresPerCallAndTheNextFiveTicksLater) {
    shooter[Gun1] = 2;  // cannon
    shooter[Gun2] = 3;  // laser
    ASSERT_EQ(FireOnce(), 1);
    EXPECT_EQ(Shot(1)[ShotKind], 2);
    EXPECT_EQ(Shot(1)[ShotMount], 1);
    EXPECT_EQ(shooter[Fire1], 1);
    EXPECT_EQ(shooter[Fire2], 0);
    EXPECT_EQ(shooter[Cool1], 100);
    EXPECT_EQ(shooter[Cool2], 5);
    EXPECT_EQ(shooter[Cool3], 5);
    // Each try comes before its tick, so it finds Cool2 at 5, 4, 3, 2 and 1 and fails. The fifth
    // tick brings it to 0 and the call after the loop fires the laser, while the cannon's 100 has
    // barely begun to run down.
    for (int t = 1; t <= 5; ++t) {
        FireShot(*w.game, 2, 3, 100, 0);
        EXPECT_EQ(Shot(2)[ShotKind], 0) << "tick " << t;
        SimulationTick(*w.game);
    }
    FireShot(*w.game, 2, 3, 100, 0);
    EXPECT_EQ(Shot(2)[ShotKind], 3);
    EXPECT_EQ(Shot(2)[ShotMount], 2);
}

TEST_F(Combat, EmptyAndBombMountsDoNotFire) {
    shooter[Gun2] = 1;
    ASSERT_EQ(FireOnce(), 1);
    EXPECT_EQ(Shot(1)[ShotMount], 2);

    Shot(1)[ShotKind] = 0;
    shooter[Gun1] = shooter[Gun2] = shooter[Gun3] = 6;
    shooter[Cool1] = shooter[Cool2] = shooter[Cool3] = 0;
    waves.played.clear();
    EXPECT_EQ(FireOnce(), 0);
    // The sum also shows that the 5 ticks for the other mounts are added only when a shot really
    // leaves.
    EXPECT_EQ(shooter[Cool1] + shooter[Cool2] + shooter[Cool3], 0);
    EXPECT_TRUE(waves.played.empty());
}

// A free row has to be found before the unit is touched. Otherwise a full table would cost the gun
// its reload and raise its fire flag without a shot.
TEST_F(Combat, FullShotTableFiresNothingAndSpendsNoReload) {
    shooter[Gun1] = 1;
    FillShots();
    FireShot(*w.game, 2, 3, 100, 0);
    EXPECT_EQ(shooter[Cool1], 0);
    EXPECT_EQ(shooter[Fire1], 0);
    EXPECT_EQ(shooter[Cool2], 0);
    // With one row free the same call succeeds, and the search has to pass 499 taken rows to reach
    // it.
    Shot(500)[ShotKind] = 0;
    FireShot(*w.game, 2, 3, 100, 0);
    EXPECT_EQ(Shot(500)[ShotStepX], 100);
    EXPECT_EQ(shooter[Cool1], 40);
}

// The range counts from x = 100 and includes the seventh cell: 93 and 107 are heard, 92 and 108
// are not. The shot itself is fired in every case, as the screen and the effects setting decide
// only about the sound.
TEST_F(Combat, FiringSoundIsHeardWithinSevenCellsOnlyInPlay) {
    shooter[Gun1] = 1;
    struct Case { int x, state, effectsOn; bool heard; };
    const Case cases[] = {
        {107, MapView, 1, true},  {93, MapView, 1, true},     {108, MapView, 1, false},
        {92, MapView, 1, false},  {107, ResearchScreen, 1, true}, {107, GameMenu, 1, false},
        {107, RadarScreen, 1, false}, {107, MainMenu, 1, false}, {107, MapView, 0, false},
    };
    for (const Case& c : cases) {
        Shot(1)[ShotKind] = 0;
        shooter[Cool1] = 0;
        shooter[X] = c.x;
        w.GameState = c.state;
        w.EffectsOn = c.effectsOn;
        waves.played.clear();
        ASSERT_EQ(FireOnce(), 1);
        EXPECT_EQ(!waves.played.empty(), c.heard) << c.x << " state " << c.state;
    }
}

TEST_F(Combat, ShotFliesOneCellPerUpdateAndExpires) {
    int32_t* s = Launch(4, 1, 2, 10, 10, 3);
    s[ShotOffX] = 0;
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotX], 10);
    EXPECT_EQ(Cell(ShotLayer, 10, 10), 4);
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotX], 11);
    EXPECT_EQ(Cell(ShotLayer, 10, 10), 0);
    EXPECT_EQ(Cell(ShotLayer, 11, 10), 4);
    // The first update only entered the shot on the map at 10 and the second moved it to 11, so
    // ten more bring it to 21. The thirteenth uses up ShotTicks and removes the shot without
    // another move.
    for (int n = 3; n <= 12; ++n) UpdateShots(*w.game);
    EXPECT_EQ(s[ShotX], 21);
    EXPECT_EQ(s[ShotKind], 1);
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotKind], 0);
    EXPECT_EQ(s[ShotX], 21);
    EXPECT_EQ(Cell(ShotLayer, 21, 10), 0);
}

// The row offset goes 33, 66, 99 and then 132, which is past 100: the shot moves to row 11 and
// keeps 132 - 100 = 32. Keeping the remainder holds the slant true over a long flight.
TEST_F(Combat, SlantedShotChangesRowWhenItsOffsetPassesAHundred) {
    int32_t* s = Launch(1, 3, 2, 10, 10, 6);
    s[ShotOffX] = 0;
    s[ShotStepY] = 33;
    UpdateShots(*w.game);
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotX], 11);
    EXPECT_EQ(s[ShotY], 10);
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotY], 10);
    UpdateShots(*w.game);
    EXPECT_EQ(s[ShotY], 11);
    EXPECT_EQ(s[ShotOffY], 32);
}

TEST_F(Combat, WhatTheShotMeetsDecidesItsEnd) {
    struct Case {
        const char* what;
        int occupant, mask;
        bool flies;   // shot still in flight after the update
        int burst;    // explosion kind left on the cell
    };
    // The occupant 500 + 9 is slot 9 of side 2, the side of the shot. Unit codes end at 3000, so
    // 4000 names nobody and must burst the shot without damaging a row.
    const Case cases[] = {
        {"own unit", 500 + 9, 0, true, 0},
        {"building on a wall", BaseCode + 2, 11, true, 0},
        {"reserved cell", Reserved, 11, true, 0},
        {"open ground", 0, 0, true, 0},
        {"passable mask", 0, 10, true, 0},
        {"wall", 0, 12, false, 5},
        {"code naming no unit", 4000, 0, false, 5},
    };
    for (const Case& c : cases) {
        ResetWorld(w);
        w.GameState = MapView;
        int32_t* s = Launch(1, 4, 2, 50, 50, 10);
        Cell(Occupant, 51, 50) = c.occupant;
        Cell(Mask, 51, 50) = c.mask;
        UpdateShots(*w.game);
        EXPECT_EQ(s[ShotKind] != 0, c.flies) << c.what;
        EXPECT_EQ(s[ShotX], 51) << c.what;
        EXPECT_EQ(Cell(ShotLayer, 51, 50), c.flies ? 1 : 0) << c.what;
        EXPECT_EQ(w.game->ExplosionTable[1][ExplKind], c.burst) << c.what;
        EXPECT_EQ(Cell(ExplosionLayer, 51, 50), c.burst ? 1 : 0) << c.what;
        // Only a kill empties a cell; passing over it or bursting on it leaves the occupant code
        // alone.
        EXPECT_EQ(Cell(Occupant, 51, 50), c.occupant) << c.what;
    }
}

// Each shot starts on the last inner cell with a full offset towards the edge, so one update takes
// it to 1 or 500. Those outermost cells end a shot even when they are empty.
TEST_F(Combat, ShotBurstsOnTheBorderBand) {
    for (auto [x, y, stepX, stepY] : {std::tuple{2, 50, -100, 0}, {499, 50, 100, 0}, {50, 2, 0, -100}, {50, 499, 0, 100}}) {
        ResetWorld(w);
        int32_t* s = Launch(1, 1, 2, x, y, 3);
        s[ShotStepX] = stepX;
        s[ShotStepY] = stepY;
        s[ShotOffX] = stepX;
        s[ShotOffY] = stepY;
        UpdateShots(*w.game);
        EXPECT_EQ(s[ShotKind], 0) << x << "," << y;
        EXPECT_EQ(w.game->ExplosionTable[1][ExplKind], 2);
    }
}

TEST_F(Combat, HitDamagesAndKillingBlowClearsTheCell) {
    w.ViewX = 46, w.ViewY = 45;  // listening at (51, 50)
    int32_t* victim = Place(3, 8, 51, 50, 19);
    Cell(Mask, 51, 50) = 0;
    Cell(Object, 51, 50) = 4;
    Launch(1, 2, 2, 50, 50, 18);
    UpdateShots(*w.game);
    // 19 - 18 leaves 1, so the robot survives: the cannon's own burst shows, the cell stays
    // occupied and nothing is heard, although the listener stands right there.
    EXPECT_EQ(victim[Life], 1);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplKind], 3);
    EXPECT_EQ(Cell(Occupant, 51, 50), 1008);
    EXPECT_TRUE(waves.played.empty());

    // The second cannon hit destroys the robot in the middle of its step towards +y.
    victim[XX] = 0;
    victim[YY] = 30;
    victim[R] = 1;
    // A robot between two cells holds the one it is entering with Reserved. Heading 1 with YY at
    // 30 means (51, 51), so the kill must free that cell too, or it would stay blocked with no
    // unit left to release it.
    Cell(Occupant, 51, 51) = Reserved;
    Cell(Mask, 51, 50) = 11;
    Cell(ExplosionLayer, 51, 50) = 1;  // the first burst still shows
    Launch(2, 2, 2, 50, 50, 18);
    UpdateShots(*w.game);
    // 1 - 18 would be -17; life stops at 0.
    EXPECT_EQ(victim[Life], 0);
    EXPECT_EQ(w.game->ExplosionTable[2][ExplKind], 1);
    EXPECT_EQ(Cell(ExplosionLayer, 51, 50), 2);  // the big explosion replaces the burst
    EXPECT_EQ(Cell(Occupant, 51, 50), 0);
    EXPECT_EQ(Cell(Mask, 51, 50), 0);
    EXPECT_EQ(Cell(Object, 51, 50), 0);
    EXPECT_EQ(Cell(Occupant, 51, 51), 0);
    EXPECT_EQ(Shot(2)[ShotKind], 0);
    EXPECT_EQ(waves.played, std::vector<int>{FxUnitDestroyed});
}

// The burst still takes a row in the table and only the cell keeps naming the older explosion. A
// kill behaves differently and takes the cell over.
TEST_F(Combat, BurstDoesNotReplaceAnExplosionOnTheCell) {
    Place(3, 8, 51, 50, 100);
    Cell(ExplosionLayer, 51, 50) = 77;
    Launch(1, 1, 2, 50, 50, 3);
    UpdateShots(*w.game);
    EXPECT_EQ(Cell(ExplosionLayer, 51, 50), 77);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplKind], 2);
}

TEST_F(Combat, DestroyedSoundIsHeardWithinNineCells) {
    for (auto [x, heard] : {std::pair{109, true}, {110, false}, {91, true}, {90, false}}) {
        ResetWorld(w);
        // The sound needs the platform, the screen and the effects setting, so they are set again
        // after each reset. The view at 95 puts the listener at 100, five cells on.
        w.platform = &platform;
        w.GameState = MapView;
        w.EffectsOn = 1;
        w.ViewX = w.ViewY = 95;
        waves.played.clear();
        Place(3, 8, x, 100, 1);
        Launch(1, 1, 2, x - 1, 100, 3);
        UpdateShots(*w.game);
        EXPECT_EQ(waves.played == std::vector<int>{FxUnitDestroyed}, heard) << x;
    }
}

// The explosion row is claimed before the damage is dealt. With none free, 60 points against a
// life of 10 do nothing, yet the shot is used up and leaves the map.
TEST_F(Combat, FullExplosionTableRemovesTheShotWithoutDamage) {
    int32_t* victim = Place(3, 8, 51, 50, 10);
    FillExplosions(ExplosionRows);
    Launch(1, 5, 2, 50, 50, 60);
    UpdateShots(*w.game);
    EXPECT_EQ(victim[Life], 10);
    EXPECT_EQ(Shot(1)[ShotKind], 0);
    EXPECT_EQ(Cell(ShotLayer, 51, 50), 0);
    EXPECT_EQ(Cell(Occupant, 51, 50), 1008);
}

TEST_F(Combat, RocketLeavesASmokePuffInEachCell) {
    int32_t* s = Launch(1, 5, 2, 50, 50, 60);
    s[ShotOffX] = 0;
    UpdateShots(*w.game);
    UpdateShots(*w.game);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplKind], 5);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplFrame], 5);
    EXPECT_EQ(w.game->ExplosionTable[2][ExplX], 50);  // the puff is left where the rocket was
    // Both updates leave a puff here, the first as the rocket enters its own cell and the second
    // before it moves on to 51. The cell names the later one, row 2.
    EXPECT_EQ(Cell(ExplosionLayer, 50, 50), 2);
    FillExplosions(ExplosionRows);
    UpdateShots(*w.game);  // no row free: no puff, the rocket flies on
    EXPECT_EQ(s[ShotX], 52);
}

TEST_F(Combat, ExplosionsRunTwentyFramesAndClearTheirCell) {
    int32_t* big = w.game->ExplosionTable[3];
    big[ExplKind] = 1, big[ExplX] = 40, big[ExplY] = 41;
    int32_t* puff = w.game->ExplosionTable[4];
    puff[ExplKind] = 5, puff[ExplX] = 60, puff[ExplY] = 61, puff[ExplFrame] = 5;
    Cell(ExplosionLayer, 40, 41) = 3;
    Cell(ExplosionLayer, 60, 61) = 9;  // names another row: cleared all the same
    // A puff starts at frame 5 and a big explosion at 0, and both end on reaching 20. The puff is
    // therefore gone after 15 updates and the big one after 20.
    for (int n = 1; n <= 14; ++n) UpdateExplosions(*w.game);
    EXPECT_EQ(puff[ExplFrame], 19);
    UpdateExplosions(*w.game);
    EXPECT_EQ(puff[ExplKind], 0);
    EXPECT_EQ(Cell(ExplosionLayer, 60, 61), 0);
    for (int n = 16; n <= 19; ++n) UpdateExplosions(*w.game);
    EXPECT_EQ(big[ExplKind], 1);
    UpdateExplosions(*w.game);
    EXPECT_EQ(big[ExplKind], 0);
    EXPECT_EQ(Cell(ExplosionLayer, 40, 41), 0);
}

// Shots copy their place from the unit row, which may lie outside the map. A rocket is used
// because it also tries to leave smoke, and UpdateExplosions follows because a row made here could
// carry the same bad coordinates into the explosion layer.
TEST_F(Combat, ShotsFromUnitsOffTheMapStayInsideTheTables) {
    for (auto [x, y] : {std::pair{-50, 100}, {100, 700}, {0, 0}, {501, 501}}) {
        ResetWorld(w);
        int32_t* s = Launch(1, 5, 2, x, y, 60);
        s[ShotStepY] = 100;
        UpdateShots(*w.game);
        EXPECT_EQ(s[ShotKind], 0);
        UpdateExplosions(*w.game);
    }
}

TEST_F(Combat, ExtremeValuesFromAFileStayWithinRange) {
    // A unit record straight from a broken unit file.
    Cell(Occupant, 100, 100) = 0;
    shooter[X] = INT32_MAX;
    shooter[Y] = INT32_MIN;
    shooter[XX] = INT32_MAX;
    shooter[YY] = INT32_MIN;
    shooter[Gun1] = 1;
    shooter[Cool2] = INT32_MAX;
    shooter[Fire3] = INT32_MAX;
    shooter[Order] = OrderNoAI;
    ASSERT_EQ(FireOnce(100, -100), 1);
    // Adding the usual 5 would overflow a signed integer, so the reload stays at its maximum.
    EXPECT_EQ(shooter[Cool2], INT32_MAX);
    SimulationTick(*w.game);
    EXPECT_EQ(Shot(1)[ShotKind], 0);  // off the map: burst at once
    EXPECT_EQ(shooter[Fire3], 0);

    // Subtracting 160 from this life would overflow as well. The hit must still count as a kill,
    // with life at 0 and the cell freed.
    int32_t* victim = Place(3, 8, 51, 50, INT32_MIN + 1);
    Launch(2, 5, 2, 50, 50, 160);
    UpdateShots(*w.game);
    EXPECT_EQ(victim[Life], 0);
    EXPECT_EQ(Cell(Occupant, 51, 50), 0);
}

// A code is (side - 1) * 500 + slot, with slots from 1 to 500: 1234 is 2 * 500 + 234, side 3 slot
// 234. Codes outside 1 to 3000 give 0 for both.
TEST(DecodeUnitCode, SplitsCodesAndRejectsTheRest) {
    struct Case { int code, side, slot; };
    const Case cases[] = {{1, 1, 1}, {500, 1, 500}, {501, 2, 1}, {1234, 3, 234}, {3000, 6, 500},
                          {0, 0, 0}, {-1, 0, 0},    {3001, 0, 0}, {Reserved, 0, 0}, {BaseCode + 1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUnitCode(c.code).side, c.side) << c.code;
        EXPECT_EQ(DecodeUnitCode(c.code).slot, c.slot) << c.code;
    }
}

// Slot 500 of side 1 has code 500. Dividing that by 500 without first taking off 1 would give side
// 2, and the tower would be hit by its own side's shots.
TEST_F(Combat, ShotPassesTheLastTowerOfItsOwnSide) {
    int32_t* tower = Place(1, 500, 51, 50, 100);
    Launch(1, 1, 1, 50, 50, 3);
    UpdateShots(*w.game);
    EXPECT_EQ(tower[Life], 100);
    EXPECT_NE(Shot(1)[ShotKind], 0);
    // A shot of side 2 does hit it.
    Launch(2, 1, 2, 50, 50, 3);
    UpdateShots(*w.game);
    EXPECT_EQ(tower[Life], 97);
}

// ---- Demolition blast ------------------------------------------------------------------------

struct Blast : SimWorld {};

// The square reaches from 4 cells before the centre to 5 after it, here 96 to 105, and spares no
// side. The unit at 95 stands one cell outside and must live.
TEST_F(Blast, ClearsTheSquareAndTakesBuildingsOutOfPlay) {
    w.ViewX = w.ViewY = 400;  // far away: the blast is heard all the same
    int32_t* bomber = Place(2, 1, 100, 100);
    int32_t* friendOf = Place(2, 2, 96, 96);
    int32_t* enemy = Place(3, 1, 105, 105);
    int32_t* outside = Place(3, 2, 95, 100);
    int32_t* stepping = Place(4, 1, 101, 97);
    stepping[YY] = -20;
    stepping[R] = 5;  // entering (101, 96)
    Cell(Occupant, 101, 96) = Reserved;
    w.game->FactoryTable[7][BldOwner] = 3, w.game->FactoryTable[7][BldX] = 100, w.game->FactoryTable[7][BldY] = 99;
    Cell(Occupant, 100, 99) = FactoryCode + 7;
    // This base covers a cell of the square, but its table position (106, 100) is outside. The
    // cell is emptied and the base keeps its owner, while the factory at (100, 99) loses its own.
    w.game->BaseTable[2][BldOwner] = 4, w.game->BaseTable[2][BldX] = 106, w.game->BaseTable[2][BldY] = 100;
    Cell(Occupant, 105, 100) = BaseCode + 2;
    for (int x = 90; x <= 110; ++x)
        for (int y = 90; y <= 110; ++y) Cell(Mask, x, y) = 12, Cell(Object, x, y) = 3;

    // The seed is read before the blast, which moves it on by one draw for each picture.
    const uint32_t seed = w.game->RandomSeed;
    DemolitionBlast(*w.game, 100, 100);

    EXPECT_EQ(waves.played, std::vector<int>{FxDemolition});
    EXPECT_EQ(w.ScreenShake, 20);
    EXPECT_EQ(bomber[Life], 0);
    EXPECT_EQ(friendOf[Life], 0);
    EXPECT_EQ(enemy[Life], 0);
    EXPECT_EQ(stepping[Life], 0);
    EXPECT_EQ(outside[Life], 100);
    EXPECT_EQ(w.game->FactoryTable[7][BldOwner], 0);
    EXPECT_EQ(w.game->BaseTable[2][BldOwner], 4);
    for (int x = 90; x <= 110; ++x)
        for (int y = 90; y <= 110; ++y) {
            bool in = x >= 96 && x <= 105 && y >= 96 && y <= 105;
            EXPECT_EQ(Cell(Mask, x, y), in ? 0 : 12) << x << "," << y;
            EXPECT_EQ(Cell(Object, x, y), in ? 0 : 3) << x << "," << y;
            if (in) {
                EXPECT_EQ(Cell(Occupant, x, y), 0);
            }
            EXPECT_EQ(Cell(ExplosionLayer, x, y) != 0, in);
        }
    EXPECT_EQ(Cell(Occupant, 95, 100), 1002);
    // One picture per cell, rows 1 .. 100 in the order of the square, each with a random frame.
    uint32_t expect = seed;
    for (int e = 1; e <= 100; ++e) {
        const int32_t* ex = w.game->ExplosionTable[e];
        EXPECT_EQ(ex[ExplKind], 1);
        EXPECT_EQ(ex[ExplX], 96 + (e - 1) / 10);
        EXPECT_EQ(ex[ExplY], 96 + (e - 1) % 10);
        // The test repeats the game's generator, relying on uint32_t to wrap. Multiplying by 5 in
        // 64 bits and keeping the upper half gives a frame from 0 to 4.
        expect = expect * 134775813u + 1u;
        EXPECT_EQ(ex[ExplFrame], int32_t((uint64_t(expect) * 5u) >> 32));
        EXPECT_EQ(Cell(ExplosionLayer, ex[ExplX], ex[ExplY]), e);
    }
    EXPECT_EQ(w.game->ExplosionTable[101][ExplKind], 0);
    EXPECT_EQ(w.game->RandomSeed, expect);
}

// The first two cells of the square, (96, 96) and (96, 97), get the two free rows. Cells without a
// picture draw no random number, but the units on the diagonal die in all ten columns.
TEST_F(Blast, NearlyFullExplosionTableGivesTwoPicturesButFullDestruction) {
    for (int e = 1; e <= ExplosionRows; ++e)
        if (e != 37 && e != 400) w.game->ExplosionTable[e][ExplKind] = 2;
    std::vector<int32_t*> units;
    for (int i = 0; i < 10; ++i) units.push_back(Place(3, 10 + i, 96 + i, 96 + i));
    const uint32_t seed = w.game->RandomSeed;
    DemolitionBlast(*w.game, 100, 100);
    EXPECT_EQ(w.game->ExplosionTable[37][ExplX], 96);
    EXPECT_EQ(w.game->ExplosionTable[37][ExplY], 96);
    EXPECT_EQ(w.game->ExplosionTable[400][ExplX], 96);
    EXPECT_EQ(w.game->ExplosionTable[400][ExplY], 97);
    uint32_t expect = seed * 134775813u + 1u;
    expect = expect * 134775813u + 1u;
    EXPECT_EQ(w.game->RandomSeed, expect);  // two frames drawn, no more
    for (int32_t* u : units) EXPECT_EQ(u[Life], 0);
    EXPECT_EQ(Cell(ExplosionLayer, 96, 98), 0);
}

TEST_F(Blast, SearchStartsAfterTheRowLastUsed) {
    // Rows in use are stepped over; each search goes on after the row found last.
    for (int e = 1; e <= 3; ++e) w.game->ExplosionTable[e][ExplKind] = 2;
    w.game->ExplosionTable[5][ExplKind] = 2;
    DemolitionBlast(*w.game, 100, 100);
    EXPECT_EQ(w.game->ExplosionTable[4][ExplY], 96);
    EXPECT_EQ(w.game->ExplosionTable[6][ExplY], 97);
    // Row 4 takes the first cell and rows 6 to 104 the other 99, so the last corner lands here.
    EXPECT_EQ(w.game->ExplosionTable[104][ExplY], 105);
    EXPECT_EQ(w.game->ExplosionTable[104][ExplX], 105);
    EXPECT_EQ(w.game->ExplosionTable[5][ExplKind], 2);
    // A second blast searches from row 1 again.
    for (int e = 1; e <= 200; ++e) w.game->ExplosionTable[e][ExplKind] = 0;
    DemolitionBlast(*w.game, 300, 300);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplX], 296);
}

TEST_F(Blast, AtTheMapCornerOnlyCellsOnTheMapArePictured) {
    Place(2, 1, 1, 1);
    Cell(Mask, 1, 1) = 11;
    Cell(Mask, 2, 2) = 11;
    Cell(Mask, 5, 5) = 11;
    const uint32_t seed = w.game->RandomSeed;
    DemolitionBlast(*w.game, 1, 1);  // square -3 .. 6
    int pictures = 0;
    for (int e = 1; e <= ExplosionRows; ++e) pictures += w.game->ExplosionTable[e][ExplKind] != 0;
    // Of the square only 1 to 6 lies on the map in each direction, 6 * 6 = 36 cells, and only
    // these draw a random frame.
    EXPECT_EQ(pictures, 36);
    uint32_t expect = seed;
    for (int n = 0; n < 36; ++n) expect = expect * 134775813u + 1u;
    EXPECT_EQ(w.game->RandomSeed, expect);
    // The border band is pictured but not cleared.
    EXPECT_EQ(Unit(2, 1)[Life], 100);
    EXPECT_EQ(Cell(Mask, 1, 1), 11);
    EXPECT_NE(Cell(ExplosionLayer, 1, 1), 0);
    EXPECT_EQ(Cell(Mask, 2, 2), 0);
    EXPECT_EQ(Cell(Mask, 5, 5), 0);

    ResetWorld(w);
    DemolitionBlast(*w.game, 498, 498);
    EXPECT_EQ(w.game->ExplosionTable[1][ExplX], 494);
    DemolitionBlast(*w.game, -2000000000, 2000000000);  // nothing of it on the map
}

TEST_F(Blast, BuildingCodesPastTheirTablesAreOnlyCleared) {
    Cell(Occupant, 100, 100) = BaseCode + 21;
    Cell(Occupant, 101, 100) = FactoryCode + 101;
    Cell(Occupant, 102, 100) = FactoryCode;
    Cell(Occupant, 103, 100) = 3001;
    // Base 20 is put on the very cell that carries code 21. A rule that cut the number down to the
    // table's size would wrongly take this base out of play.
    w.game->BaseTable[20][BldOwner] = 2, w.game->BaseTable[20][BldX] = 100, w.game->BaseTable[20][BldY] = 100;
    DemolitionBlast(*w.game, 100, 100);
    for (int x = 100; x <= 103; ++x) EXPECT_EQ(Cell(Occupant, x, 100), 0);
    EXPECT_EQ(w.game->BaseTable[20][BldOwner], 2);
}

}  // namespace
}  // namespace tv::test::sim
