// The title: the splash over the tour, until two slow ticks or a click open the main menu.
#include "render/render.h"
#include "ui/screens.h"
#include "ui/steps.h"

namespace tv {

// The world does not run behind the splash, and no text or pointer is drawn on it.
bool TitlePasses(Viewer& w) {
    AdvanceTitleTour(w);
    EndIntro(w);
    FadeTitle(w);
    DrawTitleBackdrop(w);
    return true;
}

void ClickTitle(Viewer& w) { w.GameState = MainMenu; }

}  // namespace tv
