// The pause, the end of a game and the screens around it, on a world of the null platform.
#include <gtest/gtest.h>

#include <string>

#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

constexpr uint32_t Held(Key k) { return uint32_t{1} << k; }

class EndingsTest : public UiTest {
protected:
    // A base of side s at row k, a robot or a tower in slot `slot` of side s.
    void Base(int k, int side) { W().game->BaseTable[k][BldOwner] = side; }
    void Unit(int side, int slot) { W().game->ROBOTS[side][slot][Life] = 40; }
};

// What each side holds when the frame decides: 'b' a base, 'r' a robot, 't' a tower, '-' nothing.
struct EndCase {
    const char* what;
    const char* began;  // the holdings at the game's start, side 1 first
    const char* now;
    int state, paused;
    int expected;
};

TEST_F(EndingsTest, TheGameEndsWhenSideOneOrEveryOpponentThatBeganHoldsNothing) {
    const EndCase cases[] = {
        {"both hold on", "bb----", "tb----", MapView, 0, MapView},
        {"side 1 lost all", "bb----", "-b----", MapView, 0, DefeatScreen},
        {"one opponent of two left", "brt---", "r-t---", BaseScreen, 0, BaseScreen},
        {"every opponent gone", "brt---", "b-----", UnitScreen, 0, VictoryScreen},
        {"a side that did not begin does not count", "br----", "t--b--", ResearchScreen, 0, VictoryScreen},
        {"on the radar screen too", "bb----", "-b----", RadarScreen, 0, DefeatScreen},
        {"side 1 lost everything and so did the rest: a defeat", "bb----", "------", StatisticsScreen, 0,
         DefeatScreen},
        {"not in the in-game menu: the world runs, the end waits", "bb----", "-b----", GameMenu, 0, GameMenu},
        {"not while paused", "bb----", "-b----", MapView, 1, MapView},
        {"side 1 took no part: watched, never ended", "-bb---", "-b----", MapView, 0, MapView},
        {"no opponent began: never won", "b-----", "b-----", MapView, 0, MapView},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        wp = tv::test::NullWorld();
        Viewer& w = W();
        auto hold = [&](const char* list) {
            for (int s = 1; s <= SideCount; ++s) {
                if (list[s - 1] == 'b') Base(s, s);
                if (list[s - 1] == 'r') Unit(s, 7);
                if (list[s - 1] == 't') Unit(s, 450);
            }
        };
        hold(c.began);
        BeginGameTally(*w.game);
        for (int s = 1; s <= SideCount; ++s) {
            for (int k = 1; k <= BaseCount; ++k) w.game->BaseTable[k][BldOwner] = 0;
            for (int slot = 1; slot <= SlotCount; ++slot) w.game->ROBOTS[s][slot][Life] = 0;
        }
        hold(c.now);
        w.game->DayCount = 17;
        w.GameState = uint8_t(c.state);
        w.game->Paused = uint8_t(c.paused);
        DecideGameEnd(w);
        EXPECT_EQ(w.GameState, c.expected);
        const bool ended = c.expected == VictoryScreen || c.expected == DefeatScreen;
        EXPECT_EQ(w.game->EndDay, ended ? 17 : 0);
    }
}

TEST_F(EndingsTest, TheTallyStartsFromTheHoldingsAndCountsSideOnesLosses) {
    Viewer& w = W();
    Base(1, 1);
    Base(2, 7);  // neutral: takes no part
    Unit(1, 1), Unit(1, 2), Unit(1, 3), Unit(1, 401);
    Unit(4, 450);
    w.game->RobotsBuilt = w.game->BasesTaken = w.game->FactoriesTaken = 9;
    w.game->Paused = 1;
    BeginGameTally(*w.game);
    EXPECT_EQ(w.game->GameSides, (1 << 1) | (1 << 4));
    EXPECT_EQ(w.game->StartRobots, 3);  // the tower is no robot
    EXPECT_EQ(w.game->RobotsBuilt, 0);
    EXPECT_EQ(w.game->BasesTaken, 0);
    EXPECT_EQ(w.game->FactoriesTaken, 0);
    EXPECT_EQ(w.game->Paused, 0);
    EXPECT_EQ(RobotsLost(*w.game), 0);
    // Two built, then three of the five destroyed.
    w.game->RobotsBuilt = 2;
    Unit(1, 4), Unit(1, 5);
    w.game->ROBOTS[1][1][Life] = 0, w.game->ROBOTS[1][2][Life] = 0, w.game->ROBOTS[1][5][Life] = 0;
    EXPECT_EQ(RobotsLost(*w.game), 3);
    // Robots that came from nowhere (a script) never make the loss negative.
    for (int slot = 6; slot <= 20; ++slot) Unit(1, slot);
    EXPECT_EQ(RobotsLost(*w.game), 0);
}

// A poll's keys and what the screen is after it.
struct KeyStep {
    uint32_t held;
    int paused;  // expected after the poll
    bool taken;  // the pause took the poll
};

