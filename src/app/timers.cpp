/*
 * Three timer ticks drive the world: the first steps the animation counters, the second the music,
 * the game clock and the cars, and the third the production in bases owned by sides 2 to 6.
 */
#include "app/app.h"
#include "audio/audio.h"
#include "sim/sim.h"
#include "world/cells.h"

namespace tv {

void Timer1Timer(World& w) {
    ++w.AnimA;
    ++w.AnimB;
    ++w.AnimC;
    ++w.AnimD;
    // AnimB runs from 0 to 9, so this fires twice in ten ticks and AnimE's four values take
    // twenty.
    if (w.AnimB == 1 || w.AnimB == 5) ++w.AnimE;
    if (w.AnimA > 20) w.AnimA = 0;
    if (w.AnimB > 9) w.AnimB = 0;
    if (w.AnimC >= 20) w.AnimC = 0;
    if (w.AnimD >= 19) w.AnimD = 0;
    if (w.AnimE >= 4) w.AnimE = 0;
}

void Timer2Timer(World& w) {
    MusicKeepAlive(w);
    w.Minute = uint8_t(w.Minute + 2);
    if (w.Minute >= 60) {
        w.Minute = 0;
        ++w.Hour;
        if (w.Hour >= 24) {
            w.Hour = 0;
            w.DayCount = Saturate(int64_t{w.DayCount} + 1);  // a script may set any count
            ++w.Weekday;
            if (w.Weekday > 7) {
                w.Weekday = 1;
                WeeklyIncome(w);
            }
        }
    }
    if (w.CarsOn != 0) MoveCars(w);
}

void Timer3Timer(World& w) {
    ++w.SlowTicks;
    for (int k = 1; k <= BaseCount; ++k) {
        int owner = w.BaseTable[k][BldOwner];
        if (owner >= 2 && owner <= 6) ProduceRobot(w, k);
    }
}

}  // namespace tv
