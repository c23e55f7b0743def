#include "sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tv::dxgtool {

namespace {

// 3 x 5 digits for the item numbers, drawn at twice their size.
constexpr uint16_t Digits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

void Put(RgbaImage& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

void Number(RgbaImage& img, int x, int y, int n) {
    std::string s = std::to_string(n);
    for (char ch : s) {
        uint16_t bits = Digits[ch - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1 << (14 - (row * 3 + col))))
                    for (int k = 0; k < 4; ++k) Put(img, x + col * 2 + (k & 1), y + row * 2 + (k >> 1), 255, 230, 120);
        x += 8;
    }
}

std::string ItemFile(size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zu.png", i);
    return buf;
}

}  // namespace

std::vector<std::string> ListLines(const std::vector<Image>& items) {
    std::vector<std::string> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const Image& m = items[i];
        char buf[160];
        std::snprintf(buf, sizeof buf, "%zu  %dx%d  crop %d,%d %dx%d  key 0x%04X  %s  ", i, m.width, m.height, m.cropX,
                      m.cropY, m.cropW, m.cropH, m.key, m.transparent ? "transparent" : "opaque");
        out.push_back(buf + m.name);
    }
    return out;
}

RgbaImage ContactSheet(const std::vector<Image>& items, const SheetOptions& opt) {
    int first = std::clamp(opt.first, 0, int(items.size()));
    int last = opt.count < 0 ? int(items.size()) : std::min(int(items.size()), first + opt.count);
    int cw = 1, ch = 1;
    for (int i = first; i < last; ++i) {
        cw = std::max(cw, items[size_t(i)].width);
        ch = std::max(ch, items[size_t(i)].height);
    }
    // The region shown of every item: the whole picture, or the union of the crop boxes.
    int rx0 = 0, ry0 = 0;
    if (opt.trim) {
        int x0 = cw, y0 = ch, x1 = 0, y1 = 0;
        for (int i = first; i < last; ++i) {
            const Image& m = items[size_t(i)];
            if (m.cropW == 0) continue;
            x0 = std::min(x0, m.cropX), y0 = std::min(y0, m.cropY);
            x1 = std::max(x1, m.cropX + m.cropW), y1 = std::max(y1, m.cropY + m.cropH);
        }
        if (x1 > x0 && y1 > y0) rx0 = x0, ry0 = y0, cw = x1 - x0, ch = y1 - y0;
    }
    double scale = 1;
    if (opt.maxCell > 0 && std::max(cw, ch) > opt.maxCell) scale = double(opt.maxCell) / std::max(cw, ch);
    if (opt.zoom > 1) scale = opt.zoom;
    int cellW = std::max(24, int(cw * scale)) + 4, cellH = int(ch * scale) + 16;
    int n = std::max(1, last - first);
    int cols = opt.columns > 0 ? opt.columns : std::max(1, std::min(n, 1600 / cellW));
    int rows = (n + cols - 1) / cols;
    RgbaImage img;
    img.width = cols * cellW;
    img.height = rows * cellH;
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool check = ((x / 8) + (y / 8)) & 1;
            Put(img, x, y, check ? 74 : 66, check ? 78 : 70, check ? 74 : 66);
        }
    for (int i = first; i < last; ++i) {
        const Image& m = items[size_t(i)];
        int c = (i - first) % cols, r = (i - first) / cols;
        int ox = c * cellW + 2, oy = r * cellH + 13;
        Number(img, ox, oy - 12, i);
        int w = std::max(1, int(std::min(cw, m.width - rx0) * scale)), h = std::max(1, int(std::min(ch, m.height - ry0) * scale));
        std::vector<uint16_t> full = FullPixels(m);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = std::min(m.width - 1, rx0 + int(x / scale)), sy = std::min(m.height - 1, ry0 + int(y / scale));
                uint16_t p = full[size_t(sy) * m.width + sx];
                if (m.transparent && p == m.key) continue;
                int rr = (p >> 11) & 31, gg = (p >> 5) & 63, bb = p & 31;
                Put(img, ox + x, oy + y, uint8_t(rr << 3 | rr >> 2), uint8_t(gg << 2 | gg >> 4), uint8_t(bb << 3 | bb >> 2));
            }
    }
    return img;
}

void Unpack(const std::vector<Image>& items, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < items.size(); ++i) {
        const Image& m = items[i];
        std::vector<uint16_t> full = FullPixels(m);
        RgbaImage png = FromRgb565(full.data(), m.width, m.height, m.transparent, m.key);
        WritePng((fs::path(folder) / ItemFile(i)).string(), png);
        list.push_back({{"file", ItemFile(i)}, {"name", m.name}, {"key", m.key}, {"transparent", m.transparent}});
    }
    std::ofstream f(fs::path(folder) / "list.json");
    f << list.dump(1) << "\n";
    if (!f) throw std::runtime_error("cannot write " + (fs::path(folder) / "list.json").string());
}

std::vector<Image> Pack(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<Image> out;
    fs::path manifest = fs::path(folder) / "list.json";
    struct Entry {
        std::string file, name;
        uint16_t key = 0xF81F;
        bool transparent = true;
    };
    std::vector<Entry> entries;
    if (fs::exists(manifest)) {
        std::ifstream f(manifest);
        nlohmann::json list = nlohmann::json::parse(f);
        for (const auto& e : list) {
            Entry en;
            en.file = e.at("file").get<std::string>();
            en.name = e.value("name", std::string());
            en.key = e.value("key", uint16_t(0xF81F));
            en.transparent = e.value("transparent", true);
            entries.push_back(en);
        }
    } else {
        std::vector<std::string> files;
        for (const auto& d : fs::directory_iterator(folder)) {
            std::string n = d.path().filename().string();
            if (n.size() == 8 && n.substr(4) == ".png" && std::all_of(n.begin(), n.begin() + 4, ::isdigit)) files.push_back(n);
        }
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i] != ItemFile(i)) throw std::runtime_error("item files must be numbered from 0000.png without gaps");
            entries.push_back({files[i], files[i].substr(0, 4), 0xF81F, true});
        }
    }
    for (const Entry& e : entries) {
        RgbaImage png = ReadPng((fs::path(folder) / e.file).string());
        if (png.width > 4096 || png.height > 4096) throw std::runtime_error(e.file + ": larger than 4096 pixels");
        std::vector<uint16_t> px = ToRgb565(png, e.key);
        if (!e.transparent)
            for (size_t i = 0; i < px.size(); ++i)
                if (png.rgba[i * 4 + 3] < 128) px[i] = 0;
        out.push_back(MakeImage(e.name, png.width, png.height, px, e.key, e.transparent));
    }
    return out;
}

}  // namespace tv::dxgtool
