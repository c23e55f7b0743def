// libFuzzer target: any bytes given to the saved game's reader, once as a file and once as the
// body of a file with a right header and checksum (which random bytes would never reach).
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/saves.h"

namespace {

void Put(std::vector<uint8_t>& o, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(i < 8 ? uint8_t(v >> (8 * i)) : 0);
}

std::vector<uint8_t> AroundBody(const uint8_t* data, size_t size) {
    uLongf packedSize = compressBound(uLong(size));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, data, uLong(size), 1) != Z_OK) return {};
    std::vector<uint8_t> f = {'T', 'A', 'R', 'V', 'S', 'A', 'V', 'E'};
    Put(f, tv::SaveFormatVersion, 4);
    Put(f, 0, 4);  // the checksum, below
    Put(f, 16, 4);
    Put(f, size, 4);
    Put(f, packedSize, 4);
    Put(f, 0, 16);  // a summary without a map name
    f.insert(f.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
    const uint32_t crc = uint32_t(crc32(0L, f.data() + 16, uInt(f.size() - 16)));
    for (int i = 0; i < 4; ++i) f[12 + size_t(i)] = uint8_t(crc >> (8 * i));
    return f;
}

void Check(const std::vector<uint8_t>& file) {
    tv::SaveSummary summary;
    std::string error;
    if (!tv::CheckSave(file, summary, error) && error.empty()) __builtin_trap();  // a refusal always says why
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::vector<uint8_t>(data, data + size));
    Check(AroundBody(data, size));
    return 0;
}
