/*
 * Paints the developer overlay straight from the viewer's state: an icon and three captions, then
 * two optional parts that need the unit screen. One is a 50 x 50 grid of path search walls and
 * wave values, the other a list of the selected unit's fields. The grid pictures go down before
 * the captions and the wave numbers after them, so text stays on top. Numbers are formatted in a
 * small stack buffer, and one font size variable is shared by the text draws.
 */
#include <charconv>
#include <string_view>

#include "render/render.h"
#include "world/texts.h"

namespace tv {

namespace {

// Builds short texts on the stack: the overlay writes a few hundred of them every frame.
class Line {
public:
    // Text is cut at 64 bytes, the size of the buffer.
    Line& operator<<(std::string_view s) {
        for (char ch : s)
            if (len_ < sizeof buf_) buf_[len_++] = ch;
        return *this;
    }
    Line& operator<<(int64_t v) {
        // A number that does not fit whole is left out, and the length stays as it was.
        auto r = std::to_chars(buf_ + len_, buf_ + sizeof buf_, v);
        if (r.ec == std::errc()) len_ = size_t(r.ptr - buf_);
        return *this;
    }
    // Points into this object, so use it while the Line lives and before more is appended.
    std::string_view View() const { return {buf_, len_}; }

private:
    char buf_[64];
    size_t len_ = 0;
};

// The fields without a Russian word are data names, the same in every language.
constexpr const char* FieldLabel[15] = {
    "",
    N_("; ЖИЗНИ"),
    "; X",
    "; Y",
    N_("; R поворот (1-8)"),
    "; XX",
    "; YY",
    "; Skin",
    N_("; Foot (ноги 167 bmp в одном скине)"),
    ";  flor gan 1",
    "; flor gan 2",
    "; flor gan 3",
    N_("; flor 4 оборудывание"),
    "; flor 4",
    "; flor 4",
};

}  // namespace

// The caller must supply a canvas, assets and a text face, since they are used at once.
void DrawDeveloperOverlay(const Viewer& w) {
    Canvas& c = *w.canvas;
    TextFace& text = *w.assets->text;
    const ImageList& ico = w.assets->lists[ListIcons];
    const bool unitScreen = w.GameState == UnitScreen;

    c.DrawPlain(ico, 6, 0, 0);

    const bool paths = w.DebugPaths == 1 && unitScreen;
    if (paths) {
        for (int a = 1; a <= 50; ++a)
            for (int b = 1; b <= 50; ++b) {
                const int x = 100 + 11 * a, y = 11 * b;
                c.DrawPlain(ico, 12, x, y);
                if (w.DevPathWalls[a][b] > 0) c.DrawPlain(ico, 13, x, y);
                if (w.DevPathWave[a][b] > 0) c.DrawPlain(ico, 15, x, y);
                // Drawn last so that a wall value of exactly 1 covers pictures 13 and 15.
                if (w.DevPathWalls[a][b] == 1) c.DrawPlain(ico, 14, x, y);
            }
        c.DrawPlain(ico, 14, 320, 220);
    }

    // The canvas font keeps the size last set: the dump below is written in whichever was.
    int points = 10;
    text.Draw(c, 10, 10, Tr(w, "1:Статистика юнита"), points, Yellow);
    text.Draw(c, 10, 20, Tr(w, "2:Маска местность"), points, Yellow);
    text.Draw(c, 10, 30, Tr(w, "3:Поиск пути (использование CPU)"), points, Yellow);

    if (paths) {
        points = 6;
        for (int a = 1; a <= 50; ++a)
            for (int b = 1; b <= 50; ++b) {
                // The remainder keeps numbers below 256: 300 is written as 44, while 256 and
                // negative values write nothing.
                const int n = w.DevPathWave[a][b] % 256;
                if (n <= 0) continue;
                Line num;
                num << n;
                text.Draw(c, 100 + 11 * a, 11 * b, num.View(), points, FromBgr(uint32_t(32768 + 5 * n)));
            }
    }

    const int slot = w.SelectedIndex;
    if (w.DebugUnitDump == 1 && unitScreen && slot >= 1 && slot <= SlotCount) {
        const int32_t* u = w.game->ROBOTS[w.Side][slot];
        for (int n = 1; n <= UnitFields; ++n) {
            const int y = 210 + 12 * n;
            Line name, value;
            name << "ROBOTS [1," << slot << "," << n << "]:=";
            value << u[n];
            // Black first, then white one pixel to the right, leaves a dark edge that keeps the
            // text readable on any ground.
            text.Draw(c, 10, y, name.View(), points, Black);
            text.Draw(c, 150, y, value.View(), points, Black);
            text.Draw(c, 11, y, name.View(), points, White);
            text.Draw(c, 151, y, value.View(), points, White);
            // FieldLabel ends at index 14; later fields have no label to read.
            if (n <= 14) text.Draw(c, 181, y + 1, Tr(w, FieldLabel[n]), points, White);
        }
    }
}

}  // namespace tv
