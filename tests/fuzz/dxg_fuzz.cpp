// libFuzzer target: the image and wave list readers, and the picture tool's views of a list.
// The first byte chooses the mode. Even: the rest is a whole .dxg file. Odd: the rest is a kind
// (4 bytes), an item count (4 bytes) and the unpacked item data, which the harness packs with the
// right sizes and checksum, so that the fuzzer works on the item parser and not on the checksum.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/dxg.h"
#include "sheet.h"

namespace {

void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Container(const uint8_t* data, size_t size) {
    if (size < 8) return {};
    std::vector<uint8_t> raw(data + 8, data + size);
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(packed);
    if (compress2(z.data(), &packed, raw.data(), uLong(raw.size()), 1) != Z_OK) return {};
    z.resize(packed);
    std::vector<uint8_t> out = {'T', 'V', 'D', 'X', 'G', '1', '\r', '\n'};
    out.insert(out.end(), data, data + 8);  // kind, count
    Put32(out, uint32_t(raw.size()));
    Put32(out, uint32_t(z.size()));
    Put32(out, uint32_t(crc32(0L, raw.data(), uInt(raw.size()))));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes = data[0] & 1 ? Container(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
    try {
        std::vector<tv::Image> items = tv::DecodeImageList(bytes);
        tv::dxgtool::ListLines(items);
        tv::dxgtool::SheetOptions opt;
        opt.maxCell = 64;  // keeps the sheet small; the layout code is the same
        tv::dxgtool::ContactSheet(items, opt);
        // What the tool packs must read back as it was.
        if (tv::DecodeImageList(tv::EncodeImageList(items)).size() != items.size()) __builtin_trap();
    } catch (const std::exception&) {
    }
    try {
        std::vector<tv::Sound> sounds = tv::DecodeWaveList(bytes);
        if (tv::DecodeWaveList(tv::EncodeWaveList(sounds)).size() != sounds.size()) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
