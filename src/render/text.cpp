#include "render/text.h"

namespace tv {

void BlendCoverageRowPlain(uint16_t* dst, const uint8_t* alpha, int n, TextColour col) {
    for (int i = 0; i < n; ++i) {
        const int a = alpha[i];
        if (a == 0) continue;
        uint16_t& d = dst[i];
        int dr = (d >> 11) << 3, dg = ((d >> 5) & 63) << 2, db = (d & 31) << 3;
        int r = (col.r * a + dr * (255 - a)) / 255;
        int gg = (col.g * a + dg * (255 - a)) / 255;
        int b = (col.b * a + db * (255 - a)) / 255;
        d = Rgb565(r, gg, b);
    }
}

// Every sum is at most 255 * 255, where (x + 1 + (x >> 8)) >> 8 is x / 255 and nothing leaves
// 16 bits, so the compiler runs the row many pixels at once. Coverage 0 gives back the pixel
// itself, so no pixel needs a branch. AVX2 doubles the lanes where the processor has it.
__attribute__((target_clones("avx2", "default")))
void BlendCoverageRow(uint16_t* dst, const uint8_t* alpha, int n, TextColour col) {
    const uint16_t cr = col.r, cg = col.g, cb = col.b;
    for (int i = 0; i < n; ++i) {
        const uint16_t a = alpha[i], ia = uint16_t(255 - a), d = dst[i];
        const uint16_t dr = uint16_t((d >> 11) << 3), dg = uint16_t(((d >> 5) & 63) << 2),
                       db = uint16_t((d & 31) << 3);
        uint16_t r = uint16_t(cr * a + dr * ia), g = uint16_t(cg * a + dg * ia), b = uint16_t(cb * a + db * ia);
        r = uint16_t(uint16_t(r + 1 + (r >> 8)) >> 8);
        g = uint16_t(uint16_t(g + 1 + (g >> 8)) >> 8);
        b = uint16_t(uint16_t(b + 1 + (b >> 8)) >> 8);
        dst[i] = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace tv
