#include "render/render.h"

namespace tv {

// Placeholder until its rules land.
void DrawRadar(World&) {}
void DrawWorldMap(World&) {}

}  // namespace tv
