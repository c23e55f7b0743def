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

#include "render/assets.h"
#include "render/text.h"

namespace tv {

class TextRenderer : public TextFace {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Opens the face (regular and, if found, bold). Returns false with a message when it cannot.
    bool Open(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool IsOpen() const override { return !regular_.empty(); }
    void Draw(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour colour, bool bold = false) override;
    int Width(std::string_view utf8, int points, bool bold = false) override;
    // The same text glyph by glyph: what Draw does for a text it does not keep, and the form its
    // kept lines are tested against.
    void DrawEachGlyph(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour colour, bool bold = false);

    // The default face: the data folder's copy if present, else the system's DejaVu Sans.
    static std::string FindFace(const std::string& dataFolder, bool bold);

private:
    struct Glyph {
        int minx = 0, maxy = 0, advance = 0, w = 0, h = 0;
        std::vector<uint8_t> alpha;
        // Per row, the columns [first, last) holding any coverage; the rest blend to themselves.
        std::vector<std::pair<uint16_t, uint16_t>> spans;
    };
    // A whole text at one size and style with its glyphs laid side by side, so that a frame that
    // draws the same texts again blends each row of a text in one go.
    struct Line {
        int left = 0, w = 0, h = 0;  // column 0 stands `left` pixels right of the pen's start
        bool overlaps = false;       // two glyphs cover one pixel: drawn glyph by glyph instead
        std::vector<uint8_t> alpha;
        std::vector<std::pair<uint16_t, uint16_t>> spans;
    };
    struct Face;
    Face* FaceFor(int points, bool bold);
    const Glyph& GlyphFor(Face& f, uint32_t cp);
    const Line* LineFor(Face& f, std::string_view utf8);
    void DrawGlyphs(Face& f, uint16_t* px, int x, int y, std::string_view utf8, TextColour col);

    std::string regular_, bold_;
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> faces_;
};

// Opens the face into `assets`, whose text pass then draws with it; false with a message when it
// cannot (the assets keep the face they had).
bool OpenTextFace(Assets& assets, const std::string& regularPath, const std::string& boldPath, std::string& error);

}  // namespace tv
