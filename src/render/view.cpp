// The isometric projection, the terrain pass, the colour-keyed pick of the hovered cell, the
// cursor, the pointer and the hover feedback of the map view.
#include "render/draw_support.h"
#include "render/render.h"

namespace tv {

using namespace draw;

ScreenPoint CellToScreen(const Viewer& w, int x, int y, int shake) { return CellPos(w, x, y, shake); }

ScreenPoint SubCellShift(int px, int py) { return Shift(px, py); }

void DrawTerrain(const Viewer& w) {
    if (!CanPaint(w)) return;
    Canvas& c = *w.canvas;
    const ImageList& land = List(w, ListLand);
    const ImageList& water = List(w, ListWater);
    for (int i = -4; i <= 15; ++i) {
        for (int j = -4; j <= 15; ++j) {
            const int64_t x = int64_t(w.ViewX) + i, y = int64_t(w.ViewY) + j;
            const ScreenPoint p = CellPos(w, x, y, -int64_t(w.ScreenShake));
            // Cells past the 500 x 500 storage count as off the map even if MapMaxX says more.
            if (!OnPlayableMap(w, x, y)) {
                c.DrawPlain(water, w.game->AnimA, p.x, p.y);
                continue;
            }
            if (p.x < -100 || p.x > 850 || p.y < -70 || p.y > 600) continue;
            const int vis = SeenAt(w, x, y);
            if (vis == 0) continue;
            c.DrawPlain(land, w.game->MapLayers[Terrain][x][y], p.x, p.y);
            if (vis == 2) c.DrawPlain(land, 0, p.x, p.y);
            if (w.DebugMask > 0) {
                if (w.game->MapLayers[Occupant][x][y] > 0) c.DrawPlain(land, 4, p.x, p.y);
                if (w.game->MapLayers[Mask][x][y] > 0) c.DrawPlain(land, 0, p.x, p.y);
            }
        }
    }
}

std::optional<uint16_t> PickHoverCell(const Viewer& w) {
    if (!CanPaint(w)) return std::nullopt;
    Canvas& c = *w.canvas;
    const int u = w.MouseX / 100, v = w.MouseY / 58;
    const int x = Coord(100 * int64_t(u)), y = Coord(58 * int64_t(v));
    // On a blank canvas the mask's own pixel is the answer, and nothing needs clearing.
    if (c.Blank()) return Canvas::PlainPixelOnBlank(List(w, ListIcons), 38, x, y, w.MouseX, w.MouseY);
    c.DrawPlain(List(w, ListIcons), 38, x, y);
    const uint16_t colour = c.ReadPixel(w.MouseX, w.MouseY);
    c.Fill(0);
    return colour;
}

namespace {

// Top-left corner of the cursor box: the mouse's grid block moved by the pick's offset.
ScreenPoint CursorBox(const Viewer& w) {
    const int64_t u = w.MouseX / 100, v = w.MouseY / 58;
    return {Coord(100 * u + w.CursorDX), Coord(58 * v + w.CursorDY)};
}

}  // namespace

void DrawCellCursor(const Viewer& w) {
    if (!CanPaint(w)) return;
    const ScreenPoint b = CursorBox(w);
    w.canvas->DrawPlain(List(w, ListIcons), 0, b.x, b.y);
}

void DrawPointer(const Viewer& w) {
    if (!CanPaint(w)) return;
    w.canvas->DrawPlain(List(w, ListIcons), 1, w.MouseX, w.MouseY);
}

void DrawHoverFeedback(const Viewer& w) {
    if (!CanPaint(w)) return;
    Canvas& c = *w.canvas;
    const ImageList& icons = List(w, ListIcons);
    const ScreenPoint b = CursorBox(w);
    const int64_t hx = int64_t(w.ViewX) + w.HoverCellDX, hy = int64_t(w.ViewY) + w.HoverCellDY;

    c.DrawAdd(icons, 0, {b.x, b.y, 100, 58}, CursorGlowStrength(w.game->AnimA));

    // Every window cell that holds an own base glows once more: the same draw each time, made
    // once with the count.
    const int glow = HighlightStrength(w.game->AnimA);
    int glows = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = 0; dy <= 3; ++dy) {
            const int64_t x = hx + 1 + dx, y = hy + dy;
            const int32_t o = CellAt(*w.game, Occupant, x, y);
            if (o <= BaseCode || o >= FactoryCode || o - BaseCode > BaseCount) continue;
            if (w.game->BaseTable[o - BaseCode][BldOwner] != w.Side) continue;
            ++glows;
        }
    }
    c.DrawAdd(icons, ItemNo(50 + int64_t(w.game->AnimE)), {b.x, b.y - 90, 100, 150}, glow, glows);

    const int32_t code = CellAt(*w.game, Occupant, hx, hy);
    if (code <= 0 || code >= 99999) return;
    c.DrawAdd(icons, 5, {b.x, b.y - 90, 100, 150}, glow);
    c.DrawAdd(icons, 17, {b.x + 100, b.y - 65, 6, 104}, LifeFrameStrength(w.game->AnimA));
    // A code past side 6 names no record: the highlight stays, the bar has nothing to show.
    const auto [side, slot] = DecodeUnitCode(code);
    if (side == 0) return;
    const int n = w.game->ROBOTS[side][slot][Life] % 256;
    const int line = LifeLineStrength(w.game->AnimA);
    for (int k = 1; k <= n; ++k) c.DrawAdd(icons, 18, {b.x + 102, b.y + 37 - k, 2, 1}, line);
}

}  // namespace tv
