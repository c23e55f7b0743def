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
    std::unique_ptr<TextFace> text = std::make_unique<ClosedFace>();  // never empty
    const ImageList& operator[](int n) const { return lists[n]; }
};

// Reads `file` through the world's Files into list n; throws GameError naming the file.
void LoadImageList(Viewer& w, int n, const std::string& file);

}  // namespace tv
