#include "app/app.h"
#include "app/replay.h"
#include "audio/audio.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "world/cells.h"

namespace tv {

void Timer1Timer(Viewer& w) {
    RecordedStep(w, ReplayEvent::Timer1, [&] { AnimationStep(*w.game); });
}

void Timer2Timer(Viewer& w) {
    MusicKeepAlive(w);
    // The music plays on through a pause; the clock and the cars stand.
    if (WorldStands(w)) return;
    RecordedStep(w, ReplayEvent::Timer2, [&] { ClockStep(*w.game); });
    if (w.CarsOn != 0) MoveCars(w);
}

void Timer3Timer(Viewer& w) {
    if (WorldStands(w)) return;
    RecordedStep(w, ReplayEvent::Timer3, [&] { ProductionStep(*w.game); });
}

}  // namespace tv
