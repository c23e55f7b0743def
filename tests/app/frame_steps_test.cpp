/*
 * Checks which parts of a frame may change the world: drawing passes must change nothing, and the
 * steps beside them only what is theirs. Take copies the reflected variables and tables, Changed
 * names the entries that differ between two copies, and Join turns those names into one line to
 * compare or print. The fixture's setup methods put the world into states where passes and steps
 * have work to do, and two tests run them one at a time. The last two run whole frames through
 * FrameDispatch, where the order of the steps decides the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/reflect.h"
#include "platform/headless/headless.h"
#include "render/render.h"
#include "sim/sim.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv::test::app {
namespace {

// Every variable and table the scenario runner can name, as bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(Viewer& w) {
    Snapshot s;
    for (const VarInfo& v : ScalarVariables(w))
        s[v.name] = v.type == VarType::Str ? *static_cast<const std::string*>(v.ptr) : std::to_string(ReadVar(v));
    // A table is copied as one raw block, one byte an element for U8 and four for the other types.
    // The size comes from the alloc dimensions, so a write anywhere in that block shows as a
    // change of the table, though not which element it was.
    for (const TableInfo& t : Tables(w)) {
        size_t n = t.type == VarType::U8 ? 1 : 4;
        for (int d = 0; d < t.dims; ++d) n *= size_t(t.alloc[d]);
        s[t.name].assign(static_cast<const char*>(t.base), n);
    }
    return s;
}

// Both snapshots must come from the same set of names: a name missing from the later one throws in
// at(), and one found only there goes unnoticed.
std::set<std::string> Changed(const Snapshot& before, const Snapshot& after) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : before)
        if (after.at(name) != bytes) names.insert(name);
    return names;
}

std::string Join(const std::set<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

struct FrameStepsTest : ::testing::Test {
    FrameStepsTest() : hp_(".") {
        w_->platform = &hp_.platform;
        w_->canvas = &canvas_;
        w_->assets = &assets_;
        w_->game->MapMaxX = 500;
        w_->game->MapMaxY = 500;
    }
    Viewer& W() { return *w_; }

    // States in which the passes used to change the world.
    void MapViewWithPanelsOnTheirWay() {
        // The records mix places and open flags so that one position occurs both ways: records 1
        // and 3 stand at -300, closed and open, and 7 and 8 at 400, open and closed. Entry 0 is
        // filler, since the loop starts at 1.
        Viewer& w = W();
        w.GameState = MapView;
        w.MouseX = 350, w.MouseY = 261;
        w.SelectedIndex = 1;
        w.game->BaseTable[1][BldOwner] = 2;
        const int pos[PanelRecords + 1] = {0, -300, 720, -300, 0, 700, -100, 400, 400};
        const int open[PanelRecords + 1] = {0, 0, 1, 1, 0, 0, 1, 1, 0};
        for (int r = 1; r <= PanelRecords; ++r) {
            w.PanelTable[r][PanelPos] = pos[r];
            w.PanelTable[r][PanelOpen] = open[r];
        }
    }
    void BaseScreenOfALostBase() {
        // The selected base belongs to side 2, not to the player's side 1, while its panel is
        // still open and on its way at -150.
        Viewer& w = W();
        w.GameState = BaseScreen;
        w.SelectedIndex = 1;
        w.game->BaseTable[1][BldOwner] = 2;
        w.PanelTable[BasePanel][PanelOpen] = 1;
        w.PanelTable[BasePanel][PanelPos] = -150;
    }
    void UnitScreenWithOverlays() {
        Viewer& w = W();
        w.GameState = UnitScreen;
        w.SelectedIndex = 3;
        // The unit needs Life above zero: with a dead one selected the unit screen is left for the
        // map, and there would be nothing to follow.
        w.game->ROBOTS[1][3][Life] = 10;
        w.game->ROBOTS[1][3][X] = 50, w.game->ROBOTS[1][3][Y] = 40;
        w.PanelTable[UnitInfoPanel][PanelOpen] = 1;
        w.PanelTable[UnitInfoPanel][PanelPos] = -100;
        w.DebugOverlay = w.DebugUnitDump = w.DebugPaths = 1;
    }
    void MainMenuAtATourStop() {
        Viewer& w = W();
        w.GameState = MainMenu;
        w.game->SlowTicks = 26;
        w.FadeLevel = 200;
    }
    void IntroAtItsEnd() {
        Viewer& w = W();
        w.GameState = IntroScreen;
        w.game->SlowTicks = 2;
        w.FadeLevel = 255;
    }

    HeadlessPlatform hp_;
    Canvas canvas_;
    Assets assets_;  // empty lists: every pass runs its whole course and draws nothing
    // Declared last, so it is destroyed first, while the platform, canvas and assets it points to
    // still exist.
    WorldPtr w_ = NewWorld();
};

TEST_F(FrameStepsTest, NoDrawingPassChangesTheWorld) {
    const std::pair<const char*, void (FrameStepsTest::*)()> setups[] = {
        {"map view", &FrameStepsTest::MapViewWithPanelsOnTheirWay},
        {"base screen", &FrameStepsTest::BaseScreenOfALostBase},
        {"unit screen", &FrameStepsTest::UnitScreenWithOverlays},
        {"main menu", &FrameStepsTest::MainMenuAtATourStop},
        {"intro", &FrameStepsTest::IntroAtItsEnd},
    };
    // The passes take a const Viewer, but that alone does not guard the game state reached through
    // its pointer, so the test compares contents as well.
    const std::pair<const char*, std::function<void(const Viewer&)>> passes[] = {
        {"PickHoverCell", [](const Viewer& w) { PickHoverCell(w); }},
        {"DrawTerrain", DrawTerrain},
        {"DrawCellCursor", DrawCellCursor},
        {"DrawWorldObjects", DrawWorldObjects},
        {"DrawPanels", DrawPanels},
        {"DrawResearchGrid", DrawResearchGrid},
        {"DrawSideStatistics", DrawSideStatistics},
        {"DrawRadar", DrawRadar},
        {"DrawWorldMap", DrawWorldMap},
        {"DrawBuildScreen", DrawBuildScreen},
        {"DrawTopBar", DrawTopBar},
        {"DrawTitleBackdrop", DrawTitleBackdrop},
        {"DrawHoverFeedback", DrawHoverFeedback},
        {"DrawPointer", DrawPointer},
        {"DrawDeveloperOverlay", DrawDeveloperOverlay},
    };
    for (const auto& [what, setup] : setups) {
        w_ = NewWorld();
        w_->platform = &hp_.platform;
        w_->canvas = &canvas_;
        w_->assets = &assets_;
        (this->*setup)();
        // One snapshot serves all the passes of a setup. After a pass that changes something, the
        // later ones report the same names too, so the first pass named is the one to look at.
        const Snapshot before = Take(W());
        for (const auto& [name, pass] : passes) {
            pass(W());
            const std::set<std::string> changed = Changed(before, Take(W()));
            EXPECT_TRUE(changed.empty()) << name << " in the " << what << " changed " << Join(changed);
        }
    }
}

TEST_F(FrameStepsTest, EachStepChangesWhatItsNameSays) {
    struct Case {
        const char* step;
        void (FrameStepsTest::*setup)();
        std::function<void(Viewer&)> run;
        std::set<std::string> changes;
    };
    // The expected names are exact: an extra change fails as well as a missing one. Only a
    // different value counts, so a setup must start from values the step does not write back
    // unchanged. The sets are sorted, so the order of names here is free.
    const Case cases[] = {
        {"SlidePanels", &FrameStepsTest::MapViewWithPanelsOnTheirWay, SlidePanels, {"PanelTable"}},
        {"LeaveLostBaseScreen", &FrameStepsTest::BaseScreenOfALostBase, LeaveLostBaseScreen,
         {"PanelTable", "GameState"}},
        {"StoreHoverCell", &FrameStepsTest::MapViewWithPanelsOnTheirWay,
         [](Viewer& w) { StoreHoverCell(w, uint16_t(0x07E0)); },
         {"HoverCellDX", "HoverCellDY", "CursorDX", "CursorDY"}},
        {"AdvanceTitleTour", &FrameStepsTest::MainMenuAtATourStop, AdvanceTitleTour, {"ViewX", "ViewY"}},
        {"EndIntro", &FrameStepsTest::IntroAtItsEnd, EndIntro, {"GameState"}},
        {"FadeTitle", &FrameStepsTest::MainMenuAtATourStop, FadeTitle, {"FadeLevel"}},
        {"FollowSelectedUnit", &FrameStepsTest::UnitScreenWithOverlays, FollowSelectedUnit, {"ViewX", "ViewY"}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one step's changes out of the next. It gets map bounds
        // but no platform, canvas or assets, so a step added here has to work without them.
        w_ = NewWorld();
        w_->game->MapMaxX = w_->game->MapMaxY = 500;
        (this->*c.setup)();
        const Snapshot before = Take(W());
        c.run(W());
        EXPECT_EQ(Join(Changed(before, Take(W()))), Join(c.changes)) << c.step;
    }
    // Without a pick (no canvas) nothing is stored.
    MapViewWithPanelsOnTheirWay();
    const Snapshot before = Take(W());
    StoreHoverCell(W(), std::nullopt);
    EXPECT_TRUE(Changed(before, Take(W())).empty());
}

// The lost base's screen closes after the panels slid and were drawn, and before the text pass:
// the frame writes the map view's texts.
TEST_F(FrameStepsTest, ALostBaseLeavesItsScreenBetweenThePanelsAndTheText) {
    BaseScreenOfALostBase();
    HudTextLog log;
    W().HudLog = &log;
    FrameDispatch(W());
    EXPECT_EQ(W().GameState, MapView);
    EXPECT_EQ(W().PanelTable[BasePanel][PanelPos], 0);  // slid once, from -150
    EXPECT_EQ(W().PanelTable[BasePanel][PanelOpen], 0);
    EXPECT_EQ(W().PanelTable[HudBarPanel][PanelOpen], 1);
    std::vector<std::string> frame, mapView;
    for (const HudTextEntry& e : log.entries) frame.push_back(e.text);
    log.entries.clear();
    // The frame left the map view's state behind, so writing the texts once more from it gives
    // what the frame should have logged. Had the text pass run before the screen closed, the first
    // list would hold the base screen's texts.
    PutHudText(W());
    for (const HudTextEntry& e : log.entries) mapView.push_back(e.text);
    EXPECT_FALSE(frame.empty());
    EXPECT_EQ(frame, mapView);
    // The log is a local and the world outlives it, so the pointer is taken back before the test
    // ends.
    W().HudLog = nullptr;
}

// The intro ends before the fade is taken: the first menu frame already fades.
TEST_F(FrameStepsTest, TheIntroEndsBeforeTheFade) {
    IntroAtItsEnd();
    W().ViewX = 89, W().ViewY = 59;
    FrameDispatch(W());
    EXPECT_EQ(W().GameState, MainMenu);
    // One fade step of 10 from the 255 set up.
    EXPECT_EQ(W().FadeLevel, 245);
    EXPECT_EQ(W().ViewX, 89);
    EXPECT_EQ(W().ViewY, 59);
}

}  // namespace
}  // namespace tv::test::app
