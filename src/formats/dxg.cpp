/*
 * Turns lists of pictures or sounds into compressed byte blocks and back, and indexes the rows of
 * keyed pictures. An encoder checks its items and writes them one after another into a raw buffer,
 * which Pack compresses behind a 28-byte header. A decoder first has Unpack check the header and
 * inflate the whole block, then takes the items out through a Reader that throws rather than pass
 * the end. The row index is not part of the stored data, so MakeImage and DecodeImageList both
 * build it through IndexRows. The functions share no mutable state and each unpack allocates its
 * own decompressor, so separate lists can be decoded on separate threads.
 */
#include "formats/dxg.h"

#include <libdeflate.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace tv {

namespace {

constexpr char Magic[8] = {'T', 'V', 'D', 'X', 'G', '1', '\r', '\n'};
constexpr size_t HeaderBytes = 8 + 4 * 5;
constexpr uint32_t MaxRaw = DxgMaxRaw;
constexpr int MaxSide = DxgMaxSide;
// Used by Unpack as a ceiling on the claimed raw size: 10 packed bytes may claim at most 10 * 1032
// + 64 = 10384.
constexpr uint64_t MaxDeflateRatio = 1032;
constexpr uint64_t MinImageBytes = 2 + 8 * 2;     // name length and eight 16-bit fields
constexpr uint64_t MinSoundBytes = 2 + 4 + 2 + 4;  // name length, rate, channels, sample count

// Low byte first. Bits above the sixteenth are dropped silently, so callers check ranges
// beforehand.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}
void PutName(std::vector<uint8_t>& o, const std::string& s) {
    // The length field has 16 bits: 65536 would be written as 0 and the reader would take the
    // name's bytes for the next fields.
    if (s.size() > DxgMaxName) throw GameError("a name is longer than 65535 bytes: " + s.substr(0, 40) + "...");
    Put16(o, uint32_t(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}

struct Reader {
    const uint8_t* b;
    size_t size;
    size_t pos = 0;
    void Need(size_t n) {
        // Subtracting is sound because pos never passes size: it moves only after a Need for the
        // same number of bytes. Writing pos + n instead could wrap for a huge n.
        if (size - pos < n) throw GameError("damaged image list: item data ends early");
    }
    uint32_t U16() {
        Need(2);
        uint32_t v = uint32_t(b[pos]) | uint32_t(b[pos + 1]) << 8;
        pos += 2;
        return v;
    }
    uint32_t U32() {
        // The low half is read in a statement of its own, because the operands of | have no fixed
        // order and both reads move pos.
        uint32_t lo = U16();
        return lo | U16() << 16;
    }
    std::string Name() {
        uint32_t n = U16();
        Need(n);
        std::string s(reinterpret_cast<const char*>(b + pos), n);
        pos += n;
        return s;
    }
    // n little-endian 16-bit values in one checked step: the pictures and sounds are most of a list.
    template <typename T>
    void Values16(T* out, size_t n) {
        Need(n * 2);
        const uint8_t* p = b + pos;
        // The bytes 34 12 (hex) give 0x1234. The cast through uint16_t lets the same line serve
        // signed samples, where FF FF becomes -1.
        for (size_t k = 0; k < n; ++k) out[k] = static_cast<T>(uint16_t(p[2 * k] | p[2 * k + 1] << 8));
        pos += n * 2;
    }
};

// The unpacked bytes of a list; left uninitialised before the unpack fills them.
struct RawList {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

std::vector<uint8_t> Pack(uint32_t kind, size_t count, const std::vector<uint8_t>& raw) {
    if (count > DxgMaxItems) throw GameError("more than 1000000 items in one list");
    if (raw.size() > MaxRaw) throw GameError("a list holds more than 512 MB");
    // compressBound is the worst case, so the buffer cannot be too small. compress2 then
    // overwrites packedSize with the length really used, and the resize below cuts the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw GameError("cannot compress image list");
    packed.resize(packedSize);
    std::vector<uint8_t> out(Magic, Magic + 8);
    Put32(out, kind);
    Put32(out, static_cast<uint32_t>(count));
    Put32(out, static_cast<uint32_t>(raw.size()));
    Put32(out, static_cast<uint32_t>(packed.size()));
    // The checksum covers the raw bytes, not the packed ones, so Unpack can compare it only after
    // inflating.
    Put32(out, static_cast<uint32_t>(crc32(0L, raw.data(), static_cast<uInt>(raw.size()))));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

RawList Unpack(const std::vector<uint8_t>& bytes, uint32_t wantKind, uint32_t& count) {
    // The length is tested first: it keeps memcmp within the buffer, guarantees the five header
    // fields below, and keeps the subtraction of HeaderBytes further down from wrapping.
    if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), Magic, 8) != 0)
        throw GameError("not an image list (.dxg) file");
    // Starts just past the magic; the five 32-bit fields then end at byte 28, where the packed
    // data begins.
    Reader r{bytes.data(), bytes.size(), 8};
    uint32_t kind = r.U32();
    count = r.U32();
    uint32_t rawSize = r.U32();
    uint32_t packedSize = r.U32();
    uint32_t crc = r.U32();
    if (kind != wantKind)
        throw GameError(wantKind == DxgImages ? "the file holds sounds, not pictures" : "the file holds pictures, not sounds");
    if (rawSize > MaxRaw || count > DxgMaxItems) throw GameError("damaged image list: sizes out of range");
    if (bytes.size() - HeaderBytes != packedSize) throw GameError("damaged image list: wrong length");
    // Checked before anything is allocated: deflate packs at most about 1032 to 1, and every item
    // takes at least its fixed fields.
    if (uint64_t{rawSize} > uint64_t{packedSize} * MaxDeflateRatio + 64 ||
        uint64_t{count} * (wantKind == DxgImages ? MinImageBytes : MinSoundBytes) > rawSize)
        throw GameError("damaged image list: sizes out of range");
    // An empty list has rawSize 0 and still gets one byte of storage, while size stays 0.
    RawList raw{std::unique_ptr<uint8_t[]>(new uint8_t[std::max<size_t>(rawSize, 1)]), rawSize};
    // libdeflate reads the zlib stream (its header and adler check included) two to three times
    // as fast as zlib; without an output count it wants exactly rawSize bytes, and it stops at
    // the stream's end as zlib does.
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater) throw std::bad_alloc();
    if (libdeflate_zlib_decompress(inflater.get(), bytes.data() + HeaderBytes, packedSize, raw.data.get(), rawSize,
                                   nullptr) != LIBDEFLATE_SUCCESS)
        throw GameError("damaged image list: data does not unpack");
    if (libdeflate_crc32(0, raw.data.get(), raw.size) != crc)
        throw GameError("damaged image list: checksum mismatch");
    return raw;
}

}  // namespace

