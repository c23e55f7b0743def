/*
 * Runs the start-up sequence against a generated data folder and a headless platform, then checks
 * the state it leaves behind. The fixture builds the folder and points its program's platform at
 * the headless one; a test may then damage or remove files, and FormCreate runs inside
 * RunSequence, whose false result means that a step failed. The failure tests read how far
 * start-up got from marks left along the way: terrain, upgrade flags, waves, picture lists, side
 * tables, cars and display. Tests that loop over cases build a new Program per row but share the
 * fixture's folder and platform, so they reset those first.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "support/testdata.h"

namespace tv::test::app {
namespace {

class StartupTest : public ::testing::Test {
protected:
    // The member order matters: data_ is declared before hp_ because hp_ is built from its path.
    // Destruction runs the other way, so game_ goes while the platform and the folder still exist.
    StartupTest() : data_("startup"), hp_(data_.str()) {
        test::MakeDataFolder(data_.path());
        game_.platform = hp_.platform;
        hp_.errors.quiet = true;
    }
    Viewer& w() { return *game_.world; }
    // Gives RunSequence's result: true when start-up ran through, false when a step stopped it.
    // Files must be damaged before this call to have any effect.
    bool Start() { return RunSequence(w(), [this] { FormCreate(w()); }); }

    test::TempFolder data_;
    HeadlessPlatform hp_;
    Program game_;
};

TEST_F(StartupTest, TheStartStateOfTheWorld) {
    ASSERT_TRUE(Start());
    Viewer& x = w();
    EXPECT_EQ(x.GameState, IntroScreen);
    EXPECT_EQ(x.ViewX, 89);
    EXPECT_EQ(x.ViewY, 59);
    EXPECT_EQ(x.FadeLevel, 255);
    EXPECT_EQ(x.game->MapMaxX, 500);
    EXPECT_EQ(x.game->MapMaxY, 500);
    EXPECT_EQ(x.Difficulty, 1);
    EXPECT_EQ(x.StartUpgrades, 1);
    EXPECT_EQ(x.StartResources, 2);
    EXPECT_EQ(x.SkinChoice, 1);
    EXPECT_EQ(x.game->Weekday, 1);
    EXPECT_EQ(x.MusicOn, 1);
    EXPECT_EQ(x.EffectsOn, 1);
    EXPECT_EQ(x.CarsOn, 1);
    EXPECT_EQ(x.VersionLabel, "1.0 demo");
    // Pairs of panel number and expected resting position; all of them must also start closed.
    const int panels[][2] = {{BasePanel, -900}, {OrdersPanel, 840}, {ResearchPanel, -600}, {4, 0},
                             {HudBarPanel, 800}, {UnitInfoPanel, -200}, {RadarPanel, 800}, {StatisticsPanel, 800}};
    for (auto& p : panels) {
        EXPECT_EQ(x.PanelTable[p[0]][PanelPos], p[1]) << p[0];
        EXPECT_EQ(x.PanelTable[p[0]][PanelOpen], 0) << p[0];
    }
    // Sides count from 1, so index 0 is not checked.
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(x.game->SideStock[s][Credits], 300000);
        EXPECT_EQ(x.game->SideStock[s][StockOf(PartBiochip)], 400);
        EXPECT_EQ(x.game->SideStock[s][StockOf(PartMetalLegs)], 300);
        EXPECT_EQ(x.game->PartPrice[s][PartMetalLegs], 850);
        EXPECT_EQ(x.game->PartPrice[s][PartBiochip], 9000);
        for (int r = 1; r <= 20; ++r) EXPECT_EQ(x.game->UpgradeFlags[s][r], 1);
    }
    EXPECT_EQ(x.game->UpgradeTable[3][UpgAvail], 2);
    EXPECT_EQ(x.game->UpgradeTable[10][UpgCredits], 50000);
    EXPECT_EQ(x.game->UpgradeTable[20][UpgElectronics], 15);
    EXPECT_EQ(x.game->UpgradeTable[5][UpgText], 3);
    // The demonstration map, its object blocked, and the cars on its roads.
    EXPECT_EQ(x.game->MapLayers[Terrain][10][10], 26);
    EXPECT_EQ(x.game->MapLayers[Mask][20][20], 11);
    for (int i = 1; i <= CarCount; ++i) {
        // Stops the test here if a car was not placed, because its coordinates are used as map
        // indexes on the next line.
        ASSERT_EQ(x.CarPlaced[i], 1);
        int t = x.game->MapLayers[Terrain][x.CarTable[i][CarX]][x.CarTable[i][CarY]];
        ASSERT_TRUE(t >= 24 && t <= 27);
    }
    // The standard chassis list is not loaded at start-up: the new one is.
    EXPECT_EQ(game_.assets.lists[ListFoot].size(), 672u);
    EXPECT_TRUE(game_.assets.lists[2].empty());
    EXPECT_EQ(hp_.waves.Count(), 18);
    EXPECT_TRUE(hp_.display.initialised);
    EXPECT_EQ(hp_.media.FileName(), "mp3\\a1.mp3");
    EXPECT_TRUE(hp_.media.IsPlaying());
}

// Removes one file per row and checks that the steps before it took effect and the later ones did
// not. The flags stand in start-up order, so the true values grow from left to right: without
// land.dxg the terrain, flags and waves are there, but the land list and the side tables are not.
TEST_F(StartupTest, AFailedStepStopsStartUpThere) {
    struct Case {
        const char* remove;
        bool terrainLoaded, flagsSet, wavesLoaded, landLoaded, tablesSet;
        int state;
    } cases[] = {
        {"mp3/a1.mp3", false, false, false, false, false, 0},
        {"demo_map.zaw", true, false, false, false, false, IntroScreen},
        {"wavelist1.dxg", true, true, false, false, false, IntroScreen},
        {"land.dxg", true, true, true, false, false, IntroScreen},
        {"car.dxg", true, true, true, true, false, IntroScreen},
    };
    for (const Case& c : cases) {
        // Brings back the file the previous row removed; otherwise start-up would stop at the
        // earlier file again.
        test::MakeDataFolder(data_.path());
        std::filesystem::remove(data_.path() / c.remove);
        Program g;
        g.platform = hp_.platform;
        // hp_ outlives the row, so waves loaded by an earlier case would still be counted in this
        // one without the reset.
        hp_.waves.Load({});
        hp_.errors.reported.clear();
        Viewer& x = *g.world;
        EXPECT_FALSE(RunSequence(x, [&x] { FormCreate(x); })) << c.remove;
        ASSERT_EQ(hp_.errors.reported.size(), 1u) << c.remove;
        EXPECT_EQ(x.GameState, c.state) << c.remove;
        // 26 is the value a full start-up leaves on this square, so it serves as the mark that the
        // terrain step ran.
        EXPECT_EQ(x.game->MapLayers[Terrain][10][10] == 26, c.terrainLoaded) << c.remove;
        EXPECT_EQ(x.game->UpgradeFlags[1][ResearchSight1] == 1, c.flagsSet) << c.remove;
        EXPECT_EQ(hp_.waves.Count() == 18, c.wavesLoaded) << c.remove;
        EXPECT_EQ(!g.assets.lists[ListLand].empty(), c.landLoaded) << c.remove;
        EXPECT_EQ(x.game->SideStock[1][Credits] == 300000, c.tablesSet) << c.remove;
        // Cars are placed after the last file in the table is needed, so no row may have one.
        EXPECT_EQ(x.CarPlaced[1], 0) << c.remove;
        // tablesSet is false in all rows, so this demands that the display was not initialised
        // after any of these failures.
        EXPECT_FALSE(hp_.display.initialised && !c.tablesSet) << c.remove;
    }
}

TEST_F(StartupTest, ADamagedPictureFileIsNamedInTheError) {
    std::vector<uint8_t> junk(100, 7);
    test::WriteBytes(data_.path() / "ico.dxg", junk);
    EXPECT_FALSE(Start());
    ASSERT_EQ(hp_.errors.reported.size(), 1u);
    EXPECT_EQ(hp_.errors.reported[0], "ico.dxg: not an image list (.dxg) file");
}

// The lists are unpacked side by side, yet the error and the lists loaded must be those of
// loading one list after another: the first failing list in the start-up order wins.
TEST_F(StartupTest, TheFirstFailingListInOrderIsReportedAndOnlyTheListsBeforeItAreLoaded) {
    const std::vector<uint8_t> junk(100, 7);
    struct Case {
        const char* damage;
        const char* remove;
        const char* error;
        bool wavesLoaded;
        int firstEmpty;  // the first list left empty; later ones stay empty too
    } cases[] = {
        {"ico.dxg", "car.dxg", "ico.dxg: not an image list (.dxg) file", true, ListIcons},
        {"car.dxg", "GUN.dxg", nullptr, true, ListGun},
        {"wavelist1.dxg", "land.dxg", "wavelist1.dxg: not an image list (.dxg) file", false, ListLand},
        {"menu.dxg", nullptr, "menu.dxg: not an image list (.dxg) file", true, ListMenu},
    };
    // The start-up order of the lists. The loop below depends on it, since the lists before
    // firstEmpty must be filled and the rest empty.
    const int order[] = {ListLand, ListFoot, ListGun, ListWater, ListObjects, ListIcons, ListShots,
                         ListBooms, ListColours, ListAnimObjects, ListFlags, ListMenu, ListCars};
    for (const Case& c : cases) {
        test::MakeDataFolder(data_.path());
        test::WriteBytes(data_.path() / c.damage, junk);
        if (c.remove) std::filesystem::remove(data_.path() / c.remove);
        Program g;
        g.platform = hp_.platform;
        hp_.waves.Load({});
        hp_.errors.reported.clear();
        Viewer& x = *g.world;
        EXPECT_FALSE(RunSequence(x, [&x] { FormCreate(x); })) << c.damage;
        ASSERT_EQ(hp_.errors.reported.size(), 1u) << c.damage;
        if (c.error) {
            EXPECT_EQ(hp_.errors.reported[0], c.error);
        } else {
            EXPECT_EQ(hp_.errors.reported[0].find("car.dxg"), std::string::npos) << hp_.errors.reported[0];
        }
        EXPECT_EQ(hp_.waves.Count() == 18, c.wavesLoaded) << c.damage;
        bool before = true;
        for (int list : order) {
            // Cleared before the checks, so the failing list itself counts as empty. For ListGun,
            // land and foot are expected loaded, and everything from gun onwards empty.
            if (list == c.firstEmpty) before = false;
            EXPECT_EQ(!g.assets.lists[list].empty(), before) << c.damage << " list " << list;
            EXPECT_EQ(g.assets.files[list].empty(), !before) << c.damage << " list " << list;
        }
        // The side tables are filled after the lists, so a list failure must leave the starting
        // credits unset.
        EXPECT_EQ(x.game->SideStock[1][Credits] == 300000, false) << c.damage;
    }
}

// The display comes last: when it fails, start-up reports failure, yet the credits and the cars
// are already in place.
TEST_F(StartupTest, NoDisplayModeIsAnErrorAfterEverythingElse) {
    hp_.display.failInitialise = true;
    EXPECT_FALSE(Start());
    EXPECT_EQ(w().game->SideStock[1][Credits], 300000);
    EXPECT_EQ(w().CarPlaced[1], 1);
}

}  // namespace
}  // namespace tv::test::app
