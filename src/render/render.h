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
ScreenPoint CellToScreen(const Viewer& w, int x, int y, int shake);
ScreenPoint SubCellShift(int px, int py);
void DrawTerrain(const Viewer& w);
// Paints the pick mask under the pointer, reads the pixel there and clears the canvas again;
// the colour tells which neighbour of the pointer's block is hovered (none without a canvas).
std::optional<uint16_t> PickHoverCell(const Viewer& w);
void DrawCellCursor(const Viewer& w);
void DrawPointer(const Viewer& w);
void DrawHoverFeedback(const Viewer& w);

// ---- Objects, robots, effects -------------------------------------------------------------------
void DrawWorldObjects(const Viewer& w);
void DrawCell(const Viewer& w, int x, int y, int sx, int sy);
void DrawRobot(const Viewer& w, int sx, int sy, int code);
void DrawBase(const Viewer& w, int k, int sx, int sy);
void DrawFactory(const Viewer& w, int k, int sx, int sy);
void DrawCar(const Viewer& w, int n, int sx, int sy);
void DrawShot(const Viewer& w, int row, int sx, int sy);
void DrawExplosion(const Viewer& w, int row, int sx, int sy);

// ---- Panels and title backdrop ------------------------------------------------------------------
void DrawPanels(const Viewer& w);
// The base panel is on the screen, so DrawPanels paints it and its part icons.
bool BasePanelShown(const Viewer& w);
// DrawPanels paints a picture over every pixel of the screen: whatever was drawn before it in
// the frame is hidden.
bool PanelsHideTheView(const Viewer& w);
void DrawBuildScreen(const Viewer& w);
void DrawTopBar(const Viewer& w);
void DrawTitleBackdrop(const Viewer& w);
// A small copy of the title's steel plate filling r (rivets, bevels and the hazard edge kept):
// its four corners cut from the title picture. Up to 508 x 334.
void DrawSmallPlate(const Viewer& w, Rect r);
// Contents of the research and statistics panels, painted by DrawPanels.
void DrawResearchGrid(const Viewer& w);
void DrawSideStatistics(const Viewer& w);

// ---- Radar --------------------------------------------------------------------------------------
void DrawRadar(const Viewer& w);
void DrawWorldMap(const Viewer& w);

// ---- A mission's briefing (render/briefing.cpp) ------------------------------------------------------
// The map as a picture of at most 120 x 120 pixels (row by row, RGB565) for the briefing.
void MakeMapPicture(const Game& g, std::vector<uint16_t>& px, int32_t& width, int32_t& height);
// The viewer's briefing picture with a black frame, its top-left pixel at (left, top).
void DrawBriefingPicture(const Viewer& w, int left, int top);

// ---- Developer overlays -------------------------------------------------------------------------
void DrawDeveloperOverlay(const Viewer& w);

}  // namespace tv
