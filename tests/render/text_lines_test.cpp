#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/ttf/ttf_text.h"
#include "support/text_face.h"

namespace tv::test::render {
namespace {

// A random text of the game's letters, digits, punctuation and spaces; now and then a letter
// the face lacks and a byte that is no UTF-8.
std::string RandomText(std::mt19937& rng, size_t letters) {
    static const std::vector<std::string> pieces = {
        "а", "б", "в", "ж", "ы", "щ", "Ф", "Ш", "Й", "ё", "a", "f", "i", "j", "W", "T", "1", "7", "0",
        " ", "  ", ".", ",", ":", "%", "(", ")", "<", ">", "-", "_", "\xE2\x80\x94", "\xE4\xB8\xAD", "\xFF"};
    std::string s;
    for (size_t i = 0; i < letters; ++i) s += pieces[rng() % pieces.size()];
    return s;
}

void Noise(Canvas& c, std::mt19937& rng) {
    uint16_t* px = c.Pixels();
    for (int i = 0; i < ScreenW * ScreenH; ++i) px[i] = uint16_t(rng());
}

// Texts are kept as whole lines after their first draw; a kept line must draw exactly what its
// glyphs draw one after the other: at random places (half off every edge too), sizes and
// styles, drawn again from the store, long texts that are not kept, and after the store has
// started again.
TEST(TextLines, AKeptLineDrawsWhatItsGlyphsDraw) {
    TextRenderer text;
    ASSERT_TRUE(OpenDefaultFace(text));
    std::mt19937 rng(22);
    Canvas seed, line, glyphs;
    const int sizes[] = {8, 10, 12, 14, 20, 40};
    std::vector<std::string> texts;
    for (int k = 0; k < 60; ++k) texts.push_back(RandomText(rng, 1 + rng() % 40));
    texts.push_back("");
    texts.push_back(RandomText(rng, 400));  // beyond what is kept
    texts.push_back("ffffjjjjWWWW//\\\\VVAVAV");
    for (int round = 0; round < 600; ++round) {
        const std::string& s = texts[rng() % texts.size()];
        const int points = sizes[rng() % std::size(sizes)];
        const bool bold = rng() % 2;
        const int x = int(rng() % 1000) - 100, y = int(rng() % 700) - 50;
        const TextColour col{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        Noise(seed, rng);
        line = seed;
        glyphs = seed;
        text.Draw(line, x, y, s, points, col, bold);
        text.DrawEachGlyph(glyphs, x, y, s, points, col, bold);
        ASSERT_TRUE(std::equal(line.Pixels(), line.Pixels() + ScreenW * ScreenH, glyphs.Pixels()))
            << "\"" << s << "\" at " << x << "," << y << " in " << points << (bold ? " bold" : "");
        if (round == 300)  // more texts than the store keeps: it starts again
            for (int k = 0; k < 5000; ++k) text.Draw(line, 0, 0, std::to_string(k), 10, col);
    }
}

}  // namespace
}  // namespace tv::test::render
