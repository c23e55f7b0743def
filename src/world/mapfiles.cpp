/*
 * Converts the game's map tables to and from their file images, and the playable size to and from
 * the [map] section of the .inf. LoadMapSet reads a block of a fixed size for each table and hands
 * it to the matching decoder; WriteMapSet runs the encoders and writes the results under the same
 * names. Decoder and encoder of a table must walk it in the same order, because the files hold
 * bare numbers with no header or index. The playable size is loaded apart from the tables, by
 * LoadMapInfo.
 */
#include "world/mapfiles.h"

#include <ini.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"

namespace tv {

namespace {

// The bytes are widened to unsigned before the shifts, so a top byte of 128 or more does not shift
// into the sign of an int. Bytes 244, 1, 0, 0 give 244 + 256 = 500.
int32_t ReadLE(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void WriteLE(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
    out.push_back(uint8_t(u >> 16));
    out.push_back(uint8_t(u >> 24));
}

}  // namespace

// The buffer must hold TerrainFileBytes, as its length is not looked at here. The y index runs
// fastest and the tables start at 1, so layer 1, x 2, y 3 lies at byte 4 * ((500 + 1) * 500 + 2) =
// 1,002,008.
void DecodeLayers(Game& w, const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    for (int l = 0; l < LayerCount; ++l)
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y, p += 4) w.MapLayers[l][x][y] = ReadLE(p);
    // The loop wrote the layers directly, so visibility worked out from the old ones no longer
    // holds.
    InvalidateVisibility(w);
}

// Side, then slot, then field, from 1 in each; index 0 of the table has no place in the file and
// keeps its value.
void DecodeRobots(Game& w, const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    for (int s = 1; s <= SideCount; ++s)
        for (int k = 1; k <= SlotCount; ++k)
            for (int n = 1; n <= UnitFields; ++n, p += 4) w.ROBOTS[s][k][n] = ReadLE(p);
}

void DecodeBases(Game& w, const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    for (int k = 1; k <= BaseCount; ++k)
        for (int n = 1; n <= BuildingFields; ++n, p += 4) w.BaseTable[k][n] = ReadLE(p);
}

void DecodeFactories(Game& w, const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    for (int k = 1; k <= FactoryCount; ++k)
        for (int n = 1; n <= BuildingFields; ++n, p += 4) w.FactoryTable[k][n] = ReadLE(p);
}

// The loops mirror DecodeLayers; a change of order in one must be made in the other, or old map
// files read scrambled.
std::vector<uint8_t> EncodeLayers(const Game& w) {
    std::vector<uint8_t> out;
    out.reserve(TerrainFileBytes);
    for (int l = 0; l < LayerCount; ++l)
        for (int x = 1; x <= MapSize; ++x)
            for (int y = 1; y <= MapSize; ++y) WriteLE(out, w.MapLayers[l][x][y]);
    return out;
}

std::vector<uint8_t> EncodeRobots(const Game& w) {
    std::vector<uint8_t> out;
    for (int s = 1; s <= SideCount; ++s)
        for (int k = 1; k <= SlotCount; ++k)
            for (int n = 1; n <= UnitFields; ++n) WriteLE(out, w.ROBOTS[s][k][n]);
    return out;
}

std::vector<uint8_t> EncodeBases(const Game& w) {
    std::vector<uint8_t> out;
    for (int k = 1; k <= BaseCount; ++k)
        for (int n = 1; n <= BuildingFields; ++n) WriteLE(out, w.BaseTable[k][n]);
    return out;
}

std::vector<uint8_t> EncodeFactories(const Game& w) {
    std::vector<uint8_t> out;
    for (int k = 1; k <= FactoryCount; ++k)
        for (int n = 1; n <= BuildingFields; ++n) WriteLE(out, w.FactoryTable[k][n]);
    return out;
}

// Each block is decoded before the next is read, so a failure at the bases leaves new layers and
// robots beside the old bases and factories. LoadedMap is set last and still names the previous
// map then.
void LoadMapSet(Game& w, Files& f, const std::string& name) {
    DecodeLayers(w, f.ReadBlock(name, TerrainFileBytes));
    DecodeRobots(w, f.ReadBlock(name + ".rob", UnitFileBytes));
    DecodeBases(w, f.ReadBlock(name + ".baz", BaseFileBytes));
    DecodeFactories(w, f.ReadBlock(name + ".zaw", FactoryFileBytes));
    w.LoadedMap = name;
}

namespace {
// The flags tell a key that was read from one that was absent, since 0 is also a number a file may
// hold.
struct InfoValues {
    bool hasX = false, hasY = false;
    long x = 0, y = 0;
};

// Accepts a whole number with blanks around it; "12a" and an empty text are refused and leave
// `out` alone.
bool ParseInt(const char* text, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);  // decimal: "0100" is a hundred
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

// Called by the INI parser for each key. Other sections are passed over, as the same .inf may
// carry a [mission]. Returning 1 keeps the parser going, and of a repeated key the last readable
// value counts.
int OnIniValue(void* user, const char* section, const char* name, const char* value) {
    auto* iv = static_cast<InfoValues*>(user);
    std::string sec = section, key = name;
    for (auto& c : sec) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (sec != "map") return 1;
    long v;
    if (key == "max_x" && ParseInt(value, v)) { iv->x = v; iv->hasX = true; }
    if (key == "max_y" && ParseInt(value, v)) { iv->y = v; iv->hasY = true; }
    return 1;
}
}  // namespace

void ApplyMapInfo(Game& w, const std::string& iniText) {
    InfoValues iv;
    ini_parse_string(iniText.c_str(), OnIniValue, &iv);
    // Sizes beyond the 500 x 500 storage would send every rule past the layers: keep them inside.
    auto clampSize = [](long v) { return static_cast<int32_t>(v < 1 ? 1 : v > MapSize ? MapSize : v); };
    // A max_x of 900 becomes 500 and one of 0 becomes 1.
    if (iv.hasX) w.MapMaxX = clampSize(iv.x);
    if (iv.hasY) w.MapMaxY = clampSize(iv.y);
}

void LoadMapInfo(Game& w, Files& f, const std::string& name) {
    std::string info = name + ".inf";
    if (!f.Exists(info)) return;
    std::vector<uint8_t> bytes = f.ReadAll(info, MaxInfoBytes);
    ApplyMapInfo(w, std::string(bytes.begin(), bytes.end()));
}

// A cell whose mask is already other than 0 keeps it, so a second run changes nothing.
void BlockObjectCells(Game& w) {
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y)
            if (w.MapLayers[Object][x][y] > 0 && w.MapLayers[Mask][x][y] == 0) w.MapLayers[Mask][x][y] = 11;
}

static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here, since the stream stays in its failed state through the write.
    if (!out) throw GameError("cannot write " + path);
}

void WriteMapSet(const Game& w, const std::string& path, bool withInfo) {
    WriteFile(path, EncodeLayers(w));
    WriteFile(path + ".rob", EncodeRobots(w));
    WriteFile(path + ".baz", EncodeBases(w));
    WriteFile(path + ".zaw", EncodeFactories(w));
    // The .inf is replaced whole by its [map] section, so a [mission] section has to be added
    // after this call.
    if (withInfo) {
        std::string ini = "[map]\nmax_x=" + std::to_string(w.MapMaxX) + "\nmax_y=" + std::to_string(w.MapMaxY) + "\n";
        WriteFile(path + ".inf", std::vector<uint8_t>(ini.begin(), ini.end()));
    }
}

}  // namespace tv
