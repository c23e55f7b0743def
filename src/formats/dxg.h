// The .dxg container: image lists and the wave list (docs/FORMATS.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/basics.h"

namespace tv {

// One picture, stored cropped to its opaque box. Pixels outside the box are transparent.
struct Image {
    std::string name;
    int width = 0, height = 0;       // full size the draw positions refer to
    uint16_t key = 0xF81F;           // transparent colour (RGB565)
    bool transparent = true;
    int cropX = 0, cropY = 0, cropW = 0, cropH = 0;
    std::vector<uint16_t> pixels;    // cropW * cropH, row by row
    // Per row, where its non-key pixels lie: bits 0-15 the first, bits 16-30 one past the last,
    // bit 31 set when no key pixel lies between. The draws skip the key on either side and copy
    // a solid run. Empty means not known, and then every pixel is read; whoever changes pixels
    // after MakeImage or DecodeImageList calls IndexRows again.
    std::vector<uint32_t> rows;
};

// Fills img.rows from its pixels (leaves it empty for a picture without a key).
void IndexRows(Image& img);
// The same a pixel at a time, for the tests and benchmarks to hold the fast one to.
void IndexRowsPlain(Image& img);

// Crops a full-size picture to the box of its non-key pixels (all pixels kept when not transparent).
Image MakeImage(std::string name, int width, int height, const std::vector<uint16_t>& full,
                uint16_t key = 0xF81F, bool transparent = true);
// Expands back to full size, key colour outside the crop box.
std::vector<uint16_t> FullPixels(const Image& img);

constexpr uint32_t DxgImages = 0;
constexpr uint32_t DxgSounds = 1;
// What a list may hold; the readers refuse more, and so do the writers, rather than cut it.
constexpr uint32_t DxgMaxItems = 1000000;
constexpr int DxgMaxSide = 4096;
constexpr size_t DxgMaxName = 65535;
constexpr uint32_t DxgMaxRaw = 512u << 20;

// Both throw GameError for a list the readers would refuse (too many items, a name, side or
// sound too long, a crop box outside the picture).
std::vector<uint8_t> EncodeImageList(const std::vector<Image>& items);
std::vector<uint8_t> EncodeWaveList(const std::vector<Sound>& items);
// Both throw GameError naming what is wrong with a damaged or foreign file.
std::vector<Image> DecodeImageList(const std::vector<uint8_t>& bytes);
std::vector<Sound> DecodeWaveList(const std::vector<uint8_t>& bytes);

}  // namespace tv
