#include "render/ttf/ttf_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unordered_map>

#ifndef TV_SYSTEM_FONT_DIR
#define TV_SYSTEM_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace tv {

namespace {
// Together with std::equal_to<> this lets the line store be searched by string_view, so a text
// already kept is found without building a std::string each frame.
struct LineHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Texts that change every frame (the clock, the credits) would grow the line store without end:
// past this many bytes a face starts it again. Any one screen's texts fit many times over.
constexpr size_t MaxStoreBytes = size_t(1) << 20;
// Longer texts are drawn glyph by glyph rather than kept.
constexpr size_t MaxLineBytes = 512;
// In pixels. It also keeps the column bounds of a line's spans well inside uint16_t.
constexpr int MaxLineWidth = 4096;
}  // namespace

// Owns its font and closes it, so every Face must be gone before the library count that its
// renderer holds is given back.
struct TextRenderer::Face {
    TTF_Font* font = nullptr;
    int ascent = 0;
    // Map nodes stay in place as glyphs are added; LineFor relies on this when it holds glyph
    // pointers while fetching more.
    std::map<uint32_t, Glyph> glyphs;
    std::unordered_map<std::string, Line, LineHash, std::equal_to<>> lines;
    // Running estimate of the bytes held in lines, reset together with it.
    size_t lineBytes = 0;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

// Defined here, as is the destructor, because Face is an incomplete type in the header.
TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer() {
    // Fonts close before TTF_Quit, which may shut the library down. A non-empty regular_ means
    // that this renderer holds one init count.
    faces_.clear();
    if (!regular_.empty()) TTF_Quit();
}

bool TextRenderer::Open(const std::string& regularPath, const std::string& boldPath, std::string& error) {
    if (!regular_.empty()) {  // reopened: drop the old face and its count
        faces_.clear();
        regular_.clear();
        TTF_Quit();
    }
    // Every open renderer holds one count of the library's reference-counted init, so that two
    // worlds can draw side by side and the first one closed does not pull the fonts from under
    // the other.
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    // Opened only to prove that the file loads; FaceFor opens the sizes actually drawn.
    TTF_Font* probe = TTF_OpenFontDPI(regularPath.c_str(), 12, 96, 96);
    if (!probe) {
        error = "cannot open font " + regularPath + ": " + TTF_GetError();
        // Gives back the count taken above. regular_ is still empty, so the destructor will not
        // give it back twice.
        TTF_Quit();
        return false;
    }
    TTF_CloseFont(probe);
    regular_ = regularPath;
    // Without a bold file, bold text is drawn with the regular one.
    bold_ = boldPath.empty() ? regularPath : boldPath;
    return true;
}

std::string TextRenderer::FindFace(const std::string& dataFolder, bool bold) {
    // The condensed cut first: the panels' texts sit a fixed distance apart (button cells of
    // 100 px, statistics columns of 150 px, menu items inside x < 630), and the wide cut runs
    // neighbouring texts into one another.
    const char* files[2][2] = {{"DejaVuSansCondensed.ttf", "DejaVuSans.ttf"},
                               {"DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf"}};
    // The data folder's own copy first: the same file wherever the game runs, whatever DejaVu the
    // system has. TARVOSS_FONT_DIR stands for the system's folder (another layout, or an empty
    // one to show that an install does without).
    const char* env = std::getenv("TARVOSS_FONT_DIR");
    const std::filesystem::path system = env && *env ? env : TV_SYSTEM_FONT_DIR;
    std::error_code ec;
    for (const char* file : files[bold ? 1 : 0]) {
        std::filesystem::path local = std::filesystem::path(dataFolder) / "fonts" / file;
        if (!dataFolder.empty() && std::filesystem::exists(local, ec)) return local.string();
        if (std::filesystem::exists(system / file, ec)) return (system / file).string();
    }
    return {};
}

TextRenderer::Face* TextRenderer::FaceFor(int points, bool bold) {
    if (regular_.empty() || points <= 0) return nullptr;
    auto key = std::make_pair(points, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    auto f = std::make_unique<Face>();
    f->font = TTF_OpenFontDPI((bold ? bold_ : regular_).c_str(), points, 96, 96);
    // A failed open is not remembered, so the next call for this size tries again.
    if (!f->font) return nullptr;
    f->ascent = TTF_FontAscent(f->font);
    Face* raw = f.get();
    faces_[key] = std::move(f);
    return raw;
}

const TextRenderer::Glyph& TextRenderer::GlyphFor(Face& f, uint32_t cp) {
    auto it = f.glyphs.find(cp);
    if (it != f.glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.advance = adv;
        // Rendered in white because only the alpha is kept; the text colour comes in at blending.
        SDL_Color white{255, 255, 255, 255};
        if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f.font, cp, white)) {
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (conv) {
                g.w = conv->w;
                g.h = conv->h;
                g.alpha.resize(size_t(g.w) * g.h);
                for (int y = 0; y < g.h; ++y) {
                    // Rows are stepped by pitch, since a surface may pad them beyond w pixels.
                    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
                    for (int x = 0; x < g.w; ++x) g.alpha[size_t(y) * g.w + x] = uint8_t(row[x] >> 24);
                }
                SDL_FreeSurface(conv);
                g.spans.assign(size_t(g.h), {0, 0});
                for (int y = 0; y < g.h; ++y) {
                    const uint8_t* a = &g.alpha[size_t(y) * g.w];
                    // Coverage 0, 0, 90, 255, 0 gives the span [2, 4). A blank row ends with first
                    // equal to last and is skipped when drawn.
                    int first = 0, last = g.w;
                    while (first < last && a[first] == 0) ++first;
                    while (last > first && a[last - 1] == 0) --last;
                    g.spans[size_t(y)] = {uint16_t(first), uint16_t(last)};
                }
            }
        }
    }
    // Stored even if metrics or rendering failed: such a glyph has no rows to draw, and the code
    // point is not tried again.
    return f.glyphs.emplace(cp, std::move(g)).first->second;
}

