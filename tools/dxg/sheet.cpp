/*
 * Turns a decoded image list into text lines, a numbered contact sheet or a folder of PNG files,
 * and builds a list again from such a folder. Going out, Unpack writes a PNG per non-empty item
 * and then list.json, which holds order, name, key and transparency. Coming back, Pack reads
 * list.json, or makes up such a text from the numbered files when there is none, and hands it to
 * PackList. There ReadList checks the whole text before the first PNG is opened, and ItemPath
 * checks each file name before its picture is read.
 */
#include "sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// n must not be negative: a minus sign would index before the start of Digits.
void Number(RgbaImage& img, int x, int y, int n) {
    std::string s = std::to_string(n);
    for (char ch : s) {
        uint16_t bits = Digits[ch - '0'];
        // Bit 14 is the top left dot and bit 0 the bottom right one, row by row. Each dot becomes
        // a 2 x 2 block, so a digit is 6 pixels wide and the step of 8 leaves a gap of 2.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1 << (14 - (row * 3 + col))))
                    for (int k = 0; k < 4; ++k) Put(img, x + col * 2 + (k & 1), y + row * 2 + (k >> 1), 255, 230, 120);
        x += 8;
    }
}

constexpr int MaxSheetSide = 16384;
constexpr uintmax_t MaxListBytes = 64u << 20;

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
    // Taking the smaller value before adding keeps a huge count from overflowing: with 10 items,
    // first 8 and count 5, last is 8 + 2 = 10.
    int last = opt.count < 0 ? int(items.size()) : first + std::min(opt.count, int(items.size()) - first);
    int cw = 1, ch = 1;
    for (int i = first; i < last; ++i) {
        cw = std::max(cw, items[size_t(i)].width);
        ch = std::max(ch, items[size_t(i)].height);
    }
    // The region shown of every item: the whole picture, or the union of the crop boxes.
    int rx0 = 0, ry0 = 0;
    if (opt.trim) {
        // The box starts inside out, so the first crop box replaces it; if no item has one, the
        // whole picture is shown. One region serves all items and keeps them aligned: boxes over
        // columns 10..29 and 20..49 give rx0 = 10 and cw = 40.
        int x0 = cw, y0 = ch, x1 = 0, y1 = 0;
        for (int i = first; i < last; ++i) {
            const Image& m = items[size_t(i)];
            if (m.cropW == 0) continue;
            x0 = std::min(x0, m.cropX), y0 = std::min(y0, m.cropY);
            x1 = std::max(x1, m.cropX + m.cropW), y1 = std::max(y1, m.cropY + m.cropH);
        }
        if (x1 > x0 && y1 > y0) rx0 = x0, ry0 = y0, cw = x1 - x0, ch = y1 - y0;
    }
    if (opt.zoom > 64 || opt.columns > 100000) throw std::runtime_error("--zoom is at most 64, --columns at most 100000");
    double scale = 1;
    if (opt.maxCell > 0 && std::max(cw, ch) > opt.maxCell) scale = double(opt.maxCell) / std::max(cw, ch);
    if (opt.zoom > 1) scale = opt.zoom;
    // Two pixels stay free on the left and right of the item. Of the 16 extra rows, 13 lie above
    // it, with room for the 10 rows of the number, and 3 below. The minimum of 24 holds three
    // digits.
    int cellW = std::max(24, int(cw * scale)) + 4, cellH = int(ch * scale) + 16;
    int n = std::max(1, last - first);
    // With no column count the sheet aims at 1600 pixels: cells of 104 give 15 columns, and 20
    // items then need (20 + 14) / 15 = 2 rows.
    int cols = std::min(n, opt.columns > 0 ? opt.columns : std::max(1, 1600 / cellW));
    int rows = (n + cols - 1) / cols;
    // A picture tool opens neither side beyond this, and the sheet is held whole in memory.
    if (int64_t(cols) * cellW > MaxSheetSide || int64_t(rows) * cellH > MaxSheetSide)
        throw std::runtime_error("the sheet would be larger than 16384 pixels: show fewer items (--first, --count), "
                                 "fewer columns or a smaller --zoom or --max-cell");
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
        if (m.width <= 0 || m.height <= 0) continue;  // a 0 x 0 item: only its number
        // An item smaller than the region fills only part of its cell. One that ends before rx0 or
        // ry0 would get a negative size; it gets 1, and the min in the loop keeps the read inside
        // its pixels.
        int w = std::max(1, int(std::min(cw, m.width - rx0) * scale)), h = std::max(1, int(std::min(ch, m.height - ry0) * scale));
        std::vector<uint16_t> full = FullPixels(m);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Nearest pixel, without blending: at scale 0.5, x = 3 reads column 6 of the
                // region; at zoom 3, x = 0, 1 and 2 all read column 0.
                int sx = std::min(m.width - 1, rx0 + int(x / scale)), sy = std::min(m.height - 1, ry0 + int(y / scale));
                uint16_t p = full[size_t(sy) * m.width + sx];
                if (m.transparent && p == m.key) continue;
                int rr = (p >> 11) & 31, gg = (p >> 5) & 63, bb = p & 31;
                // Repeating the top bits in the low ones spreads the values over the full range:
                // 31 becomes 248 | 7 = 255, where a plain shift would end at 248.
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
        nlohmann::json e = {{"name", m.name}, {"key", m.key}, {"transparent", m.transparent}};
        if (m.width > 0 && m.height > 0) {
            std::vector<uint16_t> full = FullPixels(m);
            WritePng((fs::path(folder) / ItemFile(i)).string(), FromRgb565(full.data(), m.width, m.height, m.transparent, m.key));
            e["file"] = ItemFile(i);
        } else {
            // A PNG cannot be empty: the size alone stands in the list.
            e["width"] = m.width;
            e["height"] = m.height;
        }
        list.push_back(e);
    }
    // PNG files left in the folder by an earlier, longer list are not removed, but Pack ignores
    // them because it goes by this list.
    std::ofstream f(fs::path(folder) / "list.json");
    f << list.dump(1) << "\n";
    if (!f) throw std::runtime_error("cannot write " + (fs::path(folder) / "list.json").string());
}

