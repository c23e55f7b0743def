// libFuzzer target: any bytes given to the saved game's reader, once as a file and once as the
// body of a file with a right header and checksum (which random bytes would never reach). Its
// mutator knows the file: it unpacks a save's body, changes the values of one of its sections and
// packs it again under a right checksum, so that whole saves with hostile values are read through
// to the last section; other inputs get libFuzzer's own mutations.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/saves.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t HeaderSize = 28;

void Put(std::vector<uint8_t>& o, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(i < 8 ? uint8_t(v >> (8 * i)) : 0);
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Set32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A file around `body` with `summary` (16 bytes and a map name) and a right checksum.
std::vector<uint8_t> Wrap(const uint8_t* summary, size_t summarySize, const uint8_t* body, size_t size) {
    uLongf packedSize = compressBound(uLong(size));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, body, uLong(size), 1) != Z_OK) return {};
    std::vector<uint8_t> f = {'T', 'A', 'R', 'V', 'S', 'A', 'V', 'E'};
    Put(f, tv::SaveFormatVersion, 4);
    Put(f, 0, 4);  // the checksum, below
    Put(f, summarySize, 4);
    Put(f, size, 4);
    Put(f, packedSize, 4);
    f.insert(f.end(), summary, summary + summarySize);
    f.insert(f.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
    Set32(f.data() + 12, uint32_t(crc32(0L, f.data() + 16, uInt(f.size() - 16))));
    return f;
}

std::vector<uint8_t> AroundBody(const uint8_t* data, size_t size) {
    const uint8_t summary[16] = {};  // no map name
    return Wrap(summary, sizeof summary, data, size);
}

void Check(const std::vector<uint8_t>& file) {
    tv::SaveSummary summary;
    std::string error;
    if (!tv::CheckSave(file, summary, error) && error.empty()) __builtin_trap();  // a refusal always says why
}

// The body of a save whose header holds together, or false.
bool Unpack(const uint8_t* f, size_t n, std::vector<uint8_t>& body, size_t& summarySize) {
    if (n < HeaderSize || std::memcmp(f, "TARVSAVE", 8) != 0) return false;
    summarySize = Get32(f + 16);
    const size_t bodySize = Get32(f + 20), packedSize = Get32(f + 24);
    if (HeaderSize + summarySize + packedSize != n || bodySize > (size_t(64) << 20)) return false;
    body.resize(bodySize);
    uLongf got = uLongf(bodySize);
    return uncompress(body.data(), &got, f + HeaderSize + summarySize, uLong(packedSize)) == Z_OK && got == bodySize;
}

// The sections of a body at `from` (a save's, or the start of the game it keeps, which is a body
// in its own right): where each one's bytes start and how many there are.
struct Section {
    size_t at, size;
};
std::vector<Section> Sections(const std::vector<uint8_t>& b, size_t from, size_t end) {
    std::vector<Section> out;
    size_t p = from;
    while (p < end) {
        const size_t name = b[p];
        if (end - p < 1 + name + 4) break;
        const size_t size = Get32(&b[p + 1 + name]);
        const size_t at = p + 1 + name + 4;
        if (end - at < size) break;
        out.push_back({at, size});
        p = at + size;
    }
    return out;
}

// A value of the kind that breaks arithmetic: the ends of each width, small numbers, a random one.
void Hostile(uint8_t* p, size_t width, std::mt19937& rng) {
    static const int64_t values[] = {0, 1, 2, -1, 255, 256, 7, 8, 59, 60, 500, 501, 65535, 0x7fffffff,
                                     INT32_MIN, INT64_MAX, INT64_MIN};
    int64_t v = rng() % 4 == 0 ? int64_t(rng()) : values[rng() % (sizeof values / sizeof values[0])];
    for (size_t i = 0; i < width; ++i) p[i] = uint8_t(uint64_t(v) >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::vector<uint8_t>(data, data + size));
    Check(AroundBody(data, size));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> body;
    size_t summarySize = 0;
    // One mutation in eight is libFuzzer's own, on the bytes as they are (the header, the checksum).
    if (rng() % 8 == 0 || !Unpack(data, size, body, summarySize)) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<Section> sections = Sections(body, 0, body.size());
    if (sections.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    // Half the time the start's sections instead, whose values a change of its blob as one
    // section of many would hardly ever reach. The start is the last section.
    if (rng() % 2 == 0) {
        const Section start = sections.back();
        std::vector<Section> inner = Sections(body, start.at, start.at + start.size);
        if (!inner.empty()) sections = std::move(inner);
    }
    // A few values of one section.
    const int changes = 1 + int(rng() % 4);
    for (int k = 0; k < changes; ++k) {
        const Section& s = sections[rng() % sections.size()];
        if (s.size == 0) continue;
        const size_t width = size_t(1) << (rng() % 4);  // 1, 2, 4 or 8 bytes
        if (s.size < width) continue;
        const size_t at = s.at + (rng() % (s.size - width + 1)) / width * width;
        if (rng() % 3 == 0) {
            const size_t window = std::min<size_t>(s.size - (at - s.at), 64);
            LLVMFuzzerMutate(&body[at], window, window);
        } else {
            Hostile(&body[at], width, rng);
        }
    }
    // Now and then the body's end moved, so that a right checksum covers bytes after the last
    // section, or a last section cut short.
    if (rng() % 16 == 0) {
        if (rng() % 2 == 0) body.insert(body.end(), 1 + rng() % 8, uint8_t(rng()));
        else body.resize(body.size() - std::min<size_t>(body.size(), 1 + rng() % 8));
    }
    const std::vector<uint8_t> file = Wrap(data + HeaderSize, summarySize, body.data(), body.size());
    if (file.empty() || file.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, file.data(), file.size());
    return file.size();
}
