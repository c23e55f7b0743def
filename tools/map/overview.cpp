/*
 * Turns a loaded world into two pictures and a text summary. The top-down picture paints a square
 * per cell in layers: ground, object, occupant, then base footprints and the outlines of the given
 * views. The sketch projects the cells round one view into 800 x 600 pixels and draws its blocks
 * from back to front. Both share the colour functions and clamp sizes and building owners first,
 * because map values can lie outside the tables. The summary counts the same layers and tables.
 */
#include "overview.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

#include "generate.h"

namespace tvmap {

using namespace tv;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Indexed by side or owner number. Building owners are clamped to 0 .. 7 before the lookup, so
// numbers outside come out white.
constexpr Rgb SideColour[8] = {{255, 255, 255}, {40, 90, 255}, {230, 30, 30}, {30, 190, 40},
                               {250, 220, 20},  {170, 60, 230}, {255, 130, 0}, {255, 255, 255}};

Rgb GroundColour(int t) {
    auto family = [](int f) -> Rgb {
        switch (f) {
            case 0: return {92, 140, 64};    // grass
            case 1: return {132, 104, 70};   // earth
            case 2: return {214, 196, 130};  // sand
            case 3: return {142, 142, 136};  // stone
            default: return {232, 236, 240}; // snow
        }
    };
    if (t >= 1 && t <= 5) return family(0);
    if (t >= 6 && t <= 9) return family(1);
    if (t >= 10 && t <= 13) return family(2);
    if (t >= 14 && t <= 17) return family(3);
    if (t >= 18 && t <= 21) return family(4);
    if (t == 22) return {40, 78, 150};
    if (t == 23) return {225, 85, 20};
    if (t >= 24 && t <= 27) return {58, 58, 62};
    if (t >= 28 && t <= 55) {
        // Four tiles in a row share a family: t = 36 gives (36 - 28) / 4 = 2 and First[2] = 1, so
        // earth.
        static constexpr int First[7] = {0, 0, 1, 0, 1, 0, 3};
        return family(First[(t - 28) / 4]);
    }
    if (t >= 56 && t <= 59) return {120, 160, 90};
    if (t >= 60 && t <= 63) return {226, 212, 160};
    if (t >= 64 && t <= 67) return {120, 100, 90};
    return {255, 0, 255};
}

// Object numbers are one higher than the item numbers tested here. Callers pass o > 0 only, since
// item <= 8 would also take an empty cell for a tree.
Rgb ObjectColour(int o, int mask) {
    int item = o - 1;
    if (item <= 8) return {28, 78, 30};                      // trees and bushes
    if (item <= 12) return {82, 80, 78};                     // rocks
    if (item >= 37 && item <= 42) {                          // storeys: darker when taller
        // A mask of 14 gives k = 3 and so {122, 66, 46}; from 16 on the shade stays at k = 5. The
        // 64-bit difference cannot overflow for a very negative mask.
        int k = int(std::clamp<int64_t>(int64_t(mask) - 11, 0, 5));
        return {uint8_t(176 - 18 * k), uint8_t(96 - 10 * k), uint8_t(70 - 8 * k)};
    }
    if (item == 49) return {190, 190, 180};                  // apron
    return {120, 88, 58};                                    // ruins, crates, wrecks, props
}

}  // namespace

