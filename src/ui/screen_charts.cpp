// The frame's passes of the radar and statistics screens: the play screens' without the top bar.
#include "render/render.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

bool ChartScreenPasses(Viewer& w) {
    ViewUnderPanels(w);
    LeaveLostBaseScreen(w);
    PutHudText(w);
    DrawPointer(w);
    TickGame(w);
    return true;
}

}  // namespace tv
