#include "render/radar.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "render/render.h"
#include "world/cells.h"

namespace tv {

namespace {

constexpr int DotBlocked = 42, DotRoad = 43, DotSide1 = 44;
constexpr int RadarCells = 118;

bool IsRoad(int32_t terrain) { return terrain >= 24 && terrain <= 27; }

void DrawCellDotsLiteral(const Viewer& w, int x, int y, int px, int py) {
    const ImageList& ico = SideList(w, ListIcons);
    Canvas& c = *w.canvas;
    if (w.game->MapLayers[Mask][x][y] > 0) c.DrawPlain(ico, DotBlocked, px, py);
    if (IsRoad(w.game->MapLayers[Terrain][x][y])) c.DrawPlain(ico, DotRoad, px, py);
    int32_t o = w.game->MapLayers[Occupant][x][y];
    for (int s = 1; s <= SideCount; ++s)
        if (o >= (s - 1) * SlotCount + 1 && o <= s * SlotCount) c.DrawPlain(ico, DotSide1 + s - 1, px, py);
}

// What the dots of one cell leave on its pixel, for every combination of the three conditions,
// when every dot is a one-pixel picture at its draw point: later dots cover earlier ones, and a
// dot that draws nothing lets the one below show. Index: (blocked * 2 + road) * 7 + side.
struct DotColours {
    bool single = true;  // false: some dot is not a one-pixel picture
    uint16_t keep[2 * 2 * (SideCount + 1)] = {};    // 0xFFFF where the pixel keeps its value
    uint16_t colour[2 * 2 * (SideCount + 1)] = {};  // else the dot's colour
};

// The colour a plain draw of `item` puts at its draw point, -1 when it draws nothing; false when
// the item is anything but a picture whose only opaque pixel is its top-left one.
bool SinglePixel(const ImageList& list, int item, int32_t& colour) {
    colour = -1;
    if (item < 0 || size_t(item) >= list.size()) return true;
    const Image& img = list[size_t(item)];
    if (img.cropW == 0 || img.cropH == 0 || img.pixels.empty()) return true;
    if (img.cropW != 1 || img.cropH != 1 || img.cropX != 0 || img.cropY != 0) return false;
    if (!(img.transparent && img.pixels[0] == img.key)) colour = img.pixels[0];
    return true;
}

DotColours ResolveDots(const ImageList& ico) {
    DotColours t;
    int32_t blocked, road, unit[SideCount + 1] = {-1};
    t.single = SinglePixel(ico, DotBlocked, blocked) && SinglePixel(ico, DotRoad, road);
    for (int s = 1; s <= SideCount; ++s) t.single = SinglePixel(ico, DotSide1 + s - 1, unit[s]) && t.single;
    for (int m = 0; m < 2; ++m)
        for (int r = 0; r < 2; ++r)
            for (int s = 0; s <= SideCount; ++s) {
                int32_t c = -1;
                if (m && blocked >= 0) c = blocked;
                if (r && road >= 0) c = road;
                if (s && unit[s] >= 0) c = unit[s];
                const int k = (m * 2 + r) * (SideCount + 1) + s;
                t.keep[k] = c < 0 ? 0xFFFF : 0;
                t.colour[k] = c < 0 ? 0 : uint16_t(c);
            }
    return t;
}

// The dot table reordered to the index PaintDots counts: side of a unit code from
// min(code - 1, 3000) / 500, where 3000 and above (and codes below 1, which wrap to large values)
// mean no unit; so 0..5 for sides 1..6, 6 for none.
struct DotTable {
    uint16_t keep[2 * 2 * (SideCount + 1)], colour[2 * 2 * (SideCount + 1)];
    bool operator==(const DotTable&) const = default;
};

DotTable Reorder(const DotColours& t) {
    static constexpr uint8_t SideOf[SideCount + 1] = {1, 2, 3, 4, 5, 6, 0};
    DotTable d;
    for (int mr = 0; mr < 4; ++mr)
        for (int n = 0; n <= SideCount; ++n) {
            d.keep[mr * (SideCount + 1) + n] = t.keep[mr * (SideCount + 1) + SideOf[n]];
            d.colour[mr * (SideCount + 1) + n] = t.colour[mr * (SideCount + 1) + SideOf[n]];
        }
    return d;
}

// What the dots leave on each map cell's pixel, kept between frames in screen order, beside a
// copy of the three layers it was made from. Most cells do not change from one frame to the
// next, so a block of a map column is compared with its copy and worked again only when it
// differs. It lives here, not in the world, which does not record what changed.
constexpr int Block = 16;
struct DotCache {
    bool filled = false;
    DotTable table{};
    int32_t copy[3][MapSize + 1][MapSize + 1];
    uint16_t keep[MapSize + 1][MapSize + 1], colour[MapSize + 1][MapSize + 1];  // [y][x]
};

DotCache& Cache() {
    thread_local std::unique_ptr<DotCache> cache;
    if (!cache) cache = std::make_unique<DotCache>();
    return *cache;
}

// The table index of n cells down a column, with no branch on the cell contents, which are
// unpredictable on a busy map.
inline __attribute__((always_inline)) void Indices(const int32_t* mask, const int32_t* terrain, const int32_t* occ,
                                                   uint8_t* k, int n) {
    for (int j = 0; j < n; ++j) {
        const int32_t code = int32_t(std::min(uint32_t(occ[j]) - 1u, uint32_t(SideCount * SlotCount)));
        int s = 0;
        for (int side = 1; side <= SideCount; ++side) s += code >= side * SlotCount;
        k[j] = uint8_t(((mask[j] > 0) * 2 + (uint32_t(terrain[j]) - 24u <= 3u)) * (SideCount + 1) + s);
    }
}

// Brings the cache up to date for the blocks of columns x0..x1 that meet rows y0..y1.
__attribute__((target_clones("avx2", "default")))
void Refresh(const Viewer& w, DotCache& c, int x0, int x1, int y0, int y1) {
    const bool all = !c.filled;
    for (int x = x0; x <= x1; ++x) {
        const int32_t* mask = &w.game->MapLayers[Mask][x][0];
        const int32_t* terrain = &w.game->MapLayers[Terrain][x][0];
        const int32_t* occ = &w.game->MapLayers[Occupant][x][0];
        int32_t* cm = &c.copy[0][x][0];
        int32_t* ct = &c.copy[1][x][0];
        int32_t* co = &c.copy[2][x][0];
        for (int yb = 1 + (y0 - 1) / Block * Block; yb <= y1; yb += Block) {
            const int rows = std::min(Block, MapSize - yb + 1);
            if (!all) {
                int32_t diff = 0;
                if (rows == Block)
                    for (int j = yb; j < yb + Block; ++j) diff |= (mask[j] ^ cm[j]) | (terrain[j] ^ ct[j]) | (occ[j] ^ co[j]);
                else
                    for (int j = yb; j < yb + rows; ++j) diff |= (mask[j] ^ cm[j]) | (terrain[j] ^ ct[j]) | (occ[j] ^ co[j]);
                if (diff == 0) continue;
            }
            uint8_t k[Block];
            if (rows == Block)
                Indices(mask + yb, terrain + yb, occ + yb, k, Block);
            else
                Indices(mask + yb, terrain + yb, occ + yb, k, rows);
            std::copy(mask + yb, mask + yb + rows, cm + yb);
            std::copy(terrain + yb, terrain + yb + rows, ct + yb);
            std::copy(occ + yb, occ + yb + rows, co + yb);
            for (int j = 0; j < rows; ++j) {
                c.keep[yb + j][x] = c.table.keep[k[j]];
                c.colour[yb + j][x] = c.table.colour[k[j]];
            }
        }
    }
}

__attribute__((target_clones("avx2", "default")))
void Apply(const DotCache& c, uint16_t* px, int x0, int x1, int y0, int y1, int ox, int oy) {
    const int width = x1 - x0 + 1;
    for (int y = y0; y <= y1; ++y) {
        uint16_t* row = px + (ptrdiff_t(oy + y) * ScreenW + ox + x0);
        const uint16_t* keep = &c.keep[y][x0];
        const uint16_t* colour = &c.colour[y][x0];
        for (int i = 0; i < width; ++i) row[i] = uint16_t((row[i] & keep[i]) | colour[i]);
    }
}

// Paints cells x0..x1 by y0..y1 at pixel (ox + x, oy + y); every pixel lies on the screen. One
// pixel per cell, so the cells never overlap and their order does not matter.
void PaintDots(const Viewer& w, const DotColours& t, int x0, int x1, int y0, int y1, int ox, int oy) {
    DotCache& c = Cache();
    const DotTable table = Reorder(t);
    if (!(table == c.table)) c.table = table, c.filled = false;
    // A cache not yet filled is filled whole, so that every block counts as made afterwards.
    if (!c.filled) Refresh(w, c, 1, MapSize, 1, MapSize), c.filled = true;
    else Refresh(w, c, x0, x1, y0, y1);
    Apply(c, w.canvas->Pixels(), x0, x1, y0, y1, ox, oy);
}

void RadarDotsLiteral(const Viewer& w, int p) {
    for (int i = 1; i <= RadarCells; ++i)
        for (int j = 1; j <= RadarCells; ++j) {
            int64_t x = int64_t(w.ViewX) + i - 59, y = int64_t(w.ViewY) + j - 59;
            if (OnMap(x, y))
                DrawCellDotsLiteral(w, int(x), int(y), p + 15 + i, 465 + j);
        }
}

void WorldMapDotsLiteral(const Viewer& w, int q) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) DrawCellDotsLiteral(w, x, y, q + 150 + x, 40 + y);
}

