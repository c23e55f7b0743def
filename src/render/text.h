// Text into the software back buffer with SDL2_ttf: glyphs rendered once per size and style,
// colour applied when they are blitted. Needs no video device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Opens the face (regular and, if found, bold). Returns false with a message when it cannot.
    bool Open(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool IsOpen() const { return !regular_.empty(); }

    // Draws UTF-8 text with its top-left corner at (x, y), transparent background.
    // Size in Windows points at 96 DPI.
    void Draw(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour colour, bool bold = false);
    int Width(std::string_view utf8, int points, bool bold = false);

    // The default face: the data folder's copy if present, else the system's DejaVu Sans.
    static std::string FindFace(const std::string& dataFolder, bool bold);

private:
    struct Glyph {
        int minx = 0, maxy = 0, advance = 0, w = 0, h = 0;
        std::vector<uint8_t> alpha;
    };
    struct Face;
    Face* FaceFor(int points, bool bold);
    const Glyph& GlyphFor(Face& f, uint32_t cp);

    std::string regular_, bold_;
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> faces_;
};

// Decodes one UTF-8 code point; advances i. Invalid bytes read as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i);

}  // namespace tv
