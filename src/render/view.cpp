#include "render/render.h"

namespace tv {

// Placeholder until its rules land.
ScreenPoint CellToScreen(const World&, int, int, int) { return {0, 0}; }
ScreenPoint SubCellShift(int, int) { return {0, 0}; }
void DrawTerrain(World&) {}
void PickHoverCell(World&) {}
void DrawCellCursor(World&) {}
void DrawPointer(World&) {}
void DrawHoverFeedback(World&) {}

}  // namespace tv
