// The controls beyond the rules' own: the arrow keys and the scrolling speed, the view kept on
// seen land, the jumps to the next base and robot, the radar click, the keys screen and the
// screenshot key, each through the frame's poll as a player's keys reach it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "formats/png.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "render/render.h"
#include "support/testdata.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv::test::app {
namespace {

namespace fs = std::filesystem;

class Controls : public ::testing::Test {
protected:
    Controls() : hp_(".") {
        w_->platform = &hp_.platform;
        w_->canvas = &canvas_;
        w_->assets = &assets_;
        w_->game->MapMaxX = 500;
        w_->game->MapMaxY = 500;
        w_->GameState = MapView;
        hp_.input.x = 400;
        hp_.input.y = 300;
    }
    Viewer& W() { return *w_; }
    void Key(const char* name, bool down) {
        const KeyboardKey* k = FindKeyboardKey(name);
        ASSERT_NE(k, nullptr) << name;
        hp_.input.SetKey(*k, down);
    }
    // One frame's poll and the map view's scroll, as the frame runs them.
    void Frame() {
        W().MouseX = hp_.input.x;
        W().MouseY = hp_.input.y;
        PollKeys(W());
        EdgeScroll(W());
    }
    void Frames(int n, const char* key) {
        Key(key, true);
        for (int i = 0; i < n; ++i) Frame();
        Key(key, false);
        Frame();
    }
    void SeeSquare(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) W().game->MapLayers[Visibility][x][y] = 1;
    }
    HeadlessPlatform hp_;
    Canvas canvas_;
    Assets assets_;
    WorldPtr w_ = NewWorld();
};

TEST_F(Controls, EachArrowKeyAndTheKeypadScrollAsTheirEdgeDoes) {
    const struct {
        const char* key;
        int edgeX, edgeY;
    } cases[] = {{"Up", 400, 0}, {"Keypad 8", 400, 0}, {"Down", 400, 599}, {"Keypad 2", 400, 599},
                 {"Left", 0, 300}, {"Keypad 4", 0, 300}, {"Right", 799, 300}, {"Keypad 6", 799, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        W().ViewX = W().ViewY = 100;
        Frames(7, c.key);
        const int keyX = W().ViewX, keyY = W().ViewY;
        EXPECT_EQ(std::abs(keyX - 100), 7);
        EXPECT_EQ(std::abs(keyY - 100), 7);
        W().ViewX = W().ViewY = 100;
        hp_.input.x = c.edgeX;
        hp_.input.y = c.edgeY;
        for (int i = 0; i < 7; ++i) Frame();
        hp_.input.x = 400;
        hp_.input.y = 300;
        EXPECT_EQ(W().ViewX, keyX);
        EXPECT_EQ(W().ViewY, keyY);
    }
    // A key and its edge at once move once, not twice; the map's bounds hold for the keys too.
    W().ViewX = W().ViewY = 100;
    hp_.input.x = 799;
    Frames(1, "Right");
    EXPECT_EQ(W().ViewX, 102) << "the frame of the key's release still has the pointer on the edge";
    hp_.input.x = 400;
    W().ViewX = W().ViewY = 0;
    Frames(5, "Up");
    EXPECT_EQ(W().ViewX, 0);
    EXPECT_EQ(W().ViewY, 0);
}

TEST_F(Controls, TheScrollingSpeedMovesItsCellsAFrame) {
    const struct {
        uint8_t speed;
        int cells;  // over 10 frames held (and the release's frame, which moves nothing)
    } cases[] = {{1, 5}, {2, 10}, {3, 20}, {4, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.speed));
        W().ScrollSpeed = c.speed;
        W().ScrollPhase = 0;
        W().ViewX = W().ViewY = 200;
        Frames(10, "Down");
        EXPECT_EQ(W().ViewX, 200 + c.cells);
        EXPECT_EQ(W().ViewY, 200 + c.cells);
    }
}

