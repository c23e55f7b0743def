// What start-up loads besides the world: the image lists (1..14 as the form numbers them) and the
// text face.
#pragma once

#include <memory>
#include <string>

#include "render/canvas.h"
#include "render/text.h"
#include "world/world.h"

namespace tv {

constexpr int ImageListCount = 14;

// List numbers
constexpr int ListLand = 1, ListFoot = 3, ListGun = 4, ListWater = 5, ListObjects = 6, ListIcons = 7;
constexpr int ListShots = 8, ListBooms = 9, ListColours = 10, ListAnimObjects = 11, ListFlags = 12;
constexpr int ListMenu = 13, ListCars = 14;

struct Assets {
    ImageList lists[ImageListCount + 1];
    std::string files[ImageListCount + 1];  // the file each list was last loaded from
    // The lists with side colours in the distinct colours, made when first drawn from the list
    // loaded from `distinctOf`.
    ImageList distinct[ImageListCount + 1];
    std::string distinctOf[ImageListCount + 1];
    std::unique_ptr<TextFace> text = std::make_unique<ClosedFace>();  // never empty
    const ImageList& operator[](int n) const { return lists[n]; }
};

// Side colours that stay apart for red-green colour blindness (Viewer::SideColours 1), as red,
// green, blue: blue, vermilion, bluish green, yellow, purple, sky blue. Chosen for the largest
// smallest distance between any two in CIELAB under a simulated deuteranopia and in normal vision.
constexpr uint8_t DistinctSideRgb[SideCount + 1][3] = {
    {0, 0, 0}, {0, 0, 255}, {213, 94, 0}, {0, 158, 115}, {255, 255, 0}, {96, 0, 160}, {0, 200, 255}};
// A pixel of side `side`'s picture (RGB565) in the distinct colours: its brightness (the largest
// channel, as the pictures shade their side colour) in the side's distinct colour.
uint16_t DistinctSidePixel(uint16_t pixel, int side);
// The side of list n's item, 0 when it shows no side: the weapons' side marks, the flags and the
// radar dots.
int SideOfItem(int n, size_t item);
// List n as the viewer's side colours draw it: the loaded list itself with the usual colours,
// the distinct copy otherwise.
const ImageList& SideList(const Viewer& w, int n);

// Reads `file` through the world's Files into list n; throws GameError naming the file.
void LoadImageList(Viewer& w, int n, const std::string& file);

}  // namespace tv
