// The frame's passes of the four play screens, and Esc on them.
#include "render/render.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

namespace {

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

}  // namespace

bool MapViewPasses(Viewer& w) {
    StoreHoverCell(w, PickHoverCell(w));
    DrawTerrain(w);
    DrawCellCursor(w);
    DrawWorldObjects(w);
    SlidePanels(w);
    DrawPanels(w);
    LeaveLostBaseScreen(w);
    DrawTopBar(w);
    PutHudText(w);
    PutWatchControls(w);
    DrawHoverFeedback(w);
    EdgeScroll(w);
    TickGame(w);
    return true;
}

// A lost base leaves for the map view halfway; the rest of the frame, its text pass too, is
// then the map view's.
bool BaseScreenPasses(Viewer& w) {
    ViewUnderPanels(w);
    LeaveLostBaseScreen(w);
    DrawBuildScreen(w);
    DrawTopBar(w);
    PutHudText(w);
    DrawPointer(w);
    TickGame(w);
    return true;
}

bool ResearchScreenPasses(Viewer& w) {
    ViewUnderPanels(w);
    LeaveLostBaseScreen(w);
    DrawTopBar(w);
    PutHudText(w);
    DrawPointer(w);
    TickGame(w);
    return true;
}

bool UnitScreenPasses(Viewer& w) {
    if (LeaveDeadUnitScreen(w)) return false;
    return ResearchScreenPasses(w);
}

void EscToGameMenu(Viewer& w) {
    w.ResumeScreen = w.GameState;
    w.GameState = GameMenu;
    w.OptionsReturn = GameMenu;
}

}  // namespace tv
