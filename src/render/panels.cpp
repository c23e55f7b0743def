#include "render/render.h"

namespace tv {

// Placeholder until its rules land.
void DrawPanels(World&) {}
void DrawBuildScreen(World&) {}
void DrawTopBar(World&) {}
void DrawTitleBackdrop(World&) {}

}  // namespace tv
