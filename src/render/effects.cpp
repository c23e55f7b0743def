// Shots in flight and explosions, painted on their cell by the objects pass.
#include "render/draw_support.h"
#include "render/render.h"

namespace tv {

using namespace draw;

void DrawShot(const Viewer& w, int row, int sx, int sy) {
    if (!CanPaint(w) || row < 1 || row > ShotRows) return;
    const int32_t* s = w.game->ShotTable[row];
    const ScreenPoint d = Shift(s[ShotOffX], s[ShotOffY]);
    const int64_t item = (int64_t(s[ShotKind]) - 1) * 8 + s[ShotHeading] - 1;
    const int64_t y = int64_t(sy) + d.y - 15 * int64_t(s[ShotMount]) - 60;
    w.canvas->DrawPlain(List(w, ListShots), ItemNo(item), Coord(int64_t(sx) + d.x), Coord(y));
}

void DrawExplosion(const Viewer& w, int row, int sx, int sy) {
    if (!CanPaint(w) || row < 1 || row > ExplosionRows) return;
    const int64_t kind = w.game->ExplosionTable[row][ExplKind];
    const int64_t frame = w.game->ExplosionTable[row][ExplFrame];
    const ImageList& booms = List(w, ListBooms);
    // The big blast covers four times the area and fades twice as fast.
    if (kind > 1)
        w.canvas->DrawAlpha(booms, ItemNo((kind - 1) * 20 + frame), {sx, sy - 50, 100, 100}, Level(255 - 10 * frame));
    else if (kind == 1)
        w.canvas->DrawAlpha(booms, ItemNo(frame), {sx - 50, sy - 100, 200, 200}, Level(255 - 20 * frame));
}

}  // namespace tv
