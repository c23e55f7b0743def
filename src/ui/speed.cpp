// The world's pace as the player sets it: by the keys (PollOwnKeys) and the options item, always
// through the game's command, so that a recorded game plays again at the pace it had.
#include "sim/sim.h"
#include "ui/ui.h"

namespace tv {

bool SetGameSpeed(Viewer& w, int speed) {
    if (speed < SlowestSpeed || speed > FastestSpeed) return false;
    return IssueCommand(w, {uint8_t(w.Side), CommandKind::SetSpeed, speed}) == CommandOutcome::Done;
}

std::string_view SpeedLabel(int speed) {
    switch (speed) {
        case -1: return "0.5x";
        case 1: return "2x";
        case 2: return "3x";
        default: return "1x";
    }
}

void PutSpeedMark(Viewer& w) {
    // A watched replay shows its own speed on its plate; the recorded one would only mislead.
    const int speed = WorldSpeed(*w.game);
    if (speed == 0 || w.watch) return;
    // On the top bar's left end, before its recess (305): the clock line fills the recess.
    TextBegin(w, SpeedLabel(speed));
    PutShadowed(w, 286, 18, 0, 1, 7, Blue);
}

}  // namespace tv
