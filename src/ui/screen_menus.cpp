// The frame's passes of the menus, the about screen and the save slot screens, all drawn over
// the demonstration world, and Esc on the slot screens.
#include "render/render.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

bool MenuScreenPasses(Viewer& w) {
    DrawTerrain(w);
    DrawWorldObjects(w);
    AdvanceTitleTour(w);
    FadeTitle(w);
    DrawTitleBackdrop(w);
    PutHudText(w);
    DrawPointer(w);
    TickGame(w);
    return true;
}

void EscFromSlots(Viewer& w) { LeaveSlots(w); }

}  // namespace tv