RgbaImage RenderOverview(const Viewer& w, int scale, const std::vector<std::pair<int, int>>& views) {
    scale = std::clamp(scale, 1, 16);
    RgbaImage img;
    // At least one cell each way, so a size of 0 or less still gives a picture, and at most
    // MapSize, the range of the layers.
    img.width = std::clamp(w.game->MapMaxX, 1, MapSize) * scale;  // the playable part
    img.height = std::clamp(w.game->MapMaxY, 1, MapSize) * scale;
    img.rgba.assign(size_t(img.width) * img.height * 4, 255);
    auto put = [&](int px, int py, Rgb c) {
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) return;
        uint8_t* p = &img.rgba[(size_t(py) * img.width + px) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    };
    auto cell = [&](int x, int y, Rgb c, bool dot) {
        for (int i = 0; i < scale; ++i)
            for (int j = 0; j < scale; ++j) {
                // Below scale 3 each pixel of the square is an edge, and a black rim would hide
                // the colour; at 3 one coloured pixel is left in the middle.
                bool edge = i == 0 || j == 0 || i == scale - 1 || j == scale - 1;
                put((x - 1) * scale + i, (y - 1) * scale + j, dot && scale >= 3 && edge ? Rgb{0, 0, 0} : c);
            }
    };
    for (int x = 1; x <= std::min(w.game->MapMaxX, MapSize); ++x)
        for (int y = 1; y <= std::min(w.game->MapMaxY, MapSize); ++y) {
            bool play = x <= w.game->MapMaxX && y <= w.game->MapMaxY;
            int t = w.game->MapLayers[Terrain][x][y], o = w.game->MapLayers[Object][x][y], m = w.game->MapLayers[Mask][x][y];
            int occ = w.game->MapLayers[Occupant][x][y];
            Rgb c = play ? GroundColour(t) : Rgb{18, 26, 52};
            if (play && o > 0) c = ObjectColour(o, m);
            bool dot = false;
            // Unit codes come in blocks of SlotCount per side, so code SlotCount is still side 1
            // and SlotCount + 1 is side 2.
            if (occ >= 1 && occ <= SideCount * SlotCount) {
                c = SideColour[(occ - 1) / SlotCount + 1];
                dot = true;
            } else if (occ > BaseCode && occ <= BaseCode + BaseCount) {
                int own = w.game->BaseTable[occ - BaseCode][BldOwner];
                c = SideColour[std::clamp(own, 0, 7)];
                dot = true;
            } else if (occ == Reserved) {
                c = {30, 30, 30};
            } else if (occ > FactoryCode && occ <= FactoryCode + FactoryCount) {
                int own = w.game->FactoryTable[occ - FactoryCode][BldOwner];
                c = SideColour[std::clamp(own, 0, 7)];
                dot = true;
            }
            cell(x, y, c, dot);
        }
    // A base's footprint in its owner's colour, darker, so the building reads as a block.
    for (int k = 1; k <= BaseCount; ++k) {
        int own = w.game->BaseTable[k][BldOwner];
        if (own == 0) continue;
        Rgb s = SideColour[std::clamp(own, 0, 7)];
        // Two thirds of each channel: {40, 90, 255} becomes {26, 60, 170}. The products are
        // computed as int, so they do not wrap at 255.
        Rgb d{uint8_t(s.r * 2 / 3), uint8_t(s.g * 2 / 3), uint8_t(s.b * 2 / 3)};
        for (const auto& f : BaseFootprint) {
            // Added in 64 bits, since a table position can be any number; the range check comes
            // before the cast back to int.
            int64_t x = int64_t(w.game->BaseTable[k][BldX]) + f[0], y = int64_t(w.game->BaseTable[k][BldY]) + f[1];
            if (x >= 1 && y >= 1 && x <= MapSize && y <= MapSize) cell(int(x), int(y), d, false);
        }
    }
    // The screen of a view covers the cells with 0 <= dx + dy <= 20 and -8 <= dx - dy <= 8.
    for (auto [vx, vy] : views) {
        // No cell of such a view can lie on the map, and skipping it keeps the sums below far from
        // overflow.
        if (vx < -MapSize || vx > 2 * MapSize || vy < -MapSize || vy > 2 * MapSize) continue;
        // Within the limits on s and d, dx and dy run from -4 to 14, so this square holds the
        // whole outline.
        for (int x = vx - 6; x <= vx + 22; ++x)
            for (int y = vy - 6; y <= vy + 22; ++y) {
                int s = (x - vx) + (y - vy), d = (x - vx) - (y - vy);
                bool inside = s >= 0 && s <= 20 && d >= -8 && d <= 8;
                // dx + dy and dx - dy are both even or both odd, so d = 8 occurs only with even s.
                // Taking 7 as well gives the odd rows their edge cells: s = 3, d = 7 is dx = 5, dy
                // = -2.
                bool border = inside && (s == 0 || s == 20 || d == -8 || d == 8 || d == -7 || d == 7);
                if (!border || x < 1 || y < 1 || x > MapSize || y > MapSize) continue;
                // A dotted outline that leaves the cells readable.
                int c = scale / 2;
                if (scale >= 3) put((x - 1) * scale + c, (y - 1) * scale + c, {255, 255, 255});
                else cell(x, y, {255, 255, 255}, false);
            }
    }
    return img;
}

