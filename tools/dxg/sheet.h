// Contact sheets, unpacking and packing of image lists, shared by tarvoss-dxg and its tests.
#pragma once

#include <string>
#include <vector>

#include "formats/dxg.h"
#include "formats/png.h"

namespace tv::dxgtool {

// One line per item: "N  WxH  crop X,Y WxH  key 0xKKKK  transparent|opaque  name".
std::vector<std::string> ListLines(const std::vector<Image>& items);

struct SheetOptions {
    int columns = 0;       // 0: chosen from the item sizes
    int maxCell = 0;       // items larger than this (either side) are scaled down to fit; 0: never
    int first = 0, count = -1;
    int zoom = 1;          // whole-number enlargement for close looks
    bool trim = false;     // show only the box that holds every shown item's pixels
};
// Items on a dark grey ground in a grid, each under its number; transparent pixels show the ground.
RgbaImage ContactSheet(const std::vector<Image>& items, const SheetOptions& opt);

// NNNN.png per item (full size, key pixels fully transparent) and list.json with the names,
// keys and transparency flags; an empty item (a side of 0) has no picture, its size stands in
// the list. Pack reads them back. Pack accepts folders without list.json: every NNNN.png in
// number order, colour key 0xF81F, transparent. Pack throws std::runtime_error with the reason
// for a list it refuses: a file that is not a plain name of the folder, a key, size, count or
// name beyond what an image list holds.
void Unpack(const std::vector<Image>& items, const std::string& folder);
std::vector<Image> Pack(const std::string& folder);
// Pack with the text of list.json given.
std::vector<Image> PackList(const std::string& folder, const std::string& listText);

}  // namespace tv::dxgtool
