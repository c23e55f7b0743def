#include <algorithm>

#include "render/assets.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

namespace {

struct CountLabel {
    const char* label;
    int counter;
    int dx, y;
};

constexpr CountLabel Labels[15] = {
    {N_("Всего баз:%1$d"), 2, 100, 75},
    {N_("Всего роботов%1$d"), 1, 100, 85},
    {N_("Всего стцион. оруд:%1$d"), 15, 100, 95},
    {N_("завод Метал. ног:%1$d"), 3, 250, 75},
    {N_("завод андройдных ног:%1$d"), 4, 250, 85},
    {N_("завод гусиниц:%1$d"), 5, 250, 95},
    {N_("завод антигравы:%1$d"), 6, 250, 105},
    {N_("завод Пулеметов:%1$d"), 7, 400, 75},
    {N_("завод пушечный:%1$d"), 8, 400, 85},
    {N_("завод лазерный:%1$d"), 9, 400, 95},
    {N_("завод ядрометный:%1$d"), 10, 400, 105},
    {N_("завод ракетниц:%1$d"), 11, 550, 75},
    {N_("завод А-бомб:%1$d"), 12, 550, 85},
    {N_("завод электроники:%1$d"), 13, 550, 95},
    {N_("завод биочипов:%1$d"), 14, 550, 105},
};

}  // namespace

void PutStatisticsBlock(Viewer& w) {
    const int p = w.PanelTable[BasePanel][PanelPos];
    for (const CountLabel& l : Labels) {
        TextFormat(w, Tr(w, l.label), {w.game->SideCounts[w.Side][l.counter]});
        PutShadowed(w, p + l.dx + 1, l.y, -1, 0, 8, Blue);
    }
}

// A click on the whole map's cells also centres the view there; every click goes back to the
// base screen, the one way the radar leads.
void ClickRadarScreen(Viewer& w) {
    // Cell (x, y) is the dot at (x + panel + 150, y + 40), as the whole-map pass draws it.
    const int64_t x = int64_t(w.MouseX) - w.PanelTable[RadarPanel][PanelPos] - 150, y = int64_t(w.MouseY) - 40;
    const int64_t maxX = std::min(w.game->MapMaxX, MapSize), maxY = std::min(w.game->MapMaxY, MapSize);
    if (w.PanelTable[RadarPanel][PanelOpen] == 1 && x >= 1 && x <= maxX && y >= 1 && y <= maxY)
        CentreViewOn(w, int(x), int(y));
    SwitchScreen(w, RadarPanel, BasePanel, BaseScreen);
}

// ---- The explained screens ----------------------------------------------------------------------

namespace {

struct PartName {
    const char* name;
    const char* what;
};

// TRANSLATORS: the parts of a robot by kind, named on the base screen under the pointer.
constexpr PartName Parts[PartKinds + 1] = {
    {"", ""},
    {N_("Металлические ноги"), N_("ходовая")},
    {N_("Андроидные ноги"), N_("ходовая")},
    {N_("Гусеницы"), N_("ходовая")},
    {N_("Антиграв"), N_("ходовая")},
    {N_("Пулемёт"), N_("орудие")},
    {N_("Пушка"), N_("орудие")},
    {N_("Лазер"), N_("орудие")},
    {N_("Ядромёт"), N_("орудие")},
    {N_("Ракетница"), N_("орудие")},
    {N_("А-бомба"), N_("орудие")},
    {N_("Электроника"), N_("оборудование")},
    {N_("Биочип"), N_("оборудование")},
};

bool Between(int v, int lo, int hi) { return v > lo && v < hi; }

// The part whose picture is under the pointer on the base screen (its cell, a little larger than
// the cell's click), 0 for none.
int PartUnderPointer(const Viewer& w, int p) {
    const int x = w.MouseX - p, y = w.MouseY;
    if (Between(y, 135, 300)) {
        constexpr int edges[5] = {110, 192, 295, 380, 470};
        for (int i = 0; i < 4; ++i)
            if (Between(x, edges[i], edges[i + 1])) return i + 1;
        return 0;
    }
    const int band = Between(y, 305, 410) ? 1 : Between(y, 410, 512) ? 2 : 0;
    if (band == 0) return 0;
    for (int i = 0; i < 4; ++i)
        if (Between(x, 105 + 100 * i, 200 + 100 * i)) return 4 * band + i + 1;
    return 0;
}

// A label on the charts' dark ground or their metal frame: silver on a black shadow.
void Label(Viewer& w, int x, int y, std::string_view text, int points, TextColour colour = Silver) {
    TextBegin(w, text);
    PutShadowed(w, x, y, 1, 1, points, colour);
}

// The colour of a one-pixel radar dot of the icons as the radar draws it (silver when unknown).
TextColour DotColour(const Viewer& w, int item) {
    if (!w.assets) return Silver;
    const ImageList& ico = SideList(w, ListIcons);
    if (item < 0 || size_t(item) >= ico.size() || ico[size_t(item)].pixels.empty()) return Silver;
    const uint16_t p = ico[size_t(item)].pixels[0];
    return {uint8_t((p >> 11) * 255 / 31), uint8_t(((p >> 5) & 63) * 255 / 63), uint8_t((p & 31) * 255 / 31)};
}

// The side legend of both charts on the frame left of them, from y: each side in its colour.
void SideLegend(Viewer& w, int x, int y, bool dots) {
    for (int s = 1; s <= SideCount; ++s) {
        const TextColour c = dots ? DotColour(w, 43 + s) : Silver;
        if (s == w.Side) TextFormat(w, Tr(w, "%1$d: вы"), {s});
        // TRANSLATORS: a side of the game by its number, in the charts' legends.
        else TextFormat(w, Tr(w, "%1$d: противник"), {s});
        PutShadowed(w, x, y + 12 * (s - 1), 1, 1, 8, c);
    }
}

}  // namespace

