#include "platform/picture_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {

namespace {

int NearestSource(int x, int sw, int w) {
    return std::min(int((int64_t(2 * x + 1) * sw) / (int64_t(2) * w)), sw - 1);
}

// The smoothed source position of destination pixel x, in 1/256 of a source pixel.
int SmoothSource(int x, int sw, int w) {
    const int64_t u = (int64_t(2 * x + 1) * sw * 256) / (int64_t(2) * w) - 128;
    return int(std::clamp<int64_t>(u, 0, int64_t(sw - 1) * 256));
}

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

uint32_t Blend(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((Channel(a, shift) * (256 - f) + Channel(b, shift) * f) >> 8) << shift;
    return out;
}

// Blend with two channels a multiply: no channel's sum reaches its neighbour's bits.
inline uint32_t BlendPairs(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

uint32_t Rgb565ToXrgb(uint16_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

namespace {

// stream: the row is not read again soon (the window's pixels, which the display server reads
// next): written past the caches, so that no store first fetches the line it writes.
template <bool stream>
void ConvertRow(const uint16_t* src, uint32_t* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (stream)
        for (; i < n && (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = Rgb565ToXrgb(src[i]);
    // Eight pixels a step, the channels widened in 16-bit lanes, then blue-green and red-alpha
    // interleaved into whole pixels.
    const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63), alpha = _mm_set1_epi16(short(0xFF00));
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i r = _mm_srli_epi16(p, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
        const __m128i b = _mm_and_si128(p, low5);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i bg = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
        const __m128i ra = _mm_or_si128(r8, alpha);
        if (stream) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(bg, ra));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(bg, ra));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(bg, ra));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(bg, ra));
        }
    }
#endif
    for (; i < n; ++i) dst[i] = Rgb565ToXrgb(src[i]);
}

}  // namespace

void Rgb565ToXrgbRow(const uint16_t* src, uint32_t* dst, int n) { ConvertRow<false>(src, dst, n); }

void ScalePicturePlain(const uint16_t* src, int sw, int sh, uint32_t* dst, int pitch, int w, int h, bool smooth) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& out = dst[size_t(y) * size_t(pitch) + size_t(x)];
            if (!smooth) {
                out = Rgb565ToXrgb(src[size_t(NearestSource(y, sh, h)) * size_t(sw) + size_t(NearestSource(x, sw, w))]);
                continue;
            }
            const int u = SmoothSource(x, sw, w), v = SmoothSource(y, sh, h);
            const int x0 = u >> 8, y0 = v >> 8;
            const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
            auto at = [&](int sx, int sy) { return Rgb565ToXrgb(src[size_t(sy) * size_t(sw) + size_t(sx)]); };
            const uint32_t top = Blend(at(x0, y0), at(x1, y0), uint32_t(u & 255));
            const uint32_t bottom = Blend(at(x0, y1), at(x1, y1), uint32_t(u & 255));
            out = Blend(top, bottom, uint32_t(v & 255));
        }
    }
}

void PictureScaler::Prepare(int sw, int sh, int w, int h) {
    if (sw == sw_ && sh == sh_ && w == w_ && h == h_) return;
    sw_ = sw, sh_ = sh, w_ = w, h_ = h;
    // One axis: n destination pixels from s source pixels.
    auto axis = [](int s, int n, std::vector<int>& nearest, std::vector<int>& first, std::vector<uint16_t>& weight) {
        nearest.resize(size_t(n));
        first.resize(size_t(n));
        weight.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            nearest[size_t(i)] = NearestSource(i, s, n);
            const int u = SmoothSource(i, s, n);
            first[size_t(i)] = u >> 8;
            weight[size_t(i)] = uint16_t(u & 255);
        }
    };
    axis(sw, w, nearX_, x0_, fx_);
    axis(sh, h, nearY_, y0_, fy_);
    // One pixel more, the last repeated: the right edge needs no test.
    line_.assign(size_t(sw) + 1, 0);
    weights_.resize(size_t(w) * 8);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 8; ++c) weights_[size_t(x) * 8 + size_t(c)] = uint16_t(c < 4 ? 256 - fx_[size_t(x)] : fx_[size_t(x)]);
    for (auto& a : across_) a.assign(size_t(w), 0);
    acrossRow_[0] = acrossRow_[1] = -1;
}

