/*
 * Handles the player's clicks on the map view, the unit screen and the base screen, and writes the
 * texts of the last two. A click on the map stores the base or unit it found in SelectedIndex, and
 * the screen opened next works from that number. Changing screens means setting the open flags in
 * PanelTable together with GameState, so the two must stay in step. An order for a unit goes out
 * through IssueCommand and is not written into the unit's record here.
 */
#include "sim/commands.h"
#include "ui/ui.h"
#include "world/cells.h"

namespace tv {

namespace {

bool IsBase(int k) { return k >= 1 && k <= BaseCount; }
// Slots count from 1, so the 0 that CloseUnitScreen leaves in SelectedIndex is refused here.
bool IsSlot(int n) { return n >= 1 && n <= SlotCount; }

void SetPanel(Viewer& w, int panel, int open) { w.PanelTable[panel][PanelOpen] = open; }

// Undoes what ClickMapView did to open the unit screen: both panels and the state have to go back
// together.
void CloseUnitScreen(Viewer& w) {
    w.SelectedIndex = 0;
    SetPanel(w, OrdersPanel, 0);
    SetPanel(w, UnitInfoPanel, 0);
    w.GameState = MapView;
}

bool HasABomb(const int32_t* u) { return u[Gun1] == 6 || u[Gun2] == 6 || u[Gun3] == 6; }

// The index is the row on the screen and, for rows 0 to 7, also the order number sent and compared
// with u[Order]. The null entries keep later rows at their height, so row 11 stays the way out.
constexpr const char* OrderRows[12] = {
    N_("Держать позицию"),  N_("Патрулировать"),  N_("Разведать территорию"), N_("Найти и уничтожить"),
    N_("Захватить заводы"), N_("Захватить Базы"), N_("Ликвидировать завод"),  N_("Ликвидировать Базу"),
    nullptr,                N_("Ручной режим"),   nullptr,                    N_("Оставить робота"),
};

}  // namespace

void SwitchScreen(Viewer& w, int closePanel, int openPanel, int state) {
    SetPanel(w, closePanel, 0);
    SetPanel(w, openPanel, 1);
    w.GameState = uint8_t(state);
}

// ---- Map view ---------------------------------------------------------------------------------

void ClickMapView(Viewer& w) {
    // While a replay is watched this takes every click, so nothing on the map can be selected.
    if (ClickWatchControls(w)) return;
    const int hx = w.ViewX + w.HoverCellDX;
    const int hy = w.ViewY + w.HoverCellDY;
    // A base is looked for from one cell left of the pointer to three right, and from its row to
    // three below. With the pointer at (10, 10) that is x 9 to 13 and y 10 to 13. The search comes
    // before the unit's, so a base of the viewer's side in reach wins over a unit right under the
    // pointer.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = 0; dy <= 3; ++dy) {
            const int x = hx + 1 + dx, y = hy + dy;
            if (!OnMap(x, y)) continue;
            const int32_t c = w.game->MapLayers[Occupant][x][y];
            if (c > BaseCode && c < FactoryCode) {
                const int k = c - BaseCode;
                // A code past the base table names no base.
                if (!IsBase(k) || w.game->BaseTable[k][BldOwner] != w.Side) continue;
                w.SelectedIndex = k;
                SwitchScreen(w, HudBarPanel, BasePanel, BaseScreen);
                return;
            }
        }
    }
    if (!OnMap(hx, hy)) return;
    const int32_t c = w.game->MapLayers[Occupant][hx][hy];
    // The cell's code is used directly as the slot number. The unit screen checks it with IsSlot
    // before using it.
    if (c >= 1 && c <= 499) {
        w.SelectedIndex = c;
        SetPanel(w, OrdersPanel, 1);
        SetPanel(w, UnitInfoPanel, 1);
        w.GameState = UnitScreen;
    }
}

// ---- Unit screen ------------------------------------------------------------------------------

void ClickUnitScreen(Viewer& w) {
    if (w.MouseX < 600) {
        CloseUnitScreen(w);
        return;
    }
    // Clicks beside the rows, such as x 620, leave the screen open and do nothing.
    if (!(w.MouseX > 650 && w.MouseX < 750)) return;
    int row = -1;
    // Rows stand 20 apart but only 15 of each take the click: y 215 is row 2 (210 to 224), while y
    // 228 falls in the gap and leaves row at -1.
    for (int r = 0; r <= 11; ++r)
        if (w.MouseY >= 170 + 20 * r && w.MouseY < 185 + 20 * r) row = r;
    if (row < 0) return;
    // Handled before the slot check, so the screen can be left whatever SelectedIndex holds.
    if (row == 11) {
        CloseUnitScreen(w);
        return;
    }
    if (!IsSlot(w.SelectedIndex)) return;
    // Rows 8 to 10 give no order.
    if (row <= 7) IssueCommand(w, {uint8_t(w.Side), CommandKind::SetOrder, w.SelectedIndex, row});
}