TEST_F(Controls, TheViewStopsBeforeTheLastSeenCellLeavesThePicture) {
    SeeSquare(100, 100, 104, 104);
    W().ViewX = W().ViewY = 96;
    ASSERT_TRUE(ShowsSeenLand(W(), 96, 96));
    for (const char* key : {"Left", "Up", "Right", "Down"}) {
        SCOPED_TRACE(key);
        W().ViewX = W().ViewY = 96;
        Frames(300, key);
        EXPECT_TRUE(ShowsSeenLand(W(), W().ViewX, W().ViewY)) << W().ViewX << ", " << W().ViewY;
        EXPECT_GT(std::abs(W().ViewX - 96) + std::abs(W().ViewY - 96), 4) << "it scrolls up to the edge of what was seen";
        // The way back is always open.
        const int x = W().ViewX, y = W().ViewY;
        const char* back = std::string_view(key) == "Left" ? "Right" : std::string_view(key) == "Right" ? "Left"
                           : std::string_view(key) == "Up"  ? "Down" : "Up";
        Frames(3, back);
        EXPECT_NE(std::abs(W().ViewX - x) + std::abs(W().ViewY - y), 0) << back;
    }
    // A view on nothing seen (a radar click into the dark, a load) scrolls freely, back too.
    W().ViewX = W().ViewY = 300;
    Frames(4, "Right");
    EXPECT_EQ(W().ViewX, 304);
    EXPECT_EQ(W().ViewY, 296);
}

TEST_F(Controls, BAndRJumpToThePlayersNextBaseAndLivingRobot) {
    Game& g = *W().game;
    const int bases[][3] = {{3, 1, 40}, {5, 2, 60}, {7, 1, 90}};  // number, owner, place
    for (const auto& b : bases) {
        g.BaseTable[b[0]][BldOwner] = b[1];
        g.BaseTable[b[0]][BldX] = b[2];
        g.BaseTable[b[0]][BldY] = b[2] + 1;
    }
    for (int want : {40, 90, 40}) {
        Frames(1, "B");
        EXPECT_EQ(W().ViewX, want - 6);
        EXPECT_EQ(W().ViewY, want + 1 - 6);
    }
    g.ROBOTS[1][2][Life] = 10;
    g.ROBOTS[1][2][X] = 3;  // near the corner: the view stays inside the bounds
    g.ROBOTS[1][2][Y] = 200;
    g.ROBOTS[1][9][Life] = 0;  // dead
    g.ROBOTS[1][9][X] = 300;
    g.ROBOTS[2][4][Life] = 10;  // another side's
    g.ROBOTS[1][11][Life] = 5;
    g.ROBOTS[1][11][X] = 250;
    g.ROBOTS[1][11][Y] = 497;
    const int robots[][2] = {{0, 194}, {244, 491}, {0, 194}};
    for (const auto& r : robots) {
        Frames(1, "R");
        EXPECT_EQ(W().ViewX, r[0]);
        EXPECT_EQ(W().ViewY, r[1]);
    }
    // Only the map view jumps: the unit screen follows its unit.
    W().GameState = UnitScreen;
    Frames(1, "B");
    EXPECT_EQ(W().ViewX, 0);
}

TEST_F(Controls, AClickOnTheRadarsMapCentresTheViewThereAndGoesBackToTheBase) {
    W().GameState = RadarScreen;
    W().PanelTable[RadarPanel][PanelOpen] = 1;
    W().PanelTable[RadarPanel][PanelPos] = 0;
    W().ViewX = W().ViewY = 5;
    W().MouseX = 150 + 120;
    W().MouseY = 40 + 300;
    ClickRadarScreen(W());
    EXPECT_EQ(W().ViewX, 114);
    EXPECT_EQ(W().ViewY, 294);
    EXPECT_EQ(W().GameState, BaseScreen);
    // Beside the map (and past a small map's cells) the view stays.
    W().game->MapMaxX = W().game->MapMaxY = 80;
    for (const auto& p : {std::pair{100, 300}, std::pair{150 + 120, 40 + 20}}) {
        W().GameState = RadarScreen;
        W().PanelTable[RadarPanel][PanelOpen] = 1;
        W().MouseX = p.first;
        W().MouseY = p.second;
        ClickRadarScreen(W());
        EXPECT_EQ(W().ViewX, 114);
        EXPECT_EQ(W().GameState, BaseScreen);
    }
}

// The place of game key k's first or second key on the keys screen.
void PointAtPlace(Viewer& w, int k, int place) {
    w.MouseX = place == 0 ? 450 : 560;
    w.MouseY = 216 + 15 * k + 7;
    PutKeysScreen(w);
}