Image MakeImage(std::string name, int width, int height, const std::vector<uint16_t>& full, uint16_t key,
                bool transparent) {
    Image img;
    img.name = std::move(name);
    img.width = width;
    img.height = height;
    img.key = key;
    img.transparent = transparent;
    // The box starts inside out, so the first kept pixel sets all four edges. For a picture that
    // is not transparent each pixel counts, and the box becomes the full picture.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!transparent || full[size_t(y) * width + x] != key) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    // A width or height of 0 also ends here, with crop fields of 0 and no pixels or rows.
    if (x1 < 0) return img;  // fully transparent: empty box
    img.cropX = x0;
    img.cropY = y0;
    img.cropW = x1 - x0 + 1;
    img.cropH = y1 - y0 + 1;
    img.pixels.resize(size_t(img.cropW) * img.cropH);
    for (int y = 0; y < img.cropH; ++y)
        for (int x = 0; x < img.cropW; ++x)
            img.pixels[size_t(y) * img.cropW + x] = full[size_t(y + y0) * width + x + x0];
    IndexRows(img);
    return img;
}

namespace {

// The width limit comes from the row entry, whose end field has only 15 bits. The pixel count must
// match the box, or the row pointers taken by the callers would run outside the vector.
bool RowsIndexable(const Image& img) {
    return img.transparent && img.cropW > 0 && img.cropW <= 0x7FFF && img.cropH > 0 &&
           img.pixels.size() == size_t(img.cropW) * size_t(img.cropH);
}

// First 3, end 10 and solid give 0x800A0003. A row of nothing but key is stored as 0.
uint32_t RowEntry(int first, int end, bool solid) {
    return uint32_t(first) | uint32_t(end) << 16 | (solid ? 1u << 31 : 0u);
}

#if defined(__SSE2__)
// Bit k set where pixel k of the eight at p is the key.
inline unsigned KeyLanes(const uint16_t* p, __m128i key) {
    const __m128i eq = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), key);
    // A matching lane is 0xFFFF, which packs to the byte 0xFF. The zero vector fills the upper
    // eight bytes, so the mask stays within 0 to 0xFF and 0xFF means eight key pixels.
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(eq, _mm_setzero_si128())));
}
#endif

