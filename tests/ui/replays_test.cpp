// The replay screen's list: more replays than its twenty rows scroll by the arrows and the keys,
// and a row chosen is the line it shows.
#include <gtest/gtest.h>

#include <string>

#include "ui/endings.h"
#include "ui/fixture.h"

namespace tv::test::ui {
namespace {

class ReplayListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        W().GameState = ReplayScreen;
        for (int k = 1; k <= 25; ++k) {
            ReplayLine l;
            l.file = "replay" + std::to_string(k) + ".tvr";
            l.date = "line " + std::to_string(k);
            l.playable = true;
            W().ReplayLines.push_back(l);
        }
    }
    void Pick(int x, int y) {
        W().MouseX = x;
        W().MouseY = y;
        Draw();
        ClickAndStart(W());
    }
    // The date column of the screen's first and last rows.
    std::string FirstRow() { return Draw(), At(170, 226)->text; }
    std::string LastRow() { return Draw(), At(170, 226 + 11 * 19)->text; }
};

TEST_F(ReplayListTest, TheArrowsMoveTheListWithinItsLines) {
    EXPECT_EQ(FirstRow(), "line 1");
    EXPECT_EQ(At(470, 206)->text, "1-20 / 25");
    Pick(600, 205);  // up, at the top already
    EXPECT_EQ(W().ReplayScroll, 0);
    for (int k = 0; k < 8; ++k) Pick(622, 205);  // down, past the last line
    EXPECT_EQ(W().ReplayScroll, 5);
    EXPECT_EQ(FirstRow(), "line 6");
    EXPECT_EQ(LastRow(), "line 25");
    Pick(600, 205);
    EXPECT_EQ(FirstRow(), "line 5");
    // A row chosen is the line it shows, and stays chosen as the list moves.
    Pick(300, 226 + 11 * 2 + 3);
    EXPECT_EQ(W().ReplayChosen, 7);
    Pick(600, 205);
    Draw();
    EXPECT_EQ(At(171, 227 + 11 * 3)->text, "line 7");
    EXPECT_TRUE(Same(At(171, 227 + 11 * 3)->colour, Yellow));
}

TEST_F(ReplayListTest, UpAndDownMoveTheListALineAPress) {
    const struct {
        uint32_t held;
        int scroll;
    } steps[] = {
        {1u << KeyDown, 1}, {1u << KeyDown, 1}, {0, 1}, {1u << KeyDown, 2}, {0, 2}, {1u << KeyUp, 1},
        {0, 1},             {1u << KeyUp, 0},   {0, 0}, {1u << KeyUp, 0},
    };
    for (const auto& s : steps) {
        PollOwnKeys(W(), s.held);
        EXPECT_EQ(W().ReplayScroll, s.scroll);
    }
}

TEST_F(ReplayListTest, AShortListHasNoArrowsAndAShortenedOneMovesBack) {
    W().ReplayScroll = 5;
    W().ReplayLines.resize(22);  // three deleted meanwhile
    EXPECT_EQ(FirstRow(), "line 3");
    W().ReplayLines.resize(20);
    EXPECT_EQ(FirstRow(), "line 1");
    EXPECT_FALSE(Has(470, 206));
    EXPECT_EQ(Find("▼"), nullptr);
}

}  // namespace
}  // namespace tv::test::ui
