// Two players over one game: each viewer draws its own screen of its own side, each click goes to
// the game as its own side's command, and neither changes what the game is.
#include <gtest/gtest.h>

#include <string>

#include "app/hash.h"
#include "render/fixture.h"
#include "render/render.h"
#include "ui/ui.h"

namespace tv::test::app {
namespace {

using render::Scene;

bool Logged(const HudTextLog& log, const std::string& text) {
    for (const HudTextEntry& e : log.entries)
        if (e.text == text) return true;
    return false;
}

TEST(TwoViewers, EachDrawsItsOwnScreenOfItsOwnSideOverOneGame) {
    Scene one;  // side 1's viewer, with the game
    Game& g = *one.w->game;
    for (int s = 1; s <= 2; ++s) {
        g.SideStock[s][Credits] = 1000 * s + 7;
        for (int k = 1; k <= PartKinds; ++k) {
            g.SideStock[s][StockOf(k)] = 3;
            g.PartPrice[s][k] = 10;
        }
    }
    g.BaseTable[2][BldOwner] = 2;
    g.BaseTable[2][BldX] = 210;
    g.BaseTable[2][BldY] = 210;
    g.ROBOTS[1][1][Life] = 100;
    g.ROBOTS[1][1][X] = g.ROBOTS[1][1][Y] = 60;
    g.MapLayers[Occupant][60][60] = 1;
    // All seen; the land near side 1's robot of another kind than the rest.
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) {
            g.MapLayers[Visibility][x][y] = 1;
            g.MapLayers[Terrain][x][y] = x < 100 ? 5 : 0;
        }
    // A game with more than one viewer: their cosmetic draws leave the game's stream alone.
    g.SharedCosmetics = 0;

    WorldPtr two = NewViewer(g);
    Canvas canvasTwo;
    HudTextLog logOne, logTwo;
    two->Side = 2;
    two->platform = one.w->platform;
    two->assets = &one.assets;
    two->canvas = &canvasTwo;
    two->HudLog = &logTwo;
    one.w->HudLog = &logOne;

    one.w->GameState = MapView;
    one.w->ViewX = one.w->ViewY = 55;
    two->GameState = BaseScreen;
    two->SelectedIndex = 2;
    two->PanelTable[BasePanel][PanelOpen] = 1;
    two->ViewX = two->ViewY = 205;

    const uint64_t before = GameHash(g);
    for (Viewer* v : {one.w.get(), two.get()}) {
        DrawTerrain(*v);
        DrawWorldObjects(*v);
        PutHudText(*v);
    }
    EXPECT_EQ(GameHash(g), before) << "drawing changed the game";
    EXPECT_FALSE(render::SameCanvas(one.canvas, canvasTwo));
    // The base screen shows the credits of its viewer's side; the map view shows none.
    EXPECT_TRUE(Logged(logTwo, "$2007"));
    EXPECT_FALSE(Logged(logTwo, "$1007"));
    EXPECT_FALSE(Logged(logOne, "$1007"));

    // A click on the base screen's first chassis mounts it for side 2, from side 2's stock.
    two->MouseX = 150;
    two->MouseY = 200;
    HandleClick(*two);
    EXPECT_EQ(g.AssemblySlots[2][AsmChassis], 1);
    EXPECT_EQ(g.SideStock[2][Credits], 2007 - 10);
    EXPECT_EQ(g.AssemblySlots[1][AsmChassis], 0);
    EXPECT_EQ(g.SideStock[1][Credits], 1007);

    // The game's hash does not depend on the screens its viewers are on.
    const uint64_t mounted = GameHash(g);
    one.w->GameState = RadarScreen;
    two->GameState = StatisticsScreen;
    two->ViewX = 3;
    EXPECT_EQ(GameHash(g), mounted);
}

// The game hands over to the one viewer that watches it: its sounds and its camera, never the
// other's.
TEST(TwoViewers, TheGameHandsOverToTheViewerThatWatchesIt) {
    Scene one;
    Game& g = *one.w->game;
    WorldPtr two = NewViewer(g);
    two->Side = 2;
    g.ROBOTS[2][5][Life] = 100;
    g.ROBOTS[2][5][X] = g.ROBOTS[2][5][Y] = 100;
    two->GameState = UnitScreen;
    two->SelectedIndex = 5;
    two->ViewX = two->ViewY = 40;
    one.w->GameState = UnitScreen;
    one.w->SelectedIndex = 5;
    one.w->ViewX = one.w->ViewY = 40;
    Watch(*two);
    g.onlooker->UnitStepped();
    EXPECT_EQ(two->ViewX, 41);
    EXPECT_EQ(one.w->ViewX, 40);
    EXPECT_NE(two->lookout->PathWallsCopy(2, 5), nullptr);
    EXPECT_EQ(two->lookout->PathWallsCopy(1, 5), nullptr);
}

}  // namespace
}  // namespace tv::test::app
