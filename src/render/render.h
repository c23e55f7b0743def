// Drawing passes. Each reads the world and the view variables and paints into w.canvas with the
// lists of w.assets; none changes the world except where a rule says so (the pick, the panel
// slides, the title backdrop's camera tour).
#pragma once

#include "render/assets.h"
#include "world/world.h"

namespace tv {

struct ScreenPoint {
    int x, y;
};

// ---- Isometric view and terrain -----------------------------------------------------------------
ScreenPoint CellToScreen(const World& w, int x, int y, int shake);
ScreenPoint SubCellShift(int px, int py);
void DrawTerrain(World& w);
void PickHoverCell(World& w);
void DrawCellCursor(World& w);
void DrawPointer(World& w);
void DrawHoverFeedback(World& w);

// ---- Objects, robots, effects -------------------------------------------------------------------
void DrawWorldObjects(World& w);
void DrawCell(const World& w, int x, int y, int sx, int sy);
void DrawRobot(const World& w, int sx, int sy, int code);
void DrawBase(const World& w, int k, int sx, int sy);
void DrawFactory(const World& w, int k, int sx, int sy);
void DrawCar(const World& w, int n, int sx, int sy);
void DrawShot(const World& w, int row, int sx, int sy);
void DrawExplosion(const World& w, int row, int sx, int sy);

// ---- Panels and title backdrop ------------------------------------------------------------------
void DrawPanels(World& w);
void DrawBuildScreen(World& w);
void DrawTopBar(World& w);
void DrawTitleBackdrop(World& w);
// Contents of the research and statistics panels, painted by DrawPanels.
void DrawResearchGrid(World& w);
void DrawSideStatistics(World& w);

// ---- Radar --------------------------------------------------------------------------------------
void DrawRadar(World& w);
void DrawWorldMap(World& w);

// ---- Developer overlays -------------------------------------------------------------------------
void DrawDeveloperOverlay(World& w);

}  // namespace tv
