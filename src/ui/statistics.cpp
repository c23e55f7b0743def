#include <algorithm>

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

void ClickStatisticsScreen(Viewer& w) { SwitchScreen(w, StatisticsPanel, BasePanel, BaseScreen); }

}  // namespace tv