void PutUnitScreenText(Viewer& w) {
    const int n = w.SelectedIndex;
    if (!IsSlot(n)) return;
    const int32_t* u = w.game->ROBOTS[w.Side][n];
    const int p = w.PanelTable[UnitInfoPanel][PanelPos];
    // Slots above RobotSlots are guns and are numbered from 1 again: slot RobotSlots + 3 shows as
    // 3.
    if (n <= RobotSlots) TextFormat(w, Tr(w, "Робот №:%1$d"), {n});
    else TextFormat(w, Tr(w, "Орудие №:%1$d"), {n - RobotSlots});
    PutText(w, 640, p + 15, 8, Lime);
    TextFormat(w, Tr(w, "Энергия:%1$d%%"), {u[Life]});
    PutText(w, 640, p + 25, 8, Lime);
    PutText(w, 640, p + 55, Tr(w, "Готовность орудий:"), 8, Lime);

    if (n > RobotSlots) return;
    const int x = w.PanelTable[OrdersPanel][PanelPos] + 20;
    const bool bomb = HasABomb(u);
    for (int r = 0; r <= 11; ++r) {
        if (!OrderRows[r]) continue;
        TextColour c = Lime;
        // The present order is tested first, so it stays red even on rows 6 and 7 without a bomb.
        if (r <= 7 && u[Order] == r) c = Red;
        else if ((r == 6 || r == 7) && !bomb) c = Green;
        PutText(w, x, 170 + 20 * r, Tr(w, OrderRows[r]), 8, c);
    }
}

// ---- Base screen: button row and counters ----------------------------------------------------

bool ClickBaseButtons(Viewer& w) {
    const int mx = w.MouseX, my = w.MouseY;
    struct Button {
        int x1, x2, y1, y2;
        int panel, state;
    };
    static constexpr Button Buttons[4] = {
        {610, 700, 495, 510, HudBarPanel, MapView},            // "Выход"
        {500, 600, 495, 510, ResearchPanel, ResearchScreen},   // "Улучшения"
        {500, 600, 435, 450, RadarPanel, RadarScreen},         // "Радар"
        {500, 600, 450, 470, StatisticsPanel, StatisticsScreen},  // "Статистика"
    };
    for (const Button& b : Buttons) {
        // The edges themselves do not count: at x 550, y 450 lies between the radar and statistics
        // buttons and hits neither.
        if (mx > b.x1 && mx < b.x2 && my > b.y1 && my < b.y2) {
            SwitchScreen(w, BasePanel, b.panel, b.state);
            return true;
        }
    }
    if (mx > 600 && mx < 700 && my > 435 && my < 450) {  // "Выпустить"
        ClickRelease(w);
        return true;
    }
    return false;
}

void ClickBaseScreen(Viewer& w) {
    // Construction gets only the clicks that hit no button.
    if (ClickBaseButtons(w)) return;
    ClickConstruction(w);
}

void PutBaseScreenText(Viewer& w) {
    const int p = w.PanelTable[BasePanel][PanelPos];
    PutText(w, p + 510, 433, Tr(w, "Радар"), 12, Blue);
    PutText(w, p + 605, 433, Tr(w, "Выпустить"), 12, BaseEntranceOccupied(*w.game, w.SelectedIndex) ? Red : Blue);
    PutText(w, p + 510, 453, Tr(w, "Статистика"), 12, Blue);
    PutText(w, p + 605, 453, Tr(w, "Очистить"), 12, Black);
    PutText(w, p + 510, 473, Tr(w, "Охрана"), 12, Black);
    PutText(w, p + 510, 495, Tr(w, "Улучшения"), 12, Blue);
    PutText(w, p + 605, 495, Tr(w, "Выход"), 12, Blue);

    // TRANSLATORS: side 1's credits on the base screen.
    TextFormat(w, Tr(w, "$%1$d"), {w.game->SideStock[w.Side][Credits]});
    PutText(w, p + 550, 400, 8, Blue);
    constexpr int rowY[3] = {280, 400, 500};
    for (int band = 0; band < 3; ++band) {
        for (int i = 1; i <= 4; ++i) {
            // Three bands of four give kinds 1 to 12: band 1 with i = 2 is kind 6, written at p +
            // 210, 400.
            const int kind = 4 * band + i;
            // TRANSLATORS: parts of one kind in store, then the price of one.
            TextFormat(w, Tr(w, "%1$d\\%2$d"), {w.game->SideStock[w.Side][StockOf(kind)], w.game->PartPrice[w.Side][kind]});
            PutText(w, p + 100 * i + 10, rowY[band], 8, Blue);
        }
    }
    PutStatisticsBlock(w);
    PutPartUnderPointer(w);
}

}  // namespace tv
