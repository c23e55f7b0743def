// The wave list, music rotation and sound effects over the platform's media player and wave device.
#pragma once

#include <cstdint>
#include <string>

#include "world/world.h"

namespace tv {

// Decodes the wave list `file` (read through the world's Files) into the wave device; throws
// GameError naming the file.
void LoadWaveList(World& w, const std::string& file);

void PlayOpeningTrack(World& w);
void MusicKeepAlive(World& w);
void NextTrack(World& w);
void PlayEffect(World& w, int number);
// The listener cell is the centre of the view.
int ListenerDistance(const World& w, int x, int y);

// Effect numbers of the wave list
constexpr int FxUnitDestroyed = 1, FxDemolition = 2, FxRockets = 7, FxMachineGun = 9, FxNuke = 13;
constexpr int FxLaser = 14, FxCannon = 15;

}  // namespace tv
