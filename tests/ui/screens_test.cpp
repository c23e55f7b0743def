// The table of screens: every code the game uses has its record, of the kind the rest of the
// game takes it for.
#include <gtest/gtest.h>

#include <iterator>

#include "ui/endings.h"
#include "ui/fixture.h"
#include "ui/screens.h"

namespace tv::test::ui {
namespace {

using K = ScreenKind;

struct Expected {
    int code;
    K kind;
    EscKey esc;
};

constexpr Expected Codes[] = {
    {MapView, K::Play, EscKey::Held},          {BaseScreen, K::Play, EscKey::Held},
    {UnitScreen, K::Play, EscKey::Held},       {ResearchScreen, K::Play, EscKey::Held},
    {MainMenu, K::Menu, EscKey::None},         {IntroScreen, K::Title, EscKey::None},
    {GameTypeMenu, K::Menu, EscKey::None},     {8, K::Menu, EscKey::None},
    {MapList, K::Menu, EscKey::None},          {NewGameSetup, K::Menu, EscKey::None},
    {OptionsMenu, K::Menu, EscKey::None},      {GameMenu, K::Menu, EscKey::None},
    {RadarScreen, K::Chart, EscKey::None},     {StatisticsScreen, K::Chart, EscKey::None},
    {SaveScreen, K::Menu, EscKey::Held},       {LoadScreen, K::Menu, EscKey::Held},
    {VictoryScreen, K::End, EscKey::Pressed},  {DefeatScreen, K::End, EscKey::Pressed},
    {AboutScreen, K::Menu, EscKey::Pressed},
    {ReplayScreen, K::Menu, EscKey::None},
    {NetMenu, K::Menu, EscKey::Pressed},       {NetHostScreen, K::Menu, EscKey::Pressed},
    {NetJoinScreen, K::Menu, EscKey::Pressed}, {LobbyScreen, K::Menu, EscKey::Pressed},
    {CampaignScreen, K::Menu, EscKey::None},   {BriefingScreen, K::Menu, EscKey::None},
    {MissionEndScreen, K::End, EscKey::Pressed},
    {KeysScreen, K::Menu, EscKey::None},
    {QuitQuestion, K::Menu, EscKey::Pressed},
};

TEST(ScreensTest, EveryCodeFromOneToTheLastHasItsRecordAndHandlers) {
    ASSERT_EQ(std::size(Codes), 29u);
    for (const Expected& e : Codes) {
        const Screen* s = FindScreen(e.code);
        ASSERT_NE(s, nullptr) << e.code;
        EXPECT_EQ(s->code, e.code);
        EXPECT_NE(s->name, nullptr) << e.code;
        EXPECT_NE(s->passes, nullptr) << e.code;
        EXPECT_EQ(s->kind, e.kind) << s->name;
        EXPECT_EQ(s->escKey, e.esc) << s->name;
        EXPECT_EQ(s->esc != nullptr, e.esc != EscKey::None) << s->name;
        // 8 is never entered, and takes no clicks.
        EXPECT_EQ(s->click != nullptr, e.code != 8) << s->name;
        // Only the network's forms and its lobby have text fields.
        EXPECT_EQ(s->typed != nullptr, e.code >= NetHostScreen && e.code <= LobbyScreen) << s->name;
    }
    for (int code : {-1, 0, 30, 100, 255}) EXPECT_EQ(FindScreen(code), nullptr) << code;
}

// The kinds agree with the tests the rest of the game makes on a bare code.
TEST(ScreensTest, TheKindsAgreeWithThePlayMenuAndPauseTests) {
    for (int code = 0; code <= 255; ++code) {
        const Screen* s = FindScreen(code);
        if (IsPlayScreen(code) || IsMenuScreen(code) || CanPause(code)) {
            ASSERT_NE(s, nullptr) << code;
        }
        if (!s) continue;
        EXPECT_EQ(s->kind == K::Play, IsPlayScreen(code)) << s->name;
        EXPECT_EQ(s->kind == K::Menu, IsMenuScreen(code)) << s->name;
        EXPECT_EQ(s->kind == K::Play || s->kind == K::Chart, CanPause(code)) << s->name;
    }
}

// The clock line is the play screens' part of the text pass, whatever the screen's own text.
using ScreenTextTest = UiTest;

TEST_F(ScreenTextTest, TheClockLineShowsOnThePlayScreensAlone) {
    W().SelectedIndex = 1;
    W().game->ROBOTS[1][1][Life] = 40;
    for (const Expected& e : Codes) {
        W().GameState = uint8_t(e.code);
        Draw();
        EXPECT_EQ(Has(310, 17), e.kind == K::Play) << e.code;
    }
}

}  // namespace
}  // namespace tv::test::ui
