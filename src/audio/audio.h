// The wave list, music rotation and sound effects over the platform's media player and wave device.
#pragma once

#include <cstdint>
#include <string>

#include "world/world.h"

namespace tv {

// Decodes the wave list `file` (read through the world's Files) into the wave device; throws
// GameError naming the file.
void LoadWaveList(Viewer& w, const std::string& file);

void PlayOpeningTrack(Viewer& w);
void MusicKeepAlive(Viewer& w);
void NextTrack(Viewer& w);
void PlayEffect(Viewer& w, int number);
// The listener cell is the centre of the view.
int ListenerDistance(const Viewer& w, int x, int y);

// Effect numbers of the wave list
constexpr int FxUnitDestroyed = 1, FxDemolition = 2, FxRockets = 7, FxMachineGun = 9, FxNuke = 13;
constexpr int FxLaser = 14, FxCannon = 15;

}  // namespace tv