void TextRenderer::DrawGlyphs(Face& f, uint16_t* px, int x, int y, std::string_view utf8, TextColour col) {
    int pen = x;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        const Glyph& g = GlyphFor(f, cp);
        // A glyph surface spans the whole line height from the top of the text box.
        const int64_t y0 = std::max<int64_t>(0, -int64_t(y)), y1 = std::min<int64_t>(g.h, int64_t(ScreenH) - y);
        for (int64_t gy = y0; gy < y1; ++gy) {
            const auto [first, last] = g.spans[size_t(gy)];
            // Clips the span to the screen in glyph columns. With pen at -5 and a span of [2, 12),
            // a is 5 and b is 12, so 7 pixels land from screen column 0.
            const int64_t a = std::max<int64_t>(first, -int64_t(pen)), b = std::min<int64_t>(last, int64_t(ScreenW) - pen);
            if (a >= b) continue;
            BlendCoverageRow(px + size_t(y + gy) * ScreenW + size_t(pen + a), &g.alpha[size_t(gy) * g.w + size_t(a)], int(b - a), col);
        }
        pen += g.advance;
    }
}

// Coverage 0 blends a pixel to itself, so one row of the laid-out text gives what its glyphs give
// one after the other wherever no two of them cover the same pixel.
const TextRenderer::Line* TextRenderer::LineFor(Face& f, std::string_view utf8) {
    if (auto it = f.lines.find(utf8); it != f.lines.end()) return &it->second;
    if (utf8.size() > MaxLineBytes) return nullptr;
    struct Placed {
        const Glyph* g;
        int64_t at;
    };
    std::vector<Placed> placed;
    int64_t pen = 0, lo = 0, hi = 0;
    int h = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph& g = GlyphFor(f, NextCodePoint(utf8, i));
        placed.push_back({&g, pen});
        // lo starts at 0 and follows the pen if it moves left of its start, so p.at - lo below is
        // never negative.
        lo = std::min(lo, pen);
        hi = std::max(hi, pen + g.w);
        h = std::max(h, g.h);
        pen += g.advance;
    }
    if (hi - lo > MaxLineWidth) return nullptr;
    // Coverage, two 16-bit bounds per row, the key text and the record itself: a 200 x 20 line
    // takes 4000 + 80 bytes plus the last two.
    const size_t bytes = size_t(hi - lo) * size_t(h) + size_t(h) * 4 + utf8.size() + sizeof(Line);
    if (f.lineBytes + bytes > MaxStoreBytes) {
        // Drops every kept line of this face, so a pointer from an earlier LineFor call must not
        // be held across this one. The glyphs stay.
        f.lines.clear();
        f.lineBytes = 0;
    }
    f.lineBytes += bytes;
    Line line;
    line.left = int(lo);
    line.w = int(hi - lo);
    line.h = h;
    line.alpha.assign(size_t(line.w) * size_t(h), 0);
    for (const Placed& p : placed)
        for (int gy = 0; gy < p.g->h; ++gy) {
            uint8_t* row = &line.alpha[size_t(gy) * size_t(line.w) + size_t(p.at - lo)];
            const uint8_t* src = &p.g->alpha[size_t(gy) * size_t(p.g->w)];
            for (int gx = 0; gx < p.g->w; ++gx) {
                if (src[gx] == 0) continue;
                // One block can hold a single coverage per pixel, while two glyphs there would
                // blend one after the other.
                if (row[gx] != 0) line.overlaps = true;
                row[gx] = src[gx];
            }
        }
    line.spans.assign(size_t(h), {0, 0});
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = &line.alpha[size_t(y) * size_t(line.w)];
        int first = 0, last = line.w;
        while (first < last && a[first] == 0) ++first;
        while (last > first && a[last - 1] == 0) --last;
        line.spans[size_t(y)] = {uint16_t(first), uint16_t(last)};
    }
    // The entry stays as a marker without pixels, so later draws go straight to DrawGlyphs without
    // laying the text out again.
    if (line.overlaps) line.alpha.clear(), line.spans.clear();
    return &f.lines.emplace(std::string(utf8), std::move(line)).first->second;
}

