// User interface: the click dispatch, the text pass and the screens behind them.
#pragma once

#include "world/world.h"

namespace tv {

void HandleClick(World& w);
void DrawHudText(World& w);

// The two game starts of the menus.
void StartDefaultWorld(World& w);
void StartCustomGame(World& w);

}  // namespace tv
