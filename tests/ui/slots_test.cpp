// The save and load slot screens: reached from the in-game menu, a click on a slot saves or
// loads it, a refusal is shown on the screen, Esc and the back item return to the menu.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/saves.h"
#include "support/testdata.h"
#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

class EscHeld : public Input {
public:
    void Update() override {}
    int PointerX() override { return 0; }
    int PointerY() override { return 0; }
    bool ScancodeHeld(int sc) override { return sc == DefaultKeyBindings().keys[KeyEsc][0] && esc; }
    bool AnyKeyPressed() override { return false; }
    void Pump() override {}
    bool TakeClick() override { return false; }
    bool Active() override { return true; }
    bool QuitRequested() override { return false; }
    bool esc = false;
};

class SlotScreens : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform.input = &input;
        W().platform = &platform;
        W().SaveFolder = folder.str();
        // A game paused in the base screen.
        W().game->LoadedMap = "дуэль.map";
        W().game->DayCount = 3;
        W().ResumeScreen = BaseScreen;
        W().OptionsReturn = GameMenu;
        W().GameState = GameMenu;
    }
    void Pick(int x, int y) {
        W().MouseX = x;
        W().MouseY = y;
        Draw();
        ClickAndStart(W());
    }
    int SlotRowY(int k) const { return 226 + 28 * (k - 1) + 10; }

    Platform platform;
    EscHeld input;
    test::TempFolder folder{"slot-screens"};
};

TEST_F(SlotScreens, TheMenuRowsOpenThemAndBothWaysBackReturn) {
    const struct {
        int y;
        int screen;
        const char* title;
    } rows[] = {{380, SaveScreen, "Сохранить игру"}, {330, LoadScreen, "Загрузить игру"}};
    for (const auto& r : rows) {
        Pick(300, r.y);
        ASSERT_EQ(W().GameState, r.screen);
        Draw();
        EXPECT_NE(Find(r.title), nullptr);
        for (int k = 1; k <= SaveSlotCount; ++k) EXPECT_NE(Find(std::to_string(k) + ". пусто"), nullptr) << k;
        Pick(250, 490);  // "<<<  назад  <<<"
        EXPECT_EQ(W().GameState, GameMenu);

        Pick(300, r.y);
        input.esc = true;
        PollKeys(W());
        input.esc = false;
        EXPECT_EQ(W().GameState, GameMenu);
    }
    // Esc does not leave the in-game menu itself.
    input.esc = true;
    PollKeys(W());
    EXPECT_EQ(W().GameState, GameMenu);
}

TEST_F(SlotScreens, ASavedSlotIsListedAndLoadsTheGameBackIntoItsScreen) {
    Pick(300, 380);
    Pick(300, SlotRowY(2));
    EXPECT_TRUE(std::filesystem::exists(SaveSlotPath(W(), 2)));
    EXPECT_EQ(W().GameState, SaveScreen);
    Draw();
    EXPECT_NE(Find("Игра сохранена в ячейку 2"), nullptr);
    EXPECT_NE(Find("2. дуэль"), nullptr);
    const HudTextEntry* details = At(192, SlotRowY(2) - 10 + 15);
    EXPECT_EQ(details->text.rfind("день 3, ", 0), 0u) << details->text;

    // The game goes on; then the save is loaded from the load screen.
    W().game->DayCount = 9;
    W().game->SideStock[1][Credits] = 1;
    Pick(250, 490);
    Pick(300, 330);
    Pick(300, SlotRowY(2));
    EXPECT_EQ(W().GameState, BaseScreen);  // the screen the game was paused in
    EXPECT_EQ(W().game->DayCount, 3);
    EXPECT_NE(W().game->SideStock[1][Credits], 1);
    EXPECT_TRUE(W().SlotMessage.empty());
}

TEST_F(SlotScreens, ARefusedLoadSaysWhyAndTheGameStays) {
    test::WriteBytes(SaveSlotPath(W(), 1), {'T', 'A', 'R', 'V'});
    Pick(300, 330);
    Draw();
    EXPECT_NE(Find("1. не читается"), nullptr);
    for (int slot : {1, 5}) {
        Pick(300, SlotRowY(slot));
        EXPECT_EQ(W().GameState, LoadScreen);
        EXPECT_EQ(W().game->DayCount, 3);
    }
    Draw();
    EXPECT_NE(Find("Не загружено: ячейка 5 пуста"), nullptr);
    Pick(300, SlotRowY(1));
    Draw();
    EXPECT_NE(Find("Не загружено: это не сохранение игры"), nullptr);
}

}  // namespace
}  // namespace tv::test::ui