void TextRenderer::Draw(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour col, bool bold) {
    Face* f = FaceFor(points, bold);
    if (!f) return;
    uint16_t* px = c.Pixels();
    const Line* line = LineFor(*f, utf8);
    if (!line || line->overlaps) {
        DrawGlyphs(*f, px, x, y, utf8, col);
        return;
    }
    const int64_t left = int64_t(x) + line->left;
    const int64_t y0 = std::max<int64_t>(0, -int64_t(y)), y1 = std::min<int64_t>(line->h, int64_t(ScreenH) - y);
    for (int64_t ly = y0; ly < y1; ++ly) {
        const auto [first, last] = line->spans[size_t(ly)];
        // The same clipping as in DrawGlyphs, applied to the whole line at once.
        const int64_t a = std::max<int64_t>(first, -left), b = std::min<int64_t>(last, int64_t(ScreenW) - left);
        if (a >= b) continue;
        BlendCoverageRow(px + size_t(y + ly) * ScreenW + size_t(left + a), &line->alpha[size_t(ly) * size_t(line->w) + size_t(a)],
                         int(b - a), col);
    }
}

void TextRenderer::DrawEachGlyph(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour col, bool bold) {
    if (Face* f = FaceFor(points, bold)) DrawGlyphs(*f, c.Pixels(), x, y, utf8, col);
}

// Sums the pen advances that drawing uses, not the painted extent. Glyphs not met before are
// rendered and kept on the way.
int TextRenderer::Width(std::string_view utf8, int points, bool bold) {
    Face* f = FaceFor(points, bold);
    if (!f) return 0;
    int w = 0;
    for (size_t i = 0; i < utf8.size();) w += GlyphFor(*f, NextCodePoint(utf8, i)).advance;
    return w;
}

bool OpenTextFace(Assets& assets, const std::string& regularPath, const std::string& boldPath, std::string& error) {
    auto face = std::make_unique<TextRenderer>();
    if (!face->Open(regularPath, boldPath, error)) return false;
    // Reached only once the new face is open, so a failure discards nothing but the new renderer.
    assets.text = std::move(face);
    return true;
}

}  // namespace tv
