#include "ui/steps.h"

#include <algorithm>

#include "platform/platform.h"
#include "render/render.h"
#include "sim/commands.h"
#include "sim/sim.h"

namespace tv {

const int32_t* SelectedUnit(const Viewer& w) {
    const int s = w.SelectedIndex;
    return (s >= 1 && s <= SlotCount) ? w.game->ROBOTS[w.Side][s] : nullptr;
}

void SetFollowOffset(Viewer& w) {
    const int32_t* u = w.GameState == UnitScreen ? SelectedUnit(w) : nullptr;
    w.FollowDX = u ? u[XX] : 0;
    w.FollowDY = u ? u[YY] : 0;
}

void TickGame(Viewer& w) {
    // A watched replay ticks by its own events.
    if (w.game->Paused != 0 || w.watch) return;
    for (int n = StepsDue(*w.game, PacedClock::Tick); n > 0; --n) {
        if (w.gameLog) w.gameLog->Tick(*w.game);
        else TickStep(*w.game);
    }
}

namespace {

constexpr uint32_t Bit(int k) { return uint32_t{1} << k; }

// One move of the view by (dx, dy) cells where the bound allows it; a move that would take the
// last seen cell off the picture is not made, so the view is never lost in the unexplored dark.
void Move(Viewer& w, int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    const int32_t x = w.ViewX + dx, y = w.ViewY + dy;
    if (ShowsSeenLand(w, w.ViewX, w.ViewY) && !ShowsSeenLand(w, x, y)) return;
    w.ViewX = x;
    w.ViewY = y;
}

// The four tests of the edges, each on its own, so a corner applies two of them.
void ScrollStep(Viewer& w, bool up, bool left, bool down, bool right) {
    const int32_t maxX = w.game->MapMaxX - 9, maxY = w.game->MapMaxY - 9;
    if (up) Move(w, w.ViewX > 0 ? -1 : 0, w.ViewY > 0 ? -1 : 0);
    if (left) Move(w, w.ViewX > 0 ? -1 : 0, w.ViewY < maxY ? 1 : 0);
    if (down) Move(w, w.ViewX < maxX ? 1 : 0, w.ViewY < maxY ? 1 : 0);
    if (right) Move(w, w.ViewX < maxX ? 1 : 0, w.ViewY > 0 ? -1 : 0);
}

}  // namespace

void EdgeScroll(Viewer& w) {
    const uint32_t keys = w.KeysHeldBefore;  // as this frame's poll found them
    bool up = keys & Bit(KeyUp), left = keys & Bit(KeyLeft), down = keys & Bit(KeyDown), right = keys & Bit(KeyRight);
    // The last position seen before the pointer left would otherwise scroll on to the map's edge.
    if (w.platform->input->PointerInPicture()) {
        up = up || w.MouseY <= 0;
        left = left || w.MouseX <= 0;
        down = down || w.MouseY > 598;
        right = right || w.MouseX > 798;
    }
    if (!up && !left && !down && !right) return;
    const int speed = w.ScrollSpeed >= 1 && w.ScrollSpeed <= ScrollSpeeds ? w.ScrollSpeed : DefaultScrollSpeed;
    const int halves = w.ScrollPhase + ScrollHalfCells[speed];
    w.ScrollPhase = uint8_t(halves % 2);
    for (int i = 0; i < halves / 2; ++i) ScrollStep(w, up, left, down, right);
}

void CentreViewOn(Viewer& w, int x, int y) {
    // The cell in the middle of the picture is six cells down both axes from the top one.
    w.ViewX = std::clamp(x - 6, 0, std::max(0, w.game->MapMaxX - 9));
    w.ViewY = std::clamp(y - 6, 0, std::max(0, w.game->MapMaxY - 9));
}

void JumpToNext(Viewer& w, Key k) {
    const Game& g = *w.game;
    if (w.Side < 1 || w.Side > SideCount) return;
    if (k == KeyNextBase) {
        for (int n = 1; n <= BaseCount; ++n) {
            const int b = (std::clamp(w.JumpBase, 0, BaseCount) + n - 1) % BaseCount + 1;
            if (g.BaseTable[b][BldOwner] != w.Side) continue;
            w.JumpBase = b;
            CentreViewOn(w, g.BaseTable[b][BldX], g.BaseTable[b][BldY]);
            return;
        }
    } else if (k == KeyNextRobot) {
        for (int n = 1; n <= RobotSlots; ++n) {
            const int r = (std::clamp(w.JumpRobot, 0, RobotSlots) + n - 1) % RobotSlots + 1;
            if (g.ROBOTS[w.Side][r][Life] <= 0) continue;
            w.JumpRobot = r;
            CentreViewOn(w, g.ROBOTS[w.Side][r][X], g.ROBOTS[w.Side][r][Y]);
            return;
        }
    }
}

void SlidePanels(Viewer& w) {
    auto& t = w.PanelTable;
    int32_t& base = t[BasePanel][PanelPos];
    if (t[BasePanel][PanelOpen] == 1) {
        if (base < 0) base += 150;
    } else if (base > -800) {
        base -= 150;
    }
    if (w.SelectedIndex <= RobotSlots) {
        int32_t& orders = t[OrdersPanel][PanelPos];
        if (t[OrdersPanel][PanelOpen] == 1) {
            if (orders > 650) orders -= 40;
        } else if (orders < 840) {
            orders += 40;
        }
    }
    int32_t& research = t[ResearchPanel][PanelPos];
    if (t[ResearchPanel][PanelOpen] == 1) {
        if (research < 0) research += 100;
    } else if (research > -600) {
        research -= 100;
    }
    int32_t& bar = t[HudBarPanel][PanelPos];
    if (t[HudBarPanel][PanelOpen] == 1) {
        if (bar > 650) bar -= 25;
    } else if (bar < 800) {
        bar += 25;
    }
    int32_t& info = t[UnitInfoPanel][PanelPos];
    if (t[UnitInfoPanel][PanelOpen] == 1) {
        if (info <= -10) info += 20;
    } else if (info > -200) {
        info -= 20;
    }
    for (int rec : {RadarPanel, StatisticsPanel}) {
        int32_t& p = t[rec][PanelPos];
        if (t[rec][PanelOpen] == 1) {
            if (p > 0) p -= 100;
        } else if (p < 800) {
            p += 100;
        }
    }
}

void ViewUnderPanels(Viewer& w) {
    SlidePanels(w);
    if (!PanelsHideTheView(w)) {
        DrawTerrain(w);
        DrawWorldObjects(w);
    }
    DrawPanels(w);
}

void LeaveLostBaseScreen(Viewer& w) {
    // Outside the unit screen the selection names a base.
    const int k = w.SelectedIndex;
    if (w.GameState == UnitScreen || k < 1 || k > BaseCount) return;
    if (!BasePanelShown(w) || w.game->BaseTable[k][BldOwner] < 2) return;
    w.PanelTable[BasePanel][PanelOpen] = 0;
    w.PanelTable[HudBarPanel][PanelOpen] = 1;
    w.GameState = MapView;
}

void StoreHoverCell(Viewer& w, std::optional<uint16_t> maskColour) {
    if (!maskColour) return;
    const int u = w.MouseX / 100, v = w.MouseY / 58;
    w.HoverCellDX = v + u - 3;
    w.HoverCellDY = v - u + 4;
    // The mask's corners name the four neighbours of the block's centre cell; any colour but
    // these leaves the cursor where it was.
    switch (*maskColour) {
        case 0xF800: w.CursorDX = -50; w.CursorDY = -29; w.HoverCellDX -= 1; break;
        case 0x07E0: w.CursorDX = 50;  w.CursorDY = -29; w.HoverCellDY -= 1; break;
        case 0x001F: w.CursorDX = -50; w.CursorDY = 29;  w.HoverCellDY += 1; break;
        case 0x07FF: w.CursorDX = 50;  w.CursorDY = 29;  w.HoverCellDX += 1; break;
        case 0x0000: w.CursorDX = 0;   w.CursorDY = 0;   break;
        default: break;
    }
}

void AdvanceTitleTour(Viewer& w) {
    // Behind the game menu and its slot screens the view is the game's own.
    if (w.GameState == GameMenu || w.GameState == SaveScreen || w.GameState == LoadScreen) return;
    switch (w.game->SlowTicks) {
        case 26: w.ViewX = -2, w.ViewY = -2; break;
        case 17: w.ViewX = 120, w.ViewY = 22; break;
        case 7: w.ViewX = 0, w.ViewY = 0; break;
        case 9: w.ViewX = 90, w.ViewY = 56; break;
        default: break;
    }
}

void EndIntro(Viewer& w) {
    // At or past 2: frames stop while the window is inactive, and may miss the tick that made it 2.
    if (w.game->SlowTicks >= 2 && w.GameState == IntroScreen) w.GameState = MainMenu;
}

void FadeTitle(Viewer& w) {
    if (w.FadeLevel > 10) w.FadeLevel = uint8_t(w.FadeLevel - 10);
    if (w.GameState == IntroScreen) w.FadeLevel = 255;
}

}  // namespace tv
