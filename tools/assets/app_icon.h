// The program's icon: a robot of side 1 on a steel badge, for the desktop and the window.
#pragma once

#include <vector>

#include "formats/png.h"

namespace art {

// The sizes written into the data folder (icons/tarvoss-N.png) and installed in the icon theme.
const std::vector<int>& AppIconSizes();

// The icon at every size of AppIconSizes, RGBA with soft edges. Every size is an area average of
// one large render, so the small ones keep the same look.
std::vector<tv::RgbaImage> BuildAppIcons();

// Area-weighted resampling of a square RGBA picture (alpha-premultiplied while averaging).
tv::RgbaImage ShrinkSquare(const tv::RgbaImage& src, int size);

}  // namespace art
