// Summary and overview picture of a loaded map.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/png.h"
#include "world/world.h"

namespace tvmap {

// Top-down, one square of `scale` pixels per cell, x to the right and y downwards like the
// whole-map view; the outlines of the given views (ViewX, ViewY) are drawn over it.
tv::RgbaImage RenderOverview(const tv::World& w, int scale, const std::vector<std::pair<int, int>>& views = {});

// A few lines: size, sides with their bases, factories, towers and robots, neutral buildings,
// ground and obstacles.
std::string MapSummary(const tv::World& w);

}  // namespace tvmap
