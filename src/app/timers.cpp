#include "app/app.h"
#include "audio/audio.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "world/cells.h"

namespace tv {

void Timer1Timer(Viewer& w) {
    ++w.game->AnimA;
    ++w.game->AnimB;
    ++w.game->AnimC;
    ++w.game->AnimD;
    if (w.game->AnimB == 1 || w.game->AnimB == 5) ++w.game->AnimE;
    if (w.game->AnimA > 20) w.game->AnimA = 0;
    if (w.game->AnimB > 9) w.game->AnimB = 0;
    if (w.game->AnimC >= 20) w.game->AnimC = 0;
    if (w.game->AnimD >= 19) w.game->AnimD = 0;
    if (w.game->AnimE >= 4) w.game->AnimE = 0;
}

void Timer2Timer(Viewer& w) {
    MusicKeepAlive(w);
    // The music plays on through a pause; the clock and the cars stand.
    if (WorldStands(w)) return;
    w.game->Minute = uint8_t(w.game->Minute + 2);
    if (w.game->Minute >= 60) {
        w.game->Minute = 0;
        ++w.game->Hour;
        if (w.game->Hour >= 24) {
            w.game->Hour = 0;
            w.game->DayCount = Saturate(int64_t{w.game->DayCount} + 1);  // a script may set any count
            ++w.game->Weekday;
            if (w.game->Weekday > 7) {
                w.game->Weekday = 1;
                WeeklyIncome(*w.game);
            }
        }
    }
    if (w.CarsOn != 0) MoveCars(w);
}

void Timer3Timer(Viewer& w) {
    if (WorldStands(w)) return;
    ++w.game->SlowTicks;
    for (int k = 1; k <= BaseCount; ++k) {
        if (IsComputerSide(*w.game, w.game->BaseTable[k][BldOwner])) ProduceRobot(*w.game, k);
    }
}

}  // namespace tv
