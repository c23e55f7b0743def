// What the fuzz harnesses share: the data folder, files held in memory over it, and the edit
// script that turns a short input into a damaged map set.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/disk_files.h"
#include "world/mapfiles.h"

namespace tv::fuzz {

// The normal build's data folder (TV_DATA_DIR), or $TV_FUZZ_DATA.
inline std::string DataFolder() {
    const char* env = std::getenv("TV_FUZZ_DATA");
    return env && *env ? env : TV_DATA_DIR;
}

// Named files in memory; every other name is read from the folder below.
class MemoryFiles : public Files {
public:
    explicit MemoryFiles(Files& below) : below_(below) {}
    std::vector<uint8_t> ReadAll(const std::string& name, size_t limit) override {
        auto it = files.find(name);
        if (it == files.end()) return below_.ReadAll(name, limit);
        if (it->second.size() > limit) throw GameError(name + ": too large");
        return it->second;
    }
    std::vector<uint8_t> ReadBlock(const std::string& name, size_t size) override {
        auto it = files.find(name);
        if (it == files.end()) return below_.ReadBlock(name, size);
        if (it->second.size() < size) throw GameError("Read beyond end of file");
        return {it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(size)};
    }
    bool Exists(const std::string& name) override { return files.count(name) || below_.Exists(name); }
    std::vector<std::string> List(const std::string& mask) override { return below_.List(mask); }

    std::map<std::string, std::vector<uint8_t>> files;

private:
    Files& below_;
};

// The map sets of the data folder, read once.
struct MapSetFiles {
    std::vector<uint8_t> part[4];  // terrain, units, bases, factories
    std::string info;
};

inline const std::vector<MapSetFiles>& RealMapSets() {
    static const std::vector<MapSetFiles> sets = [] {
        std::vector<MapSetFiles> out;
        DiskFiles disk(DataFolder());
        constexpr size_t Limit = size_t{64} << 20;  // far above any map table
        std::vector<std::string> names = disk.List("*.map");
        names.insert(names.begin(), "demo_map");
        for (const std::string& n : names) {
            MapSetFiles m;
            m.part[0] = disk.ReadAll(n, Limit);
            m.part[1] = disk.ReadAll(n + ".rob", Limit);
            m.part[2] = disk.ReadAll(n + ".baz", Limit);
            m.part[3] = disk.ReadAll(n + ".zaw", Limit);
            if (disk.Exists(n + ".inf")) {
                std::vector<uint8_t> b = disk.ReadAll(n + ".inf", MaxInfoBytes);
                m.info.assign(b.begin(), b.end());
            }
            out.push_back(std::move(m));
        }
        if (out.empty()) throw GameError("no map sets in " + DataFolder());
        return out;
    }();
    return sets;
}

// Input: one byte choosing a real map set, the .inf text up to a zero byte (none at all when the
// input has no zero byte: the set's own .inf is kept), then edits of 8 bytes each:
//   file (1 byte: 0 terrain, 1 units, 2 bases, 3 factories, 4 .. 7 cut that file short),
//   place (3 bytes, little-endian, taken modulo the file's values), value (4 bytes).
// Real files with a few values changed reach much further than random files of the same size.
inline MapSetFiles EditedMapSet(const uint8_t* data, size_t size) {
    const auto& sets = RealMapSets();
    MapSetFiles m = sets[size ? data[0] % sets.size() : 0];
    size_t pos = 1;
    const uint8_t* zero = size > 1 ? static_cast<const uint8_t*>(std::memchr(data + 1, 0, size - 1)) : nullptr;
    if (zero) {
        m.info.assign(reinterpret_cast<const char*>(data + 1), size_t(zero - (data + 1)));
        pos = size_t(zero - data) + 1;
    }
    for (; pos + 8 <= size; pos += 8) {
        const uint8_t* e = data + pos;
        std::vector<uint8_t>& file = m.part[e[0] % 4];
        uint32_t place = uint32_t(e[1]) | uint32_t(e[2]) << 8 | uint32_t(e[3]) << 16;
        if (file.size() < 4) continue;
        size_t at = size_t(place % (file.size() / 4)) * 4;
        if (e[0] & 4) file.resize(at);
        else std::memcpy(&file[at], e + 4, 4);
    }
    return m;
}

inline void PutMapSet(MemoryFiles& files, const std::string& name, const MapSetFiles& m) {
    files.files[name] = m.part[0];
    files.files[name + ".rob"] = m.part[1];
    files.files[name + ".baz"] = m.part[2];
    files.files[name + ".zaw"] = m.part[3];
    files.files[name + ".inf"] = std::vector<uint8_t>(m.info.begin(), m.info.end());
}

}  // namespace tv::fuzz