// A panel this far off the screen shows nothing; the bound keeps every sum of pixels in range.
bool FarOff(int32_t pos) { return pos < -1000000 || pos > 1000000; }

}  // namespace

void DrawRadarLiteral(const Viewer& w) {
    const int32_t p = w.PanelTable[HudBarPanel][PanelPos];
    if (FarOff(p)) return;
    w.canvas->DrawPlain(w.assets->lists[ListMenu], 5, p, 450);
    RadarDotsLiteral(w, p);
}

void DrawWorldMapLiteral(const Viewer& w) {
    const int32_t q = w.PanelTable[RadarPanel][PanelPos];
    if (FarOff(q)) return;
    WorldMapDotsLiteral(w, q);
}

void DrawRadar(const Viewer& w) {
    const int32_t p = w.PanelTable[HudBarPanel][PanelPos];
    if (FarOff(p)) return;
    w.canvas->DrawPlain(w.assets->lists[ListMenu], 5, p, 450);
    DotColours t = ResolveDots(SideList(w, ListIcons));
    if (!t.single) return RadarDotsLiteral(w, p);
    // Cell (x, y) lands on pixel (x - ViewX + P + 74, y - ViewY + 524); keep to the radar's
    // window, the map and the screen.
    const int64_t ox = int64_t(p) + 74 - w.ViewX, oy = 524 - int64_t(w.ViewY);
    int64_t x0 = std::max<int64_t>({1, int64_t(w.ViewX) + 1 - 59, -ox});
    int64_t x1 = std::min<int64_t>({MapSize, int64_t(w.ViewX) + RadarCells - 59, ScreenW - 1 - ox});
    int64_t y0 = std::max<int64_t>({1, int64_t(w.ViewY) + 1 - 59, -oy});
    int64_t y1 = std::min<int64_t>({MapSize, int64_t(w.ViewY) + RadarCells - 59, ScreenH - 1 - oy});
    if (x0 > x1 || y0 > y1) return;
    PaintDots(w, t, int(x0), int(x1), int(y0), int(y1), int(ox), int(oy));
}

void DrawWorldMap(const Viewer& w) {
    const int32_t q = w.PanelTable[RadarPanel][PanelPos];
    if (FarOff(q)) return;
    DotColours t = ResolveDots(SideList(w, ListIcons));
    if (!t.single) return WorldMapDotsLiteral(w, q);
    const int ox = q + 150, oy = 40;
    int x0 = std::max(1, -ox), x1 = std::min(MapSize, ScreenW - 1 - ox);
    if (x0 > x1) return;
    PaintDots(w, t, x0, x1, 1, MapSize, ox, oy);
}

}  // namespace tv