void PictureScaler::Across(const uint16_t* row, uint32_t* out) {
    // Across a picture's own width every weight is 0.
    if (w_ == sw_) {
        Rgb565ToXrgbRow(row, out, sw_);
        return;
    }
    uint32_t* line = line_.data();
    Rgb565ToXrgbRow(row, line, sw_);
    line[sw_] = line[sw_ - 1];
    const int* x0 = x0_.data();
    int x = 0;
#if defined(__SSE2__)
    // Two destination pixels a step: each one's two source pixels are neighbours, one 8-byte load
    // widened to 16-bit lanes and multiplied by their weights (which sum to 256), the halves added.
    const __m128i zero = _mm_setzero_si128();
    const __m128i* weights = reinterpret_cast<const __m128i*>(weights_.data());
    auto one = [&](int at) {
        const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + x0[at])), zero);
        const __m128i m = _mm_mullo_epi16(pair, _mm_loadu_si128(weights + at));
        return _mm_srli_epi16(_mm_add_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2))), 8);
    };
    for (; x + 2 <= w_; x += 2) {
        const __m128i both = _mm_unpacklo_epi64(one(x), one(x + 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(both, both));
    }
#endif
    const uint16_t* fx = fx_.data();
    for (; x < w_; ++x) out[x] = BlendPairs(line[x0[x]], line[x0[x] + 1], fx[x]);
}

namespace {

// Each byte (a * (256 - f) + b * f) >> 8, f in 1..255; written past the caches as the rows
// converted at the picture's own size.
void BlendDown(const uint8_t* a, const uint8_t* b, uint8_t* o, size_t n, uint32_t f) {
    const uint16_t g = uint16_t(256 - f), fb = uint16_t(f);
    size_t i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(o + i) & 15) != 0; ++i)
        o[i] = uint8_t((uint16_t(a[i] * g) + uint16_t(b[i] * fb)) >> 8);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), wa = _mm_set1_epi16(short(g)), wb = _mm_set1_epi16(short(fb));
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)), 8);
        _mm_stream_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) o[i] = uint8_t((uint16_t(a[i] * g) + uint16_t(b[i] * fb)) >> 8);
}

}  // namespace

void PictureScaler::Scale(const uint16_t* src, int sw, int sh, uint32_t* dst, int pitch, int w, int h, bool smooth) {
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    Prepare(sw, sh, w, h);
    const size_t rowBytes = size_t(w) * 4;
    // At the picture's own size smoothing changes nothing.
    if (!smooth || (w == sw && h == sh)) {
        const bool same = w == sw;
        for (int y = 0; y < h; ++y) {
            uint32_t* out = dst + size_t(y) * size_t(pitch);
            const int sy = nearY_[size_t(y)];
            if (y > 0 && sy == nearY_[size_t(y) - 1]) {
                std::memcpy(out, out - pitch, rowBytes);
                continue;
            }
            const uint16_t* row = src + size_t(sy) * size_t(sw);
            if (same) {
                ConvertRow<true>(row, out, w);
                continue;
            }
            Rgb565ToXrgbRow(row, line_.data(), sw);
            const uint32_t* line = line_.data();
            const int* nx = nearX_.data();
            for (int x = 0; x < w; ++x) out[x] = line[nx[x]];
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* out = dst + size_t(y) * size_t(pitch);
        const int y0 = y0_[size_t(y)], y1 = std::min(y0 + 1, sh - 1);
        // The two source rows scaled across, each worked once while the rows below use it.
        const uint32_t* rows[2];
        for (int k = 0; k < 2; ++k) {
            const int want = k == 0 ? y0 : y1;
            int slot = acrossRow_[0] == want ? 0 : acrossRow_[1] == want ? 1 : -1;
            if (slot < 0) {
                // Not the slot the other row of this pair sits in.
                slot = k == 1 ? (acrossRow_[0] == y0 ? 1 : 0) : (acrossRow_[0] == y1 ? 1 : 0);
                Across(src + size_t(want) * size_t(sw), across_[slot].data());
                acrossRow_[slot] = want;
            }
            rows[k] = across_[slot].data();
        }
        const uint32_t f = fy_[size_t(y)];
        if (f == 0) {
            std::memcpy(out, rows[0], rowBytes);
            continue;
        }
        BlendDown(reinterpret_cast<const uint8_t*>(rows[0]), reinterpret_cast<const uint8_t*>(rows[1]),
                  reinterpret_cast<uint8_t*>(out), rowBytes, f);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
    // The rows scaled across belong to this picture only.
    acrossRow_[0] = acrossRow_[1] = -1;
}

}  // namespace tv
