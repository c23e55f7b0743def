// From the main menu into a custom game and out of a base with a new robot, through the headless
// program: clicks arrive as click events and act on what the last frame drew.
#include <gtest/gtest.h>

#include <sstream>

#include "app/runner.h"
#include "support/testdata.h"
#include "world/mapfiles.h"

namespace tv::test::scenarios {
namespace {

TEST(PlayThrough, MenusToAReleasedRobot) {
    test::TempFolder data("ui-play");
    test::MakeDataFolder(data.path());
    {
        WorldPtr m = NewWorld();
        test::FillDemoWorld(*m);
        m->game->BaseTable[1][BldOwner] = 1;
        m->game->MapMaxX = m->game->MapMaxY = 200;
        WriteMapSet(*m->game, (data.path() / "a.map").string(), true);
    }
    ScenarioRunner r(data.str());
    ASSERT_TRUE(r.Start());
    Viewer& w = r.world();
    std::ostringstream out, err;
    auto run = [&](const std::string& script) {
        r.platform().errors.quiet = true;
        EXPECT_EQ(r.RunScript(script, out, err), 0) << err.str();
    };
    run("set GameState 5\n");
    run("mouse 300 230\nframes 1\nclick\n");  // ".Захватить мир"
    ASSERT_EQ(w.GameState, GameTypeMenu);
    run("mouse 300 280\nframes 1\nclick\n");  // "своя игра"
    ASSERT_EQ(w.GameState, MapList);
    run("mouse 300 205\nframes 1\nclick\n");  // the first map
    ASSERT_EQ(w.GameState, NewGameSetup);
    EXPECT_EQ(w.MapName, "a.map");
    run("mouse 450 265\nframes 1\nclick\n");  // "много"
    EXPECT_EQ(w.StartResources, 3);
    run("mouse 500 490\nframes 1\nclick\n");  // ">>>  далее  >>>"
    ASSERT_EQ(w.GameState, MapView) << err.str();
    EXPECT_EQ(w.game->MapMaxX, 200);
    EXPECT_EQ(w.game->SideStock[1][Credits], 20000);
    EXPECT_EQ(r.platform().media.FileName().substr(0, 5), "mp3/b");

    // Open the base from the map (the hovered cell as the pick would leave it), then build.
    w.HoverCellDX = 30 - w.ViewX;
    w.HoverCellDY = 30 - w.ViewY;
    run("click\n");
    ASSERT_EQ(w.GameState, BaseScreen);
    ASSERT_EQ(w.SelectedIndex, 1);
    run("mouse 240 200\nframes 1\nclick\n");  // android legs
    run("mouse 150 330\nframes 1\nclick\n");  // machine gun
    EXPECT_EQ(w.game->SideStock[1][Credits], 20000 - 450 - 200);
    run("mouse 650 440\nframes 1\nclick\n");  // "Выпустить"
    ASSERT_EQ(w.GameState, MapView);
    EXPECT_EQ(w.game->ROBOTS[1][1][Foot], 2);
    EXPECT_EQ(w.game->ROBOTS[1][1][Gun1], 1);
    EXPECT_EQ(w.game->ROBOTS[1][1][X], 29);
    EXPECT_EQ(w.game->ROBOTS[1][1][Speed], 5);
    EXPECT_EQ(w.game->MapLayers[Occupant][29][30], 1);
}

}  // namespace
}  // namespace tv::test::scenarios