TEST_F(EndingsTest, PauseStartsOnANewPressAndEndsOnTheNextNewPressOfAnyKey) {
    Viewer& w = W();
    w.GameState = MapView;
    const KeyStep steps[] = {
        {0, 0, false},
        {Held(KeyPause), 1, true},                      // a new press of P pauses
        {Held(KeyPause), 1, true},                      // held on, it does not go on
        {0, 1, true},
        {Held(KeyTab), 0, true},                    // any new press goes on, and does nothing else
        {Held(KeyTab), 0, false},
        {Held(KeyTab) | Held(KeyPause), 1, true},   // a new press pauses again
        {Held(KeyTab), 1, true},                    // a release is no press
        {Held(KeyTab), 1, true},
        {Held(KeyTab) | Held(KeyNextRobot), 0, true},       // any new press goes on
    };
    int n = 0;
    for (const KeyStep& s : steps) {
        SCOPED_TRACE("poll " + std::to_string(++n));
        EXPECT_EQ(PollOwnKeys(w, s.held), s.taken);
        EXPECT_EQ(w.game->Paused, s.paused);
        EXPECT_EQ(w.GameState, MapView);
    }
}

// A new press of a speed key steps the world's pace on the screens of a game, within 0.5x..3x;
// a menu takes no step.
TEST_F(EndingsTest, TheSpeedKeysStepThePaceWithinItsRange) {
    Viewer& w = W();
    w.GameState = MapView;
    const struct {
        uint32_t held;
        int speed;
    } steps[] = {
        {Held(KeyFaster), 1}, {Held(KeyFaster), 1},  // held on: one step
        {0, 1},               {Held(KeyFaster), 2},  {0, 2}, {Held(KeyFaster), 2},  // 3x is the fastest
        {0, 2},               {Held(KeySlower), 1},  {0, 1}, {Held(KeySlower), 0},
        {0, 0},               {Held(KeySlower), -1}, {0, -1}, {Held(KeySlower), -1},  // 0.5x the slowest
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("poll " + std::to_string(++n));
        EXPECT_FALSE(PollOwnKeys(w, s.held));
        EXPECT_EQ(w.game->Speed, s.speed);
    }
    PollOwnKeys(w, 0);
    w.GameState = OptionsMenu;
    PollOwnKeys(w, Held(KeyFaster));
    EXPECT_EQ(w.game->Speed, -1);
}

// What the watching of a replay was asked to do.
struct WatchSteps final : ReplayControls {
    void Timer1(Viewer&) override {}
    void Close(Viewer&) override {}
    bool Paused() const override { return paused; }
    void SetPaused(bool on) override { paused = on; }
    int Speed() const override { return 1; }
    void SetSpeed(int) override {}
    void SkipAhead(int64_t) override {}
    bool Skipping() const override { return false; }
    bool Restart(Viewer&) override { return true; }
    int64_t Position() const override { return 0; }
    int64_t Length() const override { return 0; }
    bool Ended() const override { return false; }
    bool paused = false;
};

// While a replay is watched, P and Pause pause and resume the watching, as its plate's pause
// does, whether or not the recorded game was paused then; the replayed game is not touched.
TEST_F(EndingsTest, PAndPausePauseAndResumeAWatchedReplay) {
    Viewer& w = W();
    w.GameState = MapView;
    WatchSteps watch;
    w.watch = &watch;
    const struct {
        uint32_t held;
        uint8_t recordedPause;
        bool watchPaused;
    } steps[] = {
        {Held(KeyPause), 0, true},   {Held(KeyPause), 0, true},  // held on: one press
        {0, 0, true},            {Held(KeyPause), 0, false},
        {0, 1, false},           {Held(KeyPause), 1, true},  // a pause the replay holds
        {Held(KeyNextRobot), 1, true},   {Held(KeyNextRobot) | Held(KeyPause), 1, false},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("poll " + std::to_string(++n));
        w.game->Paused = s.recordedPause;
        PollOwnKeys(w, s.held);
        EXPECT_EQ(watch.paused, s.watchPaused);
        EXPECT_EQ(w.game->Paused, s.recordedPause);
    }
    // Nor does the watcher change the speed the replay plays the game at.
    PollOwnKeys(w, 0);
    PollOwnKeys(w, Held(KeyFaster));
    EXPECT_EQ(w.game->Speed, 0);
    w.watch = nullptr;
}

