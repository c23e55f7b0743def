// The 800x600 RGB565 picture put into a window's own 32-bit pixels (x8r8g8b8) at any size, by
// the processor: where the only OpenGL is a software rasteriser, this is the whole present.
#pragma once

#include <cstdint>
#include <vector>

namespace tv {

// Each 5- or 6-bit channel widened to 8 bits by repeating its top bits, as displays do.
uint32_t Rgb565ToXrgb(uint16_t p);
void Rgb565ToXrgbRow(const uint16_t* src, uint32_t* dst, int n);

// Nearest pixel: destination pixel x takes source column floor((x + 1/2) * sw / w).
// Smoothed: bilinear between pixel centres, the source position in 1/256 of a pixel, clamped
// to the picture, each channel (a * (256 - f) + b * f) >> 8 across and then down.
// The reference: every destination pixel worked out on its own.
void ScalePicturePlain(const uint16_t* src, int sw, int sh, uint32_t* dst, int pitch, int w, int h, bool smooth);

// The same pixels, each source row converted and scaled across once; the tables kept while the
// size stays.
class PictureScaler {
public:
    void Scale(const uint16_t* src, int sw, int sh, uint32_t* dst, int pitch, int w, int h, bool smooth);

private:
    void Prepare(int sw, int sh, int w, int h);
    // A source row converted and scaled across (smoothed) into `out`.
    void Across(const uint16_t* row, uint32_t* out);

    int sw_ = 0, sh_ = 0, w_ = 0, h_ = 0;
    std::vector<int> nearX_, nearY_;      // nearest source column and row
    std::vector<int> x0_, y0_;            // smoothed: the first source column and row
    std::vector<uint16_t> fx_, fy_;       // and the weight of the next one, 0..255
    std::vector<uint16_t> weights_;       // per column: 256 - fx four times, fx four times
    std::vector<uint32_t> line_;          // one source row converted
    std::vector<uint32_t> across_[2];     // two source rows scaled across
    int acrossRow_[2] = {-1, -1};
};

}  // namespace tv
