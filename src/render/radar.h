// The two map overviews, beside the fast forms that DrawRadar and DrawWorldMap use.
#pragma once

#include "world/world.h"

namespace tv {

// One plain draw per dot, cell by cell, exactly in the order the rules give: the reference the
// fast forms are tested and timed against.
void DrawRadarLiteral(const Viewer& w);
void DrawWorldMapLiteral(const Viewer& w);

}  // namespace tv
