// The map picture of a mission's briefing: one pixel or a few a cell, the map's land, water,
// roads and obstacles, the sides' buildings in their colours.
#include <algorithm>

#include "render/canvas.h"
#include "render/render.h"

namespace tv {

namespace {

constexpr int PictureSide = 120;

uint16_t SideColour(int owner) {
    switch (owner) {
        case 1: return Rgb565(40, 90, 255);
        case 2: return Rgb565(230, 30, 30);
        case 3: return Rgb565(30, 200, 40);
        case 4: return Rgb565(240, 220, 30);
        case 5: return Rgb565(170, 60, 220);
        case 6: return Rgb565(255, 140, 20);
        default: return Rgb565(255, 255, 255);
    }
}

uint16_t CellColour(const Game& g, int x, int y) {
    const int32_t mask = g.MapLayers[Mask][x][y], terrain = g.MapLayers[Terrain][x][y];
    const int32_t o = g.MapLayers[Occupant][x][y];
    if (o > 0 && o <= SideCount * SlotCount) return SideColour((o - 1) / SlotCount + 1);
    if (mask == 20) return terrain == 23 ? Rgb565(200, 60, 0) : Rgb565(20, 50, 140);
    if (terrain >= 24 && terrain <= 27) return Rgb565(90, 90, 90);
    if (mask > 10 && o == 0) return Rgb565(25, 80, 25);
    return Rgb565(110, 140, 70);
}

}  // namespace

void MakeMapPicture(const Game& g, std::vector<uint16_t>& px, int32_t& width, int32_t& height) {
    const int mx = std::clamp(int(g.MapMaxX), 1, MapSize), my = std::clamp(int(g.MapMaxY), 1, MapSize);
    const int big = std::max(mx, my);
    // The map's longer side fills the picture, a cell a few pixels or a pixel a few cells.
    width = std::max(1, mx * PictureSide / big);
    height = std::max(1, my * PictureSide / big);
    px.assign(size_t(width) * size_t(height), 0);
    auto cellAt = [&](int p, int cells) { return std::clamp(p * big / PictureSide + 1, 1, cells); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px[size_t(y) * size_t(width) + size_t(x)] = CellColour(g, cellAt(x, mx), cellAt(y, my));
    // Buildings are a few pixels wide, so that even a sampled map shows each of them.
    auto mark = [&](int cx, int cy, int owner) {
        if (cx < 1 || cy < 1 || cx > mx || cy > my) return;
        const int px0 = (cx - 1) * PictureSide / big, py0 = (cy - 1) * PictureSide / big;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = px0 + dx, y = py0 + dy;
                if (x >= 0 && y >= 0 && x < width && y < height)
                    px[size_t(y) * size_t(width) + size_t(x)] = dx == 0 && dy == 0 ? Rgb565(0, 0, 0) : SideColour(owner);
            }
    };
    for (int k = 1; k <= BaseCount; ++k)
        if (g.BaseTable[k][BldOwner] != 0) mark(g.BaseTable[k][BldX], g.BaseTable[k][BldY], g.BaseTable[k][BldOwner]);
    for (int k = 1; k <= FactoryCount; ++k)
        if (g.FactoryTable[k][BldOwner] != 0) mark(g.FactoryTable[k][BldX], g.FactoryTable[k][BldY], g.FactoryTable[k][BldOwner]);
}

void DrawBriefingPicture(const Viewer& w, int left, int top) {
    if (!w.canvas || w.BriefingPicture.size() != size_t(w.BriefingPictureW) * size_t(w.BriefingPictureH)) return;
    Canvas& c = *w.canvas;
    const int pw = w.BriefingPictureW, ph = w.BriefingPictureH;
    for (int x = -1; x <= pw; ++x) {
        c.WritePixel(left + x, top - 1, 0);
        c.WritePixel(left + x, top + ph, 0);
    }
    for (int y = 0; y < ph; ++y) {
        c.WritePixel(left - 1, top + y, 0);
        c.WritePixel(left + pw, top + y, 0);
        for (int x = 0; x < pw; ++x) c.WritePixel(left + x, top + y, w.BriefingPicture[size_t(y) * size_t(pw) + size_t(x)]);
    }
}

}  // namespace tv
