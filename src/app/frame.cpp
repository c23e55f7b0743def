#include "app/app.h"
#include "platform/platform.h"
#include "render/render.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

bool RunSequence(Viewer& w, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const GameError& e) {
        w.platform->errors->Report(e.what());
        return false;
    }
}

namespace {
void Tick(Viewer& w) {
    if (w.game->Paused != 0) return;
    SimulationTick(*w.game);
    ++w.game->TickCount;
}

// The selected slot comes from a click or a map; a value past the robot table names nobody.
const int32_t* SelectedUnit(const Viewer& w) {
    const int s = w.SelectedIndex;
    return (s >= 1 && s <= SlotCount) ? w.game->ROBOTS[w.Side][s] : nullptr;
}

// On the unit screen the view is drawn shifted by the selected unit's progress in its step.
void SetFollowOffset(Viewer& w) {
    const int32_t* u = w.GameState == UnitScreen ? SelectedUnit(w) : nullptr;
    w.FollowDX = u ? u[XX] : 0;
    w.FollowDY = u ? u[YY] : 0;
}

// Without a living selected unit the unit screen closes, and nothing is drawn in this frame.
bool LeaveDeadUnitScreen(Viewer& w) {
    const int32_t* u = SelectedUnit(w);
    if (u && u[Life] > 0) return false;
    w.SelectedIndex = 0;
    w.PanelTable[OrdersPanel][PanelOpen] = 0;
    w.PanelTable[UnitInfoPanel][PanelOpen] = 0;
    w.GameState = MapView;
    return true;
}

// The view, then the panels slid one step. The slide moves nothing the view's passes read, so
// it goes first: a panel that then fills the screen hides the view, which is not drawn.
void ViewUnderPanels(Viewer& w) {
    SlidePanels(w);
    if (!PanelsHideTheView(w)) {
        DrawTerrain(w);
        DrawWorldObjects(w);
    }
    DrawPanels(w);
}

// The passes of the unit and research screens.
void PlayScreenPasses(Viewer& w) {
    ViewUnderPanels(w);
    LeaveLostBaseScreen(w);
    DrawTopBar(w);
    PutHudText(w);
    DrawPointer(w);
    Tick(w);
}

// The passes of the radar and statistics screens.
void ChartScreenPasses(Viewer& w) {
    ViewUnderPanels(w);
    LeaveLostBaseScreen(w);
    PutHudText(w);
    DrawPointer(w);
    Tick(w);
}
}  // namespace

void DXTimer1Timer(Viewer& w) {
    Display& d = *w.platform->display;
    ++w.FrameCount;
    if (!d.CanDraw()) return;
    if (w.canvas) w.canvas->Fill(0);
    w.MouseX = w.platform->input->PointerX();
    w.MouseY = w.platform->input->PointerY();
    PollKeys(w);
    FrameDispatch(w);
    if (w.canvas) d.Present(w.canvas->Pixels());
}

void PollKeys(Viewer& w) {
    Input& in = *w.platform->input;
    in.Update();
    uint32_t held = 0;
    for (int k = 0; k < KeyCount; ++k)
        if (in.Held(Key(k))) held |= uint32_t{1} << k;
    if (PollOwnKeys(w, held)) return;
    if (in.Held(KeyTab)) w.DebugOverlay = 1 - w.DebugOverlay;
    if (in.Held(Key1)) w.DebugUnitDump = 1 - w.DebugUnitDump;
    if (in.Held(Key2)) w.DebugMask = 1 - w.DebugMask;
    if (in.Held(Key3)) w.DebugPaths = 1 - w.DebugPaths;
    if (in.Held(KeyEsc) && IsPlayScreen(w.GameState)) {
        w.ResumeScreen = w.GameState;
        w.GameState = GameMenu;
        w.OptionsReturn = GameMenu;
    } else if (in.Held(KeyEsc) && (w.GameState == SaveScreen || w.GameState == LoadScreen)) {
        w.SlotMessage.clear();
        w.GameState = GameMenu;
    }
}

void FrameDispatch(Viewer& w) {
    SetFollowOffset(w);

    if (w.GameState == MapView) {
        StoreHoverCell(w, PickHoverCell(w));
        DrawTerrain(w);
        DrawCellCursor(w);
        DrawWorldObjects(w);
        SlidePanels(w);
        DrawPanels(w);
        LeaveLostBaseScreen(w);
        DrawTopBar(w);
        PutHudText(w);
        DrawHoverFeedback(w);
        EdgeScroll(w);
        Tick(w);
    }
    if (w.GameState == BaseScreen) {
        ViewUnderPanels(w);
        LeaveLostBaseScreen(w);
        DrawBuildScreen(w);
        DrawTopBar(w);
        PutHudText(w);
        DrawPointer(w);
        Tick(w);
    }
    if (w.GameState == UnitScreen) {
        if (LeaveDeadUnitScreen(w)) return;
        PlayScreenPasses(w);
    }
    if (w.GameState == ResearchScreen) PlayScreenPasses(w);
    if (IsMenuScreen(w.GameState)) {
        DrawTerrain(w);
        DrawWorldObjects(w);
        AdvanceTitleTour(w);
        FadeTitle(w);
        DrawTitleBackdrop(w);
        PutHudText(w);
        DrawPointer(w);
        Tick(w);
    }
    if (w.GameState == IntroScreen) {
        AdvanceTitleTour(w);
        EndIntro(w);
        FadeTitle(w);
        DrawTitleBackdrop(w);
    }
    if (w.GameState == RadarScreen) ChartScreenPasses(w);
    if (w.GameState == StatisticsScreen) ChartScreenPasses(w);
    // The end screens show the world as the game was decided, standing still.
    if (w.GameState == VictoryScreen || w.GameState == DefeatScreen) {
        DrawTerrain(w);
        DrawWorldObjects(w);
        FadeTitle(w);
        DrawTitleBackdrop(w);
        PutHudText(w);
        DrawPointer(w);
    }
    if (w.game->Paused != 0) PutPauseNotice(w);
    DecideGameEnd(w);
    if (w.DebugOverlay == 1) DrawDeveloperOverlay(w);
}

void EdgeScroll(Viewer& w) {
    // The last position seen before the pointer left would otherwise scroll on to the map's edge.
    if (!w.platform->input->PointerInPicture()) return;
    if (w.MouseY <= 0) {
        if (w.ViewX > 0) --w.ViewX;
        if (w.ViewY > 0) --w.ViewY;
    }
    if (w.MouseX <= 0) {
        if (w.ViewX > 0) --w.ViewX;
        if (w.ViewY < w.game->MapMaxY - 9) ++w.ViewY;
    }
    if (w.MouseY > 598) {
        if (w.ViewX < w.game->MapMaxX - 9) ++w.ViewX;
        if (w.ViewY < w.game->MapMaxY - 9) ++w.ViewY;
    }
    if (w.MouseX > 798) {
        if (w.ViewX < w.game->MapMaxX - 9) ++w.ViewX;
        if (w.ViewY > 0) --w.ViewY;
    }
}

void DXDraw1Click(Viewer& w) {
    RunSequence(w, [&w] { ClickAndStart(w); });
}

}  // namespace tv
