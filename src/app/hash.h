// The game hash: one number for everything of the game that a save holds, the same in every build
// and on every processor, and blind to every viewer.
#pragma once

#include <cstdint>
#include <string>

#include "world/world.h"

namespace tv {

uint64_t GameHash(const Game& g);
// The hash as 16 hex digits, as the runner's `hash` writes it.
std::string GameHashText(const Game& g);

}  // namespace tv