TEST_F(Controls, TheKeysScreenBindsThePressedKeyAndSwapsAKeyBoundElsewhere) {
    W().GameState = KeysScreen;
    PointAtPlace(W(), KeyRight, 0);
    ASSERT_EQ(W().HoverItem, 1 + 2 * KeyRight);
    ClickKeysScreen(W());
    EXPECT_EQ(W().KeysChosen, 1 + 2 * KeyRight);
    Frames(1, "D");
    EXPECT_EQ(W().KeysChosen, 0);
    EXPECT_EQ(W().Keys.keys[KeyRight][0], FindKeyboardKey("D")->scancode);
    EXPECT_EQ(W().Keys.keys[KeyRight][1], FindKeyboardKey("Keypad 6")->scancode) << "the other place keeps its key";

    // P, bound to the pause, taken for the next base: the pause gets B in its place.
    PointAtPlace(W(), KeyNextBase, 0);
    ClickKeysScreen(W());
    Frames(1, "P");
    EXPECT_EQ(W().Keys.keys[KeyNextBase][0], FindKeyboardKey("P")->scancode);
    EXPECT_EQ(W().Keys.keys[KeyPause][0], FindKeyboardKey("B")->scancode);
    EXPECT_EQ(W().Keys.keys[KeyPause][1], FindKeyboardKey("Pause")->scancode);
    EXPECT_NE(W().KeysMessage.find("B, Pause"), std::string::npos) << W().KeysMessage;

    // The key waited for does nothing else: F12 is bound, no picture is taken.
    PointAtPlace(W(), KeyHelp, 1);
    ClickKeysScreen(W());
    Frames(1, "F12");
    EXPECT_FALSE(W().ScreenshotWanted);
    EXPECT_EQ(W().Keys.keys[KeyHelp][1], FindKeyboardKey("F12")->scancode);
    EXPECT_EQ(W().Keys.keys[KeyScreenshot][0], 0) << "F12's old place had no key to take";

    // Back on the map view D scrolls right and the arrow no longer does.
    W().GameState = MapView;
    W().ViewX = W().ViewY = 100;
    Frames(3, "D");
    EXPECT_EQ(W().ViewX, 103);
    Frames(3, "Right");
    EXPECT_EQ(W().ViewX, 103);

    // "как было" brings every key back.
    W().GameState = KeysScreen;
    W().MouseX = 500;
    W().MouseY = 490;
    PutKeysScreen(W());
    ClickKeysScreen(W());
    EXPECT_EQ(W().Keys, DefaultKeyBindings());
}

TEST_F(Controls, F12WritesThePictureUnderANewNameEachTimeAndSaysWhere) {
    TempFolder pictures("pictures");
    W().PictureFolder = (pictures.path() / "shots").string();
    W().GameState = MainMenu;
    canvas_.Fill(0x1234);
    W().ScreenshotWanted = true;
    TakeScreenshot(W());
    W().ScreenshotWanted = true;
    TakeScreenshot(W());
    const fs::path first = pictures.path() / "shots" / "tarvoss-2026-01-01-00-00-00.png";
    const fs::path second = pictures.path() / "shots" / "tarvoss-2026-01-01-00-00-00-2.png";
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    const RgbaImage img = ReadPng(first.string());
    EXPECT_EQ(img.width, ScreenW);
    EXPECT_EQ(img.height, ScreenH);
    EXPECT_EQ(ToRgb565(img)[0], 0x1234);
    EXPECT_NE(W().Notice.find(second.string()), std::string::npos) << W().Notice;
    EXPECT_GT(W().NoticeUntil, W().FrameCount);
    // A folder that cannot be made: the notice says why, nothing is written.
    std::ofstream(pictures.path() / "file") << "x";
    W().PictureFolder = (pictures.path() / "file" / "sub").string();
    TakeScreenshot(W());
    EXPECT_EQ(W().Notice.rfind("снимок не записан: ", 0), 0u) << W().Notice;
}

TEST_F(Controls, F12AndF1LeaveThePauseOnAndTakeOnePictureAPress) {
    TempFolder pictures("pictures");
    W().PictureFolder = pictures.str();
    W().game->Paused = 1;
    Key("F12", true);
    for (int i = 0; i < 5; ++i) DXTimer1Timer(W());
    Key("F12", false);
    DXTimer1Timer(W());
    Frames(1, "F1");
    EXPECT_EQ(W().game->Paused, 1);
    EXPECT_TRUE(W().KeysShown);
    int files = 0;
    for (const auto& e : fs::directory_iterator(pictures.path())) files += e.path().extension() == ".png";
    EXPECT_EQ(files, 1) << "held over five frames";
    Frames(1, "F1");
    EXPECT_FALSE(W().KeysShown);
}

}  // namespace
}  // namespace tv::test::app
