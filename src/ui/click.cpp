#include "ui/endings.h"
#include "ui/screens.h"
#include "ui/ui.h"

namespace tv {

// One handler per click, chosen by the state as it was when the click came in: a handler that
// changes the state must not let the next screen's handler see the same click.
void HandleClick(Viewer& w) {
    if (ClickWhilePaused(w)) return;
    if (const Screen* s = FindScreen(w.GameState); s && s->click) s->click(w);
}

}  // namespace tv
