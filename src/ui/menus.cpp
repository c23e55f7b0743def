#include "ui/ui.h"

namespace tv {

// Placeholder until its rules land.
void StartDefaultWorld(World&) {}
void StartCustomGame(World&) {}

}  // namespace tv