// One row's entry, eight pixels a step: the lists' rows are mostly key at both ends.
uint32_t IndexRow(const uint16_t* row, int width, uint16_t keyValue) {
    int first = 0, end = width;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(keyValue));
    // Steps of eight run only while eight pixels remain, so no load reaches past the row; the
    // plain loop after it handles the remainder.
    while (end - first >= 8) {
        const unsigned k = KeyLanes(row + first, key);
        if (k != 0xFF) {
            // Lane 0 is the leftmost pixel, so the low one bits are leading keys: mask 00000111
            // moves first by 3.
            first += std::countr_one(k);
            break;
        }
        first += 8;
    }
#endif
    while (first < end && row[first] == keyValue) ++first;
    // Must come before the scan from the right, whose last loop has no lower bound and relies on
    // row[first] not being the key to stop it.
    if (first == end) return RowEntry(0, 0, false);
#if defined(__SSE2__)
    while (end - first >= 8) {
        const unsigned k = KeyLanes(row + end - 8, key);
        if (k != 0xFF) {
            // The shift brings lane 7, the rightmost pixel, to bit 31, so the leading ones count
            // trailing keys: mask 11000000 lowers end by 2.
            end -= std::countl_one(k << 24);
            break;
        }
        end -= 8;
    }
#endif
    while (row[end - 1] == keyValue) --end;
    // row[first] and row[end - 1] are not the key: a key between them makes the row keyed.
    int x = first + 1;
#if defined(__SSE2__)
    for (; end - 1 - x >= 8; x += 8)
        if (KeyLanes(row + x, key) != 0) return RowEntry(first, end, false);
#endif
    // Checks the last few pixels, or the whole inside where SSE2 is absent. With a single pixel, x
    // already equals end and the row counts as solid.
    for (; x < end - 1; ++x)
        if (row[x] == keyValue) return RowEntry(first, end, false);
    return RowEntry(first, end, true);
}

}  // namespace

void IndexRows(Image& img) {
    // Cleared before the test, so a picture that cannot be indexed does not keep rows from earlier
    // pixels.
    img.rows.clear();
    if (!RowsIndexable(img)) return;
    img.rows.resize(size_t(img.cropH));
    for (int y = 0; y < img.cropH; ++y)
        img.rows[size_t(y)] = IndexRow(&img.pixels[size_t(y) * size_t(img.cropW)], img.cropW, img.key);
}

void IndexRowsPlain(Image& img) {
    img.rows.clear();
    if (!RowsIndexable(img)) return;
    img.rows.resize(size_t(img.cropH));
    for (int y = 0; y < img.cropH; ++y) {
        const uint16_t* row = &img.pixels[size_t(y) * size_t(img.cropW)];
        int first = 0, end = img.cropW;
        while (first < end && row[first] == img.key) ++first;
        while (end > first && row[end - 1] == img.key) --end;
        // Without this an all-key row would hold the width in both fields and differ from the 0
        // that IndexRow gives.
        if (first == end) first = end = 0;
        const bool solid = first < end && std::find(row + first, row + end, img.key) == row + end;
        img.rows[size_t(y)] = RowEntry(first, end, solid);
    }
}

std::vector<uint16_t> FullPixels(const Image& img) {
    std::vector<uint16_t> full(size_t(img.width) * img.height, img.key);
    for (int y = 0; y < img.cropH; ++y)
        for (int x = 0; x < img.cropW; ++x)
            full[size_t(y + img.cropY) * img.width + x + img.cropX] = img.pixels[size_t(y) * img.cropW + x];
    return full;
}

