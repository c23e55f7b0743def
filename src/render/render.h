// Drawing passes. Each reads the world and the view variables and paints into w.canvas with the
// lists of w.assets; none changes the world. What a screen changes between its passes (panel
// slides, the pick's result, the title tour) is done by the frame's steps.
#pragma once

#include <cstdint>
#include <optional>

#include "render/assets.h"
#include "world/world.h"

namespace tv {

struct ScreenPoint {
    int x, y;
};

// ---- Isometric view and terrain -----------------------------------------------------------------
ScreenPoint CellToScreen(const World& w, int x, int y, int shake);
ScreenPoint SubCellShift(int px, int py);
void DrawTerrain(const World& w);
// Paints the pick mask under the pointer, reads the pixel there and clears the canvas again;
// the colour tells which neighbour of the pointer's block is hovered (none without a canvas).
std::optional<uint16_t> PickHoverCell(const World& w);
void DrawCellCursor(const World& w);
void DrawPointer(const World& w);
void DrawHoverFeedback(const World& w);

// ---- Objects, robots, effects -------------------------------------------------------------------
void DrawWorldObjects(const World& w);
void DrawCell(const World& w, int x, int y, int sx, int sy);
void DrawRobot(const World& w, int sx, int sy, int code);
void DrawBase(const World& w, int k, int sx, int sy);
void DrawFactory(const World& w, int k, int sx, int sy);
void DrawCar(const World& w, int n, int sx, int sy);
void DrawShot(const World& w, int row, int sx, int sy);
void DrawExplosion(const World& w, int row, int sx, int sy);

// ---- Panels and title backdrop ------------------------------------------------------------------
void DrawPanels(const World& w);
// The base panel is on the screen, so DrawPanels paints it and its part icons.
bool BasePanelShown(const World& w);
// DrawPanels paints a picture over every pixel of the screen: whatever was drawn before it in
// the frame is hidden.
bool PanelsHideTheView(const World& w);
void DrawBuildScreen(const World& w);
void DrawTopBar(const World& w);
void DrawTitleBackdrop(const World& w);
// A small copy of the title's steel plate filling r (rivets, bevels and the hazard edge kept):
// its four corners cut from the title picture. Up to 508 x 334.
void DrawSmallPlate(const World& w, Rect r);
// Contents of the research and statistics panels, painted by DrawPanels.
void DrawResearchGrid(const World& w);
void DrawSideStatistics(const World& w);

// ---- Radar --------------------------------------------------------------------------------------
void DrawRadar(const World& w);
void DrawWorldMap(const World& w);

// ---- Developer overlays -------------------------------------------------------------------------
void DrawDeveloperOverlay(const World& w);

}  // namespace tv
