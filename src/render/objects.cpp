#include "render/render.h"

namespace tv {

// Placeholder until its rules land.
void DrawWorldObjects(World&) {}

}  // namespace tv