RgbaImage RenderViewSketch(const Viewer& w, int vx, int vy) {
    RgbaImage img;
    img.width = 800;
    img.height = 600;
    img.rgba.assign(size_t(800) * 600 * 4, 0);
    // Alpha is set once here, as put writes only the three colours.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    auto put = [&](int px, int py, Rgb c) {
        if (px < 0 || py < 0 || px >= 800 || py >= 600) return;
        uint8_t* p = &img.rgba[(size_t(py) * 800 + px) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    };
    auto box = [&](int x0, int y0, int wd, int ht, Rgb c) {
        for (int y = y0; y < y0 + ht; ++y)
            for (int x = x0; x < x0 + wd; ++x) put(x, y, (x == x0 || y == y0 || x == x0 + wd - 1 || y == y0 + ht - 1) ? Rgb{0, 0, 0} : c);
    };
    if (vx < -MapSize || vx > 2 * MapSize || vy < -MapSize || vy > 2 * MapSize) return img;
    const int mx = std::clamp(w.game->MapMaxX, 0, MapSize), my = std::clamp(w.game->MapMaxY, 0, MapSize);
    auto onMap = [&](int x, int y) { return x >= 1 && y >= 1 && x <= mx && y <= my; };
    // Ground: the diamond of each cell, rows 20 .. 77 of its tile.
    for (int i = -4; i <= 15; ++i)
        for (int j = -4; j <= 15; ++j) {
            int x = vx + i, y = vy + j;
            // Top left corner of the cell's tile. The cell's middle is at (400 + 50 * (i - j), 29
            // * (i + j)), which the blocks below use too: i = 1, j = 0 gives (450, 29).
            int sx = 350 + 50 * i - 50 * j, sy = 29 * i + 29 * j - 49;
            Rgb c = onMap(x, y) ? GroundColour(w.game->MapLayers[Terrain][x][y]) : Rgb{40, 78, 150};
            for (int r = 0; r < 58; ++r) {
                // Half the width of row r: 1 at r = 0 and 57, 50 at r = 28 and 29, so the diamond
                // is widest in the middle.
                int half = 50 - std::abs(2 * r - 57) * 50 / 58;
                for (int px = sx + 50 - half; px < sx + 50 + half; ++px) put(px, sy + 20 + r, c);
            }
        }
    // Things, nearer the viewer later: rows of equal x + y from the back, left to right.
    for (int row = -8; row <= 30; ++row)
        for (int d = -12; d <= 12; ++d) {
            // row = i + j and d = i - j need equal parity, or the halves would name no cell. The
            // test is against 0 because an odd negative sum leaves the remainder -1.
            if ((row + d) % 2 != 0) continue;
            int i = (row + d) / 2, j = (row - d) / 2, x = vx + i, y = vy + j;
            if (!onMap(x, y)) continue;
            int cx = 400 + 50 * (i - j), cy = 29 * (i + j);  // the cell's middle
            int o = w.game->MapLayers[Object][x][y], m = w.game->MapLayers[Mask][x][y], occ = w.game->MapLayers[Occupant][x][y];
            if (o > 0 && o != ObjApron) {
                // Storeys above the picture's top edge do not show: a huge Mask stops there.
                int floors = m >= 12 ? int(std::min<int64_t>(int64_t(m) - 10, std::max(1, (cy - 12) / 24 + 1))) : 1;
                // A mask of 14 gives 4 floors and a block 104 pixels high, ending just above the
                // cell's middle. At cy = 300 the cap is 288 / 24 + 1 = 13 floors, whose top
                // already lies above the picture.
                box(cx - 22, cy - 12 - 24 * floors, 44, 24 * floors + 8, ObjectColour(o, m));
            }
            if (occ >= 1 && occ <= SideCount * SlotCount) {
                bool tower = (occ - 1) % SlotCount + 1 > RobotSlots;
                box(cx - 9, cy - (tower ? 44 : 34), 18, tower ? 44 : 34, SideColour[(occ - 1) / SlotCount + 1]);
            } else if (occ > BaseCode && occ <= BaseCode + BaseCount) {
                int own = std::clamp(w.game->BaseTable[occ - BaseCode][BldOwner], 0, 7);
                box(cx - 69, cy - 126 - 49 + 41, 138, 130, SideColour[own]);
            } else if (occ > FactoryCode && occ <= FactoryCode + FactoryCount) {
                int own = std::clamp(w.game->FactoryTable[occ - FactoryCode][BldOwner], 0, 7);
                box(cx - 30, cy - 70, 60, 70, SideColour[own]);
            }
        }
    // The plate of the menus.
    for (int x = 150; x <= 650; ++x) put(x, 190, {255, 255, 255}), put(x, 510, {255, 255, 255});
    for (int y = 190; y <= 510; ++y) put(150, y, {255, 255, 255}), put(650, y, {255, 255, 255});
    return img;
}

