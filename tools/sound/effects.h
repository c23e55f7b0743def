// The 18 sound effects of the wave list, made from noise, oscillators and filters.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/basics.h"

namespace tvsound {

// Item names, in the order the game numbers them.
inline constexpr std::array<std::string_view, 18> EffectNames{
    "Arcade Alarm 01.wav", "Explosion 03.wav", "Explosion with Metal Debris.wav",
    "Family at Indoor Restaurant.wav", "Hydraulics 08.wav", "Laser Gun.wav", "Metal Crash 01.wav",
    "Missle 05.wav", "Open Microwave Door.wav", "Plastic Lid.wav", "Pnuematic Flange.wav",
    "Power Window Down 01.wav", "Radio Hit Digital Chopper.wav", "Rocket Launcher Sci Fi 02.wav",
    "Space Gun 03.wav", "Static Loop 01.wav", "Tape Start.wav", "Telemetry Loop.wav"};

// The items the game plays, by the event that plays them.
inline constexpr int FxUnitBlownApart = 1, FxDemolitionBlast = 2, FxRocketLaunch = 7, FxMachineGunBurst = 9,
                     FxNukeLaunch = 13, FxLaserShot = 14, FxCannonShot = 15;

// Mono, 44.1 kHz, 16-bit.
tv::Sound MakeEffect(int number);
std::vector<tv::Sound> MakeEffects();

}  // namespace tvsound