TEST_F(EndingsTest, OnlyTheScreensOfAGameInProgressPause) {
    Viewer& w = W();
    for (int s : {MapView, BaseScreen, UnitScreen, ResearchScreen, RadarScreen, StatisticsScreen, MainMenu,
                  IntroScreen, GameMenu, OptionsMenu, NewGameSetup, VictoryScreen, DefeatScreen, AboutScreen}) {
        w.GameState = uint8_t(s);
        w.game->Paused = 0;
        w.KeysHeldBefore = 0;
        PollOwnKeys(w, Held(KeyPause));
        EXPECT_EQ(w.game->Paused, CanPause(s) ? 1 : 0) << "state " << s;
        EXPECT_EQ(SetPause(w, true), CanPause(s)) << "state " << s;
    }
    // A pause left over from a screen that has changed since holds nothing, but on the in-game
    // menu and the screens it opens, where a paused game is saved.
    for (int s : {MainMenu, IntroScreen, NewGameSetup, GameMenu, SaveScreen, LoadScreen, OptionsMenu, KeysScreen}) {
        w.GameState = uint8_t(s);
        w.game->Paused = 1;
        EXPECT_FALSE(PollOwnKeys(w, 0)) << "state " << s;
        EXPECT_EQ(w.game->Paused, HoldsPause(s) ? 1 : 0) << "state " << s;
    }
}

TEST_F(EndingsTest, KeysOnTheTitleTheEndAndTheAboutScreensLeadToTheMainMenu) {
    Viewer& w = W();
    const struct {
        int state;
        uint32_t held;
        int after;
    } cases[] = {
        {IntroScreen, Held(KeyNextRobot), MainMenu},      {IntroScreen, 0, IntroScreen},
        {VictoryScreen, Held(KeyEsc), MainMenu},  {DefeatScreen, Held(KeyEsc), MainMenu},
        {AboutScreen, Held(KeyEsc), MainMenu},    {VictoryScreen, Held(KeyNextRobot), VictoryScreen},
        {MainMenu, Held(KeyEsc), MainMenu},
    };
    for (const auto& c : cases) {
        w.GameState = uint8_t(c.state);
        w.game->GameSides = 6;
        w.KeysHeldBefore = 0;
        PollOwnKeys(w, c.held);
        EXPECT_EQ(w.GameState, c.after) << "state " << c.state;
        // Leaving an end screen ends the game's tally.
        if (c.state != c.after && c.state != IntroScreen) {
            EXPECT_EQ(w.game->GameSides, 0);
        }
    }
}

TEST_F(EndingsTest, WhilePausedOnlyAClickOnTheNoticeGoesOn) {
    Viewer& w = W();
    w.GameState = MapView;
    w.game->Paused = 1;
    w.game->BaseTable[1][BldOwner] = 1;
    Click(20, 20);  // beside the notice: nothing, not even the map view's click
    EXPECT_EQ(w.game->Paused, 1);
    EXPECT_EQ(w.GameState, MapView);
    log.entries.clear();
    PutPauseNotice(w);
    EXPECT_NE(Find("ПАУЗА"), nullptr);
    Click(400, 300);
    EXPECT_EQ(w.game->Paused, 0);
    EXPECT_EQ(w.GameState, MapView);
}

TEST_F(EndingsTest, TheEndScreenShowsTheTallyAndItsItemLeadsToTheMainMenu) {
    Viewer& w = W();
    w.GameState = DefeatScreen;
    w.game->GameSides = 6;
    w.game->EndDay = 23;
    w.game->StartRobots = 4;
    w.game->RobotsBuilt = 7;
    w.game->BasesTaken = 2;
    w.game->FactoriesTaken = 5;
    w.game->ROBOTS[1][3][Life] = 10;
    w.MouseX = 300, w.MouseY = 300;
    Draw();
    EXPECT_NE(Find("ПОРАЖЕНИЕ"), nullptr);
    for (const char* line : {"день: 23", "роботов построено: 7", "роботов потеряно: 10", "баз захвачено: 2",
                             "заводов захвачено: 5"})
        EXPECT_NE(Find(line), nullptr) << line;
    Click(300, 300);  // off the item
    EXPECT_EQ(w.GameState, DefeatScreen);
    w.MouseY = 485;
    Draw();
    Click(300, 485);
    EXPECT_EQ(w.GameState, MainMenu);
    EXPECT_EQ(w.game->GameSides, 0);

    w.GameState = VictoryScreen;
    Draw();
    EXPECT_NE(Find("ПОБЕДА"), nullptr);
    EXPECT_EQ(Find("ПОРАЖЕНИЕ"), nullptr);
}

TEST_F(EndingsTest, TheAboutScreenNamesTheGameItsLicenceAndTheKeys) {
    Viewer& w = W();
    w.GameState = MainMenu;
    w.MouseX = 300, w.MouseY = 430;
    Draw();
    Click(300, 430);  // ".Об........"
    ASSERT_EQ(w.GameState, AboutScreen);
    Draw();
    EXPECT_NE(Find("Tarvoss"), nullptr);
    bool licence = false, pause = false;
    for (const auto& e : log.entries) {
        licence |= e.text.find("MIT") != std::string::npos && e.text.find(TV_VERSION) != std::string::npos;
        pause |= e.text.find("Pause") != std::string::npos;
    }
    EXPECT_TRUE(licence);
    EXPECT_TRUE(pause);
    Click(600, 100);
    EXPECT_EQ(w.GameState, MainMenu);
}

}  // namespace
}  // namespace tv::test::ui