namespace {

struct Entry {
    std::string file, name;
    uint16_t key = 0xF81F;
    bool transparent = true;
    int width = 0, height = 0;  // only for an item with no file (an empty picture)
};

[[noreturn]] void BadList(size_t i, const std::string& why) {
    throw std::runtime_error("list.json, item " + std::to_string(i) + ": " + why);
}

// A file named by list.json: a plain name of the folder itself, so that a list cannot make the
// tool read a file somewhere else.
std::filesystem::path ItemPath(const std::filesystem::path& folder, const std::string& name, size_t i) {
    namespace fs = std::filesystem;
    // The explicit length 4 keeps the NUL in the set; without it the string would end before that
    // character.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos)
        BadList(i, "\"file\" must be a plain file name of the folder, not \"" + name + "\"");
    fs::path p = folder / name;
    std::error_code ec;
    // canonical fails for a missing file and follows links, so a link whose target lies in another
    // folder fails the parent test below.
    fs::path real = fs::canonical(p, ec);
    if (ec) BadList(i, "cannot read " + p.string());
    if (real.parent_path() != fs::canonical(folder)) BadList(i, name + " leads out of the folder");
    if (!fs::is_regular_file(real)) BadList(i, name + " is not a regular file");
    return real;
}

int Whole(const nlohmann::json& e, const char* key, int lo, int hi, int fallback, size_t i) {
    if (!e.contains(key)) return fallback;
    const nlohmann::json& v = e[key];
    // The parser holds integers without a minus sign as unsigned, and those are compared as
    // uint64_t, so no large value wraps before the test. They are not compared with lo, so lo must
    // not be above 0. A key of 70000 is refused, and so is 5.0, which counts as a float.
    if (!v.is_number_integer() || (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(hi) : v.get<int64_t>() < lo || v.get<int64_t>() > hi))
        BadList(i, std::string("\"") + key + "\" must be a whole number " + std::to_string(lo) + " .. " + std::to_string(hi));
    return int(v.get<int64_t>());
}

std::vector<Entry> ReadList(const std::string& text) {
    nlohmann::json list;
    try {
        list = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("list.json: ") + e.what());
    }
    if (!list.is_array()) throw std::runtime_error("list.json: not a list of items");
    if (list.size() > DxgMaxItems) throw std::runtime_error("list.json: more than 1000000 items");
    std::vector<Entry> entries;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        if (!e.is_object()) BadList(i, "not an object");
        Entry en;
        if (e.contains("file")) {
            if (!e["file"].is_string()) BadList(i, "\"file\" is not text");
            en.file = e["file"].get<std::string>();
        }
        if (e.contains("name")) {
            if (!e["name"].is_string()) BadList(i, "\"name\" is not text");
            en.name = e["name"].get<std::string>();
            if (en.name.size() > DxgMaxName) BadList(i, "the name is longer than 65535 bytes");
        }
        en.key = uint16_t(Whole(e, "key", 0, 0xFFFF, 0xF81F, i));
        if (e.contains("transparent")) {
            if (!e["transparent"].is_boolean()) BadList(i, "\"transparent\" is not true or false");
            en.transparent = e["transparent"].get<bool>();
        }
        // Equal answers mean both or neither, and either case is refused. One of width and height
        // is enough: the other falls back to 0, so a width of 40 alone is a 40 x 0 item.
        if (e.contains("file") == (e.contains("width") || e.contains("height")))
            BadList(i, "give either \"file\" or, for an empty picture, \"width\" and \"height\"");
        if (!e.contains("file")) {
            en.width = Whole(e, "width", 0, DxgMaxSide, 0, i);
            en.height = Whole(e, "height", 0, DxgMaxSide, 0, i);
            if (en.width > 0 && en.height > 0) BadList(i, "only an empty picture (a side of 0) has no file");
        }
        entries.push_back(en);
    }
    return entries;
}

}  // namespace