std::vector<uint8_t> EncodeImageList(const std::vector<Image>& items) {
    std::vector<uint8_t> raw;
    for (const Image& img : items) {
        if (img.width < 0 || img.height < 0 || img.width > MaxSide || img.height > MaxSide || img.cropX < 0 ||
            img.cropY < 0 || img.cropW < 0 || img.cropH < 0 || img.cropX + img.cropW > img.width ||
            img.cropY + img.cropH > img.height || img.pixels.size() != size_t(img.cropW) * size_t(img.cropH))
            throw GameError("picture " + img.name + ": a size above 4096 or a crop box outside the picture");
        PutName(raw, img.name);
        Put16(raw, uint32_t(img.width));
        Put16(raw, uint32_t(img.height));
        Put16(raw, img.key);
        Put16(raw, img.transparent ? 1 : 0);
        Put16(raw, uint32_t(img.cropX));
        Put16(raw, uint32_t(img.cropY));
        Put16(raw, uint32_t(img.cropW));
        Put16(raw, uint32_t(img.cropH));
        for (uint16_t p : img.pixels) Put16(raw, p);
    }
    return Pack(DxgImages, items.size(), raw);
}

std::vector<Image> DecodeImageList(const std::vector<uint8_t>& bytes) {
    uint32_t count = 0;
    const RawList raw = Unpack(bytes, DxgImages, count);
    Reader r{raw.data.get(), raw.size};
    std::vector<Image> items;
    // Unpack has already held count to at most one item per 18 raw bytes, so a false count cannot
    // force a huge reservation.
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Image img;
        img.name = r.Name();
        img.width = int(r.U16());
        img.height = int(r.U16());
        img.key = uint16_t(r.U16());
        img.transparent = r.U16() != 0;
        img.cropX = int(r.U16());
        img.cropY = int(r.U16());
        img.cropW = int(r.U16());
        img.cropH = int(r.U16());
        // The fields come from 16 bits, so they are not negative and their sums cannot overflow an
        // int.
        if (img.width > MaxSide || img.height > MaxSide || img.cropX + img.cropW > img.width ||
            img.cropY + img.cropH > img.height)
            throw GameError("damaged image list: item " + std::to_string(i) + " has a bad size");
        size_t n = size_t(img.cropW) * img.cropH;
        // Asked before the resize, so a box larger than the remaining data throws before its
        // pixels are allocated.
        r.Need(n * 2);
        img.pixels.resize(n);
        r.Values16(img.pixels.data(), n);
        IndexRows(img);
        items.push_back(std::move(img));
    }
    // Bytes left over mean that the count and the data disagree, and the whole list is refused.
    if (r.pos != raw.size) throw GameError("damaged image list: data after the last item");
    return items;
}

std::vector<uint8_t> EncodeWaveList(const std::vector<Sound>& items) {
    std::vector<uint8_t> raw;
    for (const Sound& s : items) {
        if (s.rate < 1000 || s.rate > 192000 || s.channels < 1 || s.channels > 2 || s.samples.size() > MaxRaw / 2)
            throw GameError("sound " + s.name + ": rate, channels or length out of range");
        PutName(raw, s.name);
        Put32(raw, uint32_t(s.rate));
        Put16(raw, uint32_t(s.channels));
        // Counts 16-bit values, whatever the number of channels.
        Put32(raw, static_cast<uint32_t>(s.samples.size()));
        for (int16_t v : s.samples) Put16(raw, static_cast<uint16_t>(v));
    }
    return Pack(DxgSounds, items.size(), raw);
}

std::vector<Sound> DecodeWaveList(const std::vector<uint8_t>& bytes) {
    uint32_t count = 0;
    const RawList raw = Unpack(bytes, DxgSounds, count);
    Reader r{raw.data.get(), raw.size};
    std::vector<Sound> items;
    for (uint32_t i = 0; i < count; ++i) {
        Sound s;
        s.name = r.Name();
        // A rate above 0x7FFFFFFF turns negative here and fails the lower limit below.
        s.rate = int(r.U32());
        s.channels = int(r.U16());
        uint32_t n = r.U32();
        if (s.rate < 1000 || s.rate > 192000 || s.channels < 1 || s.channels > 2)
            throw GameError("damaged wave list: sound " + std::to_string(i) + " has a bad format");
        // Widened before doubling: in 32 bits a count of 0x80000000 would double to 0 and pass.
        r.Need(size_t(n) * 2);
        s.samples.resize(n);
        r.Values16(s.samples.data(), n);
        items.push_back(std::move(s));
    }
    if (r.pos != raw.size) throw GameError("damaged wave list: data after the last item");
    return items;
}

}  // namespace tv
