#include "render/render.h"

namespace tv {

// Placeholder until its rules land.
void DrawDeveloperOverlay(World&) {}

}  // namespace tv
