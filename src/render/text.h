// Text colours and the face the text pass draws with. The face itself (SDL2_ttf) lives in
// render/ttf, in a library of its own, so that everything else builds without SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/canvas.h"

namespace tv {

struct TextColour {
    uint8_t r, g, b;
};

// Named colours of the game
constexpr TextColour Black{0, 0, 0}, Red{255, 0, 0}, Lime{0, 255, 0}, Green{0, 128, 0};
constexpr TextColour Yellow{255, 255, 0}, Blue{0, 0, 255}, Aqua{0, 255, 255};
constexpr TextColour Silver{192, 192, 192}, White{255, 255, 255};
// A value read as blue * 65536 + green * 256 + red
constexpr TextColour FromBgr(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}; }

// What the text pass draws with: the game's own face (render/ttf) or, in a world without one,
// a closed face that draws nothing.
class TextFace {
public:
    virtual ~TextFace() = default;
    virtual bool IsOpen() const = 0;
    // Draws UTF-8 text with its top-left corner at (x, y), transparent background.
    // Size in Windows points at 96 DPI.
    virtual void Draw(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour colour,
                      bool bold = false) = 0;
    virtual int Width(std::string_view utf8, int points, bool bold = false) = 0;
};

class ClosedFace : public TextFace {
public:
    bool IsOpen() const override { return false; }
    void Draw(Canvas&, int, int, std::string_view, int, TextColour, bool) override {}
    int Width(std::string_view, int, bool) override { return 0; }
};

// A glyph row of coverage values (0..255) blended onto n pixels in the colour `c`: each channel
// of the pixel widened to 8 bits, mixed with the colour by a / 255 and cut back to RGB565.
void BlendCoverageRow(uint16_t* dst, const uint8_t* alpha, int n, TextColour c);
// The same one pixel at a time with its divisions, the form the fast one is tested against.
void BlendCoverageRowPlain(uint16_t* dst, const uint8_t* alpha, int n, TextColour c);

// Decodes one UTF-8 code point; advances i. Invalid bytes read as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i);

}  // namespace tv
