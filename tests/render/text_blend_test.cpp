#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/text.h"

namespace tv::test::render {
namespace {

// Every pixel value under every coverage, in the named colours and some random ones; then
// random rows of uneven lengths at uneven starts, so that the wide loop's tail and unaligned
// heads are met.
TEST(TextBlend, FastRowMatchesThePlainRule) {
    std::mt19937 rng(15);
    std::vector<TextColour> colours = {Black, Red, Lime, Green, Yellow, Blue, Aqua, Silver, White};
    for (int k = 0; k < 6; ++k) colours.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    std::vector<uint16_t> all(65536);
    std::vector<uint8_t> cover(65536);
    for (int d = 0; d < 65536; ++d) all[size_t(d)] = uint16_t(d);
    for (int shift = 0; shift < 3; ++shift) {
        for (int d = 0; d < 65536; ++d) cover[size_t(d)] = uint8_t((d >> (shift * 3)) + d);
        for (const TextColour& c : colours) {
            std::vector<uint16_t> fast = all, plain = all;
            BlendCoverageRow(fast.data(), cover.data(), 65536, c);
            BlendCoverageRowPlain(plain.data(), cover.data(), 65536, c);
            ASSERT_EQ(fast, plain) << int(c.r) << " " << int(c.g) << " " << int(c.b) << " shift " << shift;
        }
    }
    for (int round = 0; round < 500; ++round) {
        const int start = int(rng() % 40), n = int(rng() % 90);
        std::vector<uint16_t> row(140);
        std::vector<uint8_t> a(140);
        for (auto& v : row) v = uint16_t(rng());
        // Glyph rows are mostly empty or full coverage with soft edges.
        for (auto& v : a) {
            const unsigned pick = rng() % 4;
            v = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rng());
        }
        const TextColour c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        std::vector<uint16_t> fast = row, plain = row;
        BlendCoverageRow(fast.data() + start, a.data() + start, n, c);
        BlendCoverageRowPlain(plain.data() + start, a.data() + start, n, c);
        ASSERT_EQ(fast, plain) << "round " << round;
    }
}

}  // namespace
}  // namespace tv::test::render
