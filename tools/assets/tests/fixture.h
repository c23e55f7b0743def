// What the picture tests share: the lists the build wrote into the data folder, read once, and
// pixel access at full-picture coordinates.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formats/dxg.h"

namespace art::test {

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One list of the data folder; empty when the file is missing.
inline const std::vector<tv::Image>& List(const std::string& name) {
    static std::map<std::string, std::vector<tv::Image>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::vector<uint8_t> bytes = ReadFile(std::string(TV_DATA_DIR) + "/" + name);
        std::vector<tv::Image> items;
        if (!bytes.empty()) items = tv::DecodeImageList(bytes);
        it = cache.emplace(name, std::move(items)).first;
    }
    return it->second;
}

inline bool Opaque(const tv::Image& m, int x, int y) {
    int cx = x - m.cropX, cy = y - m.cropY;
    if (cx < 0 || cy < 0 || cx >= m.cropW || cy >= m.cropH) return false;
    uint16_t p = m.pixels[size_t(cy) * m.cropW + cx];
    return !m.transparent || p != m.key;
}
// The key outside the crop box.
inline uint16_t At(const tv::Image& m, int x, int y) {
    int cx = x - m.cropX, cy = y - m.cropY;
    if (cx < 0 || cy < 0 || cx >= m.cropW || cy >= m.cropH) return m.key;
    return m.pixels[size_t(cy) * m.cropW + cx];
}

}  // namespace art::test
