// PNG files of pictures: screenshots, contact sheets, the tools' unpack and pack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// RGBA8 pixels, row by row.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Throws std::runtime_error on failure.
void WritePng(const std::string& path, const RgbaImage& img);
RgbaImage ReadPng(const std::string& path);
// The PNG file's bytes, for a caller that writes them its own way.
std::vector<uint8_t> EncodePng(const RgbaImage& img);

// RGB565 <-> RGBA8. Pixels equal to `key` become fully transparent when transparentKey is set;
// on the way back, pixels with alpha below 128 become the key.
RgbaImage FromRgb565(const uint16_t* px, int width, int height, bool transparentKey = false, uint16_t key = 0xF81F);
std::vector<uint16_t> ToRgb565(const RgbaImage& img, uint16_t key = 0xF81F);

}  // namespace tv