std::string MapSummary(const Viewer& w) {
    std::ostringstream out;
    out << "size " << w.game->MapMaxX << " x " << w.game->MapMaxY << "\n";
    std::map<int, int> bases, factories, towers, robots;
    for (int k = 1; k <= BaseCount; ++k)
        if (w.game->BaseTable[k][BldOwner] != 0) ++bases[w.game->BaseTable[k][BldOwner]];
    // Index 0 stays unused, as kinds count from 1. A product outside the range is left out here,
    // but its factory still counts for the owner.
    int kinds[PartKinds + 1] = {};
    for (int k = 1; k <= FactoryCount; ++k)
        if (w.game->FactoryTable[k][BldOwner] != 0) {
            ++factories[w.game->FactoryTable[k][BldOwner]];
            int kind = w.game->FactoryTable[k][FactProduct];
            if (kind >= 1 && kind <= PartKinds) ++kinds[kind];
        }
    for (int s = 1; s <= SideCount; ++s)
        for (int n = 1; n <= SlotCount; ++n)
            if (w.game->ROBOTS[s][n][Life] > 0) ++(n <= RobotSlots ? robots : towers)[s];
    // Gathers the owners from all four tallies, so one with only towers still gets a line, and the
    // set puts them in ascending order. The lookups below add a 0 where a tally has no entry.
    std::set<int> owners;
    for (auto* m : {&bases, &factories, &towers, &robots})
        for (auto [o, c] : *m) owners.insert(o);
    for (int o : owners)
        out << (o >= 1 && o <= SideCount ? "side " + std::to_string(o) : "neutral " + std::to_string(o)) << ": " << bases[o]
            << " bases, " << factories[o] << " factories, " << towers[o] << " towers, " << robots[o] << " robots\n";
    out << "factories by kind:";
    for (int k = 1; k <= PartKinds; ++k) out << " " << kinds[k];
    out << "\n";
    long land = 0, water = 0, lava = 0, road = 0, trees = 0, rocks = 0, storeys = 0, props = 0;
    const int mx = std::clamp(w.game->MapMaxX, 0, MapSize), my = std::clamp(w.game->MapMaxY, 0, MapSize);
    for (int x = 1; x <= mx; ++x)
        for (int y = 1; y <= my; ++y) {
            int t = w.game->MapLayers[Terrain][x][y];
            if (t == 22) ++water;
            else if (t == 23) ++lava;
            else ++land;
            // Road cells are counted within land as well, so land, water and lava alone add up to
            // the playable area.
            if (t >= 24 && t <= 27) ++road;
            if (w.game->MapLayers[Object][x][y] <= 0) continue;
            // The ranges match those of ObjectColour. Items 21 .. 32 and 47 .. 49 go into no
            // tally.
            int o = w.game->MapLayers[Object][x][y] - 1;
            if (o <= 8) ++trees;
            else if (o <= 12) ++rocks;
            else if (o >= 37 && o <= 42) ++storeys;
            else if (o != 47 && o != 48 && o != 49 && !(o >= 21 && o <= 32)) ++props;
        }
    out << "cells: " << land << " land, " << water << " water, " << lava << " lava, " << road << " road\n";
    out << "objects: " << trees << " trees, " << rocks << " rocks, " << storeys << " town cells, " << props << " props\n";
    return out.str();
}

}  // namespace tvmap