std::vector<Image> PackList(const std::string& folder, const std::string& listText) {
    namespace fs = std::filesystem;
    std::vector<Image> out;
    for (const Entry& e : ReadList(listText)) {
        if (e.file.empty()) {
            out.push_back(MakeImage(e.name, e.width, e.height, {}, e.key, e.transparent));
            continue;
        }
        // Each entry adds one image, so out.size() is the number of the current entry, as the
        // error texts need it.
        fs::path path = ItemPath(folder, e.file, out.size());
        RgbaImage png = ReadPng(path.string());
        if (png.width > DxgMaxSide || png.height > DxgMaxSide) throw std::runtime_error(e.file + ": larger than 4096 pixels");
        std::vector<uint16_t> px = ToRgb565(png, e.key);
        // An opaque item has no see-through colour, so pixels with alpha below 128 are stored as
        // 0, which is black.
        if (!e.transparent)
            for (size_t i = 0; i < px.size(); ++i)
                if (png.rgba[i * 4 + 3] < 128) px[i] = 0;
        out.push_back(MakeImage(e.name, png.width, png.height, px, e.key, e.transparent));
    }
    return out;
}

std::vector<Image> Pack(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::path manifest = fs::path(folder) / "list.json";
    if (fs::exists(manifest)) {
        if (!fs::is_regular_file(manifest)) throw std::runtime_error(manifest.string() + " is not a regular file");
        if (fs::file_size(manifest) > MaxListBytes) throw std::runtime_error(manifest.string() + " is larger than 64 MB");
        std::ifstream f(manifest, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!f && !f.eof()) throw std::runtime_error("cannot read " + manifest.string());
        return PackList(folder, text);
    }
    std::vector<std::string> files;
    for (const auto& d : fs::directory_iterator(folder)) {
        std::string n = d.path().filename().string();
        if (n.size() == 8 && n.substr(4) == ".png" && std::all_of(n.begin(), n.begin() + 4, ::isdigit)) files.push_back(n);
    }
    // The directory gives no fixed order. With four digits in every name, text order is number
    // order.
    std::sort(files.begin(), files.end());
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] != ItemFile(i)) throw std::runtime_error("item files must be numbered from 0000.png without gaps");
        list.push_back({{"file", files[i]}, {"name", files[i].substr(0, 4)}});
    }
    // Going through the same text keeps the checks of ReadList and ItemPath in force. key and
    // transparent are absent and take their defaults, 0xF81F and true. A folder with no numbered
    // files gives an empty list.
    return PackList(folder, list.dump());
}

}  // namespace tv::dxgtool
