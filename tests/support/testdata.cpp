/*
 * Builds the tests' data files in memory and writes them to disk. MakeDataFolder drives the work:
 * it encodes the lists named in FixtureLists, a wave list and nine MP3 tracks, passes the bytes to
 * WriteBytes, and has FillDemoWorld prepare the world that WriteMapSet saves. MoFile stands apart
 * and only returns its bytes, while TempFolder owns a directory for as long as the object lives. A
 * failed LAME set-up or file write throws std::runtime_error.
 */
#include "support/testdata.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

#include "world/mapfiles.h"

namespace tv::test {

const std::vector<ListSpec> FixtureLists = {
    {"land.dxg", 68, 100, 78},      {"foot1.dxg", 672, 200, 200},  {"foot2.dxg", 672, 200, 200},
    {"GUN.dxg", 824, 100, 100},     {"woter.dxg", 21, 100, 78},    {"objesk.dxg", 50, 100, 100},
    {"ico.dxg", 54, 100, 58},       {"fires1.dxg", 48, 100, 100},  {"boom1.dxg", 140, 100, 100},
    {"colors.dxg", 240, 100, 100},  {"anim_objesk.dxg", 20, 200, 200}, {"flag.dxg", 120, 60, 30},
    {"menu.dxg", 8, 800, 600},      {"car.dxg", 20, 100, 78},
};

TempFolder::TempFolder(const std::string& tag) {
    static_assert(sizeof(std::random_device::result_type) >= 4);
    std::random_device rd;
    // The random number keeps test processes that run at once with the same tag out of each
    // other's folder; the assertion above holds its type to at least 32 bits.
    path_ = std::filesystem::temp_directory_path() / ("tarvoss-" + tag + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

std::vector<uint8_t> MoFile(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian,
                            const std::string& header) {
    entries.insert(entries.begin(), {"", header});
    // Readers may find a msgid by binary search, so the table has to be in order; the header's
    // empty msgid sorts to the front.
    std::sort(entries.begin(), entries.end());
    const uint32_t n = uint32_t(entries.size());
    // Seven header words take 28 bytes, then come two tables of n (length, offset) pairs, msgids
    // first, and the texts after them. One entry plus the header gives n = 2, so the tables start
    // at 28 and 44 and the texts at 60.
    const uint32_t ids = 28, strs = ids + 8 * n;
    std::vector<uint8_t> out(strs + 8 * n);
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + size_t(k)] = uint8_t(v >> (bigEndian ? 24 - 8 * k : 8 * k));
    };
    put(0, 0x950412de);
    put(4, 0);
    put(8, n);
    put(12, ids);
    put(16, strs);
    put(20, 0);
    put(24, strs + 8 * n);
    // The offset is out.size() before the text is appended, so both words must be put first. The
    // length leaves out the closing NUL.
    auto add = [&](size_t slot, const std::string& text) {
        put(slot, uint32_t(text.size()));
        put(slot + 4, uint32_t(out.size()));
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    };
    for (uint32_t k = 0; k < n; ++k) add(ids + 8 * k, entries[k].first);
    for (uint32_t k = 0; k < n; ++k) add(strs + 8 * k, entries[k].second);
    return out;
}

TempFolder::~TempFolder() {
    // The error_code overload reports file errors without throwing from the destructor; a folder
    // that cannot be removed stays behind.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<Image> FixtureList(int count, int width, int height) {
    std::vector<Image> items;
    for (int i = 0; i < count; ++i) {
        Image img;
        img.name = "item " + std::to_string(i);
        img.width = width;
        img.height = height;
        img.cropW = 2;
        img.cropH = 2;
        // Colours count from 1, so the pixels of item 0 are not zero. Four pixels are stored
        // whatever the width and height, which keeps even the 800x600 list small.
        img.pixels.assign(4, uint16_t(i + 1));
        items.push_back(std::move(img));
    }
    return items;
}

std::vector<uint8_t> EncodeTestMp3(int ms) {
    lame_global_flags* g = lame_init();
    lame_set_num_channels(g, 1);
    lame_set_in_samplerate(g, 22050);
    lame_set_out_samplerate(g, 22050);
    lame_set_mode(g, MONO);
    lame_set_brate(g, 32);
    lame_set_bWriteVbrTag(g, 0);
    if (lame_init_params(g) < 0) throw std::runtime_error("lame_init_params");
    // 500 ms give 22050 * 500 / 1000 = 11025 samples. The product is an int, so ms has to stay at
    // or below 97391.
    int n = 22050 * ms / 1000;
    std::vector<short> pcm(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pcm[size_t(i)] = short(2000 * std::sin(i * 0.05));
    // Room for encoding and flushing together: 1.25 bytes a sample plus a fixed reserve, so 30165
    // bytes for 11025 samples.
    std::vector<uint8_t> out(size_t(n) + n / 4 + 16384);
    int a = lame_encode_buffer(g, pcm.data(), pcm.data(), n, out.data(), int(out.size()));
    // The encoder holds samples back until a frame is full; the flush writes the rest behind the
    // first a bytes.
    int b = lame_encode_flush(g, out.data() + a, int(out.size()) - a);
    lame_close(g);
    out.resize(size_t(a + b));
    return out;
}

void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

void FillDemoWorld(Viewer& w) {
    w.game->MapMaxX = 500;
    w.game->MapMaxY = 500;
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) w.game->MapLayers[Terrain][x][y] = 1;
    // The roads go over the plain fill, so they come after it. At i = 10 both lines write the
    // square (10, 10), leaving 25 there until the crossing's 26 replaces it.
    for (int i = 5; i <= 60; ++i) {
        w.game->MapLayers[Terrain][i][10] = 24;
        w.game->MapLayers[Terrain][10][i] = 25;
    }
    w.game->MapLayers[Terrain][10][10] = 26;
    w.game->MapLayers[Object][20][20] = 3;
    w.game->BaseTable[1][BldOwner] = 2;
    w.game->BaseTable[1][BldX] = 30;
    w.game->BaseTable[1][BldY] = 30;
    // The Occupant layer names the base by its BaseTable row, so this square, the row number and
    // BldX, BldY must change together.
    w.game->MapLayers[Occupant][30][30] = BaseCode + 1;
}

void MakeDataFolder(const std::filesystem::path& folder) {
    for (const ListSpec& l : FixtureLists)
        WriteBytes(folder / l.file, EncodeImageList(FixtureList(l.count, l.width, l.height)));
    std::vector<Sound> sounds;
    for (int i = 0; i < 18; ++i) {
        Sound s;
        s.name = "sound " + std::to_string(i);
        s.samples.assign(100, int16_t(i * 10));
        sounds.push_back(std::move(s));
    }
    WriteBytes(folder / "wavelist1.dxg", EncodeWaveList(sounds));
    WriteBytes(folder / "mp3" / "a1.mp3", EncodeTestMp3(1000));
    for (int i = 1; i <= 8; ++i) {
        std::string name = "b";  // built up in steps: GCC 12 misreports the one-line concatenation
        name += std::to_string(i);
        name += ".mp3";
        WriteBytes(folder / "mp3" / name, EncodeTestMp3(400 + 100 * i));
    }
    auto w = NewWorld();
    FillDemoWorld(*w);
    WriteMapSet(*w->game, (folder / "demo_map").string(), false);
}

std::string BuiltDataFolder() { return TV_DATA_DIR; }

}  // namespace tv::test
