#include "ui/ui.h"

namespace tv {

// Placeholder until its rules land.
void DrawHudText(World&) {}

}  // namespace tv