void PutPartUnderPointer(Viewer& w) {
    const int p = w.PanelTable[BasePanel][PanelPos];
    const int kind = PartUnderPointer(w, p);
    if (kind == 0) return;
    // Below the parts' panel, where the base screen draws nothing.
    TextFormat(w, Tr(w, "%1$s (%2$s)"), {std::string(Tr(w, Parts[kind].name)), std::string(Tr(w, Parts[kind].what))});
    PutText(w, p + 110, 522, 12, Blue);
    // TRANSLATORS: what "500\200" under a part's picture says: parts in store, then the price of one.
    TextFormat(w, Tr(w, "на складе %1$d, цена %2$d (под картинкой: склад\\цена)"),
               {w.game->SideStock[w.Side][StockOf(kind)], w.game->PartPrice[w.Side][kind]});
    PutText(w, p + 110, 542, 8, Blue);
}

// The statistics screen: the groups' names in the room above each group of bars, and the legend on
// the frame to their left. The bars and the flags keep their places.
void PutStatisticsText(Viewer& w) {
    const char* groups[3] = {N_("Роботы"), N_("Базы"), N_("Заводы (все)")};
    for (int z = 1; z <= 3; ++z) Label(w, 152, 150 * z - 108, Tr(w, groups[z - 1]), 12);
    Label(w, 10, 50, Tr(w, "Статистика"), 12);
    Label(w, 10, 70, Tr(w, "флаги сверху вниз -"), 8);
    Label(w, 10, 82, Tr(w, "стороны:"), 8);
    SideLegend(w, 10, 96, false);
    Label(w, 10, 176, Tr(w, "отметка - одна штука,"), 8);
    Label(w, 10, 188, Tr(w, "длинная - каждая 10-я"), 8);
    Label(w, 10, 524, Tr(w, "щелчок - назад"), 8);
}

// The radar screen: the map fills its frame, so the name and the legend stand on the metal left of it.
void PutRadarText(Viewer& w) {
    const int q = w.PanelTable[RadarPanel][PanelPos];
    if (q < -150 || q > ScreenW) return;
    Label(w, q + 10, 50, Tr(w, "Радар"), 12);
    Label(w, q + 10, 70, Tr(w, "вся карта"), 8);
    Label(w, q + 10, 90, Tr(w, "дороги"), 8, DotColour(w, 43));
    Label(w, q + 10, 102, Tr(w, "препятствия"), 8, DotColour(w, 42));
    Label(w, q + 10, 118, Tr(w, "роботы сторон:"), 8);
    SideLegend(w, q + 10, 132, true);
    Label(w, q + 10, 524, Tr(w, "щелчок - назад"), 8);
}

void ClickStatisticsScreen(Viewer& w) { SwitchScreen(w, StatisticsPanel, BasePanel, BaseScreen); }

}  // namespace tv
