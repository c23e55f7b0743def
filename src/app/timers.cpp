#include "app/app.h"
#include "app/replay.h"
#include "app/saves.h"
#include "audio/audio.h"
#include "platform/platform.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "world/cells.h"

namespace tv {

namespace {
// No frame runs, so no tick, while the window is inactive: the timers' steps stand with it, or
// half the world would run on without the other half.
bool Inactive(const Viewer& w) { return !w.platform->input->Active(); }
}  // namespace

// At another speed than 1x each instant of timers 1 and 2 runs its step as often as the speed
// says (StepsDue); timer 3 comes sooner or later instead (the scheduler's Timer3Period).
void Timer1Timer(Viewer& w) {
    if (Inactive(w)) return;
    // A watched replay takes the place of the game's own steps.
    if (w.watch) return w.watch->Timer1(w);
    for (int n = StepsDue(*w.game, PacedClock::Timer1); n > 0; --n)
        RecordedStep(w, ReplayEvent::Timer1, [&] { AnimationStep(*w.game); });
}

void Timer2Timer(Viewer& w) {
    MusicKeepAlive(w);
    // The music plays on through a pause and an inactive window; the clock and the cars stand.
    if (WorldStands(w) || Inactive(w)) return;
    if (w.watch) {
        if (w.CarsOn != 0) MoveCars(w);
        return;
    }
    for (int n = StepsDue(*w.game, PacedClock::Timer2); n > 0; --n) {
        RecordedStep(w, ReplayEvent::Timer2, [&] { ClockStep(*w.game); });
        AutosaveWhenDue(w);
        if (w.CarsOn != 0) MoveCars(w);
    }
}

void Timer3Timer(Viewer& w) {
    if (WorldStands(w) || Inactive(w) || w.watch) return;
    RecordedStep(w, ReplayEvent::Timer3, [&] { ProductionStep(*w.game); });
}

}  // namespace tv
