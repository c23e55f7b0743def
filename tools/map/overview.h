// Summary and overview picture of a loaded map.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/png.h"
#include "world/world.h"

namespace tvmap {

// Top-down, one square of `scale` pixels per cell, x to the right and y downwards like the
// whole-map view; the outlines of the given views (ViewX, ViewY) are drawn over it.
tv::RgbaImage RenderOverview(const tv::Viewer& w, int scale, const std::vector<std::pair<int, int>>& views = {});

// A rough 800 x 600 sketch of what the screen shows at view (vx, vy): ground diamonds by the game's
// projection, objects, buildings and units as blocks in the painter's order, and the frame of the
// menu plate (x 150 .. 650, y 190 .. 510) that the title backdrop lays over the middle.
tv::RgbaImage RenderViewSketch(const tv::Viewer& w, int vx, int vy);

// A few lines: size, sides with their bases, factories, towers and robots, neutral buildings,
// ground and obstacles.
std::string MapSummary(const tv::Viewer& w);

}  // namespace tvmap
