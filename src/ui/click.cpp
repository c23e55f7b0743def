#include "ui/endings.h"
#include "ui/ui.h"

namespace tv {

// One handler per click, chosen by the state as it was when the click came in: a handler that
// changes the state must not let the next screen's handler see the same click.
void HandleClick(Viewer& w) {
    if (ClickWhilePaused(w)) return;
    switch (w.GameState) {
        case NewGameSetup: ClickNewGameSetup(w); return;
        case MapList: ClickMapList(w); return;
        case GameTypeMenu: ClickGameTypeMenu(w); return;
        case OptionsMenu: ClickOptionsMenu(w); return;
        case GameMenu: ClickGameMenu(w); return;
        case SaveScreen:
        case LoadScreen: ClickSaveSlots(w); return;
        case MainMenu: ClickMainMenu(w); return;
        case UnitScreen: ClickUnitScreen(w); return;
        case ResearchScreen: ClickResearchScreen(w); return;
        case RadarScreen: ClickRadarScreen(w); return;
        case StatisticsScreen: ClickStatisticsScreen(w); return;
        case MapView: ClickMapView(w); return;
        case BaseScreen: ClickBaseScreen(w); return;
        case IntroScreen: w.GameState = MainMenu; return;
        case VictoryScreen:
        case DefeatScreen: ClickEndScreen(w); return;
        case AboutScreen: ClickAboutScreen(w); return;
        default: return;  // the unused codes take no clicks
    }
}

}  // namespace tv
