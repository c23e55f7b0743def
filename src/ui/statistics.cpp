#include "ui/ui.h"

namespace tv {

namespace {

struct CountLabel {
    const char* label;
    int counter;
    int dx, y;
};

constexpr CountLabel Labels[15] = {
    {"Всего баз:", 2, 100, 75},
    {"Всего роботов", 1, 100, 85},
    {"Всего стцион. оруд:", 15, 100, 95},
    {"завод Метал. ног:", 3, 250, 75},
    {"завод андройдных ног:", 4, 250, 85},
    {"завод гусиниц:", 5, 250, 95},
    {"завод антигравы:", 6, 250, 105},
    {"завод Пулеметов:", 7, 400, 75},
    {"завод пушечный:", 8, 400, 85},
    {"завод лазерный:", 9, 400, 95},
    {"завод ядрометный:", 10, 400, 105},
    {"завод ракетниц:", 11, 550, 75},
    {"завод А-бомб:", 12, 550, 85},
    {"завод электроники:", 13, 550, 95},
    {"завод биочипов:", 14, 550, 105},
};

}  // namespace

void DrawStatisticsBlock(World& w) {
    const int p = w.PanelTable[BasePanel][PanelPos];
    for (const CountLabel& l : Labels) {
        TextBegin(w, l.label);
        TextAdd(w, w.SideCounts[1][l.counter]);
        PutShadowed(w, p + l.dx + 1, l.y, -1, 0, 8, Blue);
    }
}

void ClickRadarScreen(World& w) { SwitchScreen(w, RadarPanel, BasePanel, BaseScreen); }
void ClickStatisticsScreen(World& w) { SwitchScreen(w, StatisticsPanel, BasePanel, BaseScreen); }

}  // namespace tv
