// The weapons' figures that the fight and the panels both show: one place, so a bar never
// tells another reload or damage than the shots have.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace tv {

// Codes 1 .. 5 fire; the A-bomb (6) is never fired, and 0 is an empty mount.
constexpr bool FiresShots(int64_t code) { return code >= 1 && code <= 5; }

// Ticks between two shots of a firing weapon, for a side with research flags `flags`.
constexpr int WeaponReload(const uint8_t* flags, int code) {
    switch (code) {
        case 1: return flags[ResearchGunCooling] != 0 ? 10 : 40;
        case 2: return 100;
        case 3: return 20;
        case 4: return 50;
        default: return flags[ResearchWarhead] != 0 ? 250 : 150;
    }
}

// Life a hit of a firing weapon takes.
constexpr int WeaponDamage(const uint8_t* flags, int code) {
    switch (code) {
        case 1: return 3;
        case 2: return 18;
        case 3: return 6;
        case 4: return 10;
        default: return flags[ResearchWarhead] != 0 ? 160 : 60;
    }
}

}  // namespace tv
