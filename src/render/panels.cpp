/*
 * Paints the sliding panels with their contents, the build screen and the title screen's pictures.
 * A panel's entry in PanelTable decides both whether it shows and where its contents go, so a
 * panel and what lies on it slide together. DrawPanels paints from the research panel to the base
 * panel, later ones covering earlier ones, while PanelsHideTheView applies the same position tests
 * to say whether a panel covers the view. The drawing functions use the canvas and assets without
 * testing them, so both must be set beforehand.
 */
#include <algorithm>
#include <cmath>

#include "render/layout.h"
#include "render/render.h"
#include "world/weapons.h"

namespace tv {

namespace {

// A panel this far off the screen shows nothing; the bound keeps every sum of pixels in range.
bool FarOff(int32_t pos) { return pos < -1000000 || pos > 1000000; }

// Strengths and opacities from a sine are truncated toward zero.
int Trunc(double v) { return static_cast<int>(v); }

const ImageList& Menu(const Viewer& w) { return w.assets->lists[ListMenu]; }
const ImageList& Icons(const Viewer& w) { return w.assets->lists[ListIcons]; }

// Only the unit screen's selection is a unit slot.
bool SelectionIsUnit(const Viewer& w) {
    return w.GameState == UnitScreen && w.SelectedIndex >= 1 && w.SelectedIndex <= SlotCount;
}

// Call it after SelectionIsUnit has passed, because SelectedIndex is used here as a slot without a
// check. q is the panel's top, so the bars slide with it.
void DrawUnitBars(const Viewer& w, int q) {
    Canvas& c = *w.canvas;
    const ImageList& ico = Icons(w);
    const int32_t* u = w.game->ROBOTS[w.Side][w.SelectedIndex];
    const int32_t gun[3] = {u[Gun1], u[Gun2], u[Gun3]};
    const int32_t cool[3] = {u[Cool1], u[Cool2], u[Cool3]};
    // Stretches 0..100 over x 645..778 in whole pixels: 100 gives 645 + 133.
    auto xg = [](int g) { return 645 + 4 * g / 3; };
    for (int g = 0; g <= 100; ++g) {
        c.DrawPlain(ico, 3, xg(g), q + 42);
        for (int m = 0; m < 3; ++m)
            if (FiresShots(gun[m])) c.DrawPlain(ico, 3, xg(g), q + 80 + 20 * m);
    }
    // Life above 100 runs past the end of the track, and a value of 0 still leaves one mark.
    const int life = u[Life] % 256;
    for (int g = 0; g <= life; ++g) c.DrawPlain(ico, 2, xg(g), q + 42);
    for (int m = 0; m < 3; ++m) {
        if (!FiresShots(gun[m])) continue;
        // The cap of 66 ends the bar at 645 + 132 = 777, level with the track behind it.
        const int n = std::min(66, cool[m] % 256);
        for (int g = 0; g <= n; ++g) c.DrawPlain(ico, 4, 645 + 2 * g, q + 80 + 20 * m);
    }
}

int PartOpacity(const Viewer& w, int kind) { return PartAffordable(*w.game, w.Side, kind) ? 255 : 50; }

// An antigrav chassis carries a second and a third weapon only with their research.
int AntigravRule(const Viewer& w, int o) {
    // Dims every weapon offered, not one mount: with mount 1 filled and the second-weapon research
    // missing, the next weapon could not be carried, so the opacity drops to 50. Other chassis
    // pass o through unchanged.
    if (w.game->AssemblySlots[w.Side][AsmChassis] == PartAntigrav) {
        if (w.game->AssemblySlots[w.Side][AsmGun1] != 0 && w.game->UpgradeFlags[w.Side][ResearchAntigravGun2] == 0) o = 50;
        if (w.game->AssemblySlots[w.Side][AsmGun2] != 0 && w.game->UpgradeFlags[w.Side][ResearchAntigravGun3] == 0) o = 50;
    }
    return o;
}

void DrawPartIcons(const Viewer& w, int b) {
    Canvas& c = *w.canvas;
    const ImageList& foot = w.assets->lists[ListFoot];
    const ImageList& gun = w.assets->lists[ListGun];
    // In DrawRobot's numbering 127 is heading 7 with skin 1 (6 * 21 + 1), and the 120 used for
    // weapons below is turret 7 (6 * 20). AnimD then steps through the frames.
    for (int ch = 1; ch <= 4; ++ch)
        c.DrawAlpha(foot, (ch - 1) * 168 + 127 + w.game->AnimD, {b + 90 * ch - 20, 65, 200, 200}, PartOpacity(w, ch));

    for (int wp = 1; wp <= 4; ++wp)
        c.DrawAlpha(gun, (wp - 1) * 160 + 120 + w.game->AnimD, {b + 100 * wp, 300, 100, 100},
                    AntigravRule(w, PartOpacity(w, wp + 4)));
    c.DrawAlpha(gun, 760 + w.game->AnimD, {b + 100, 400, 100, 100}, AntigravRule(w, PartOpacity(w, PartRockets)));
    c.DrawAlpha(gun, 800, {b + 200, 400, 100, 100}, AntigravRule(w, PartOpacity(w, PartABomb)));

    int o = PartOpacity(w, PartElectronics);
    // Electronics in stock but with no first weapon to go with them get a middle strength, in
    // place of the affordable or dimmed one. The biochip below depends on electronics in the same
    // way.
    if (w.game->AssemblySlots[w.Side][AsmGun1] == 0 && w.game->SideStock[w.Side][StockOf(PartElectronics)] > 0) o = 150;
    c.DrawAlpha(gun, 808, {b + 300, 400, 100, 100}, o);

    o = PartOpacity(w, PartBiochip);
    if (w.game->AssemblySlots[w.Side][AsmElectronics] == 0 && w.game->SideStock[w.Side][StockOf(PartBiochip)] > 0) o = 150;
    c.DrawAlpha(gun, 816, {b + 400, 400, 100, 100}, o);
}

// Picture of each research description number.
constexpr int ResearchPicture[UpgradeRows + 1] = {0,  22, 11, 26, 28, 21, 19, 27, 29, 25, 24,
                                                  23, 32, 30, 20, 31, 33, 34, 35, 36, 37};

}  // namespace

void DrawResearchGrid(const Viewer& w) {
    Canvas& c = *w.canvas;
    const ImageList& ico = Icons(w);
    const int r = w.PanelTable[ResearchPanel][PanelPos];
    for (int i = 1; i <= UpgradeRows; ++i) {
        const Rect cell = ResearchCell(i);
        const int bx = cell.left, by = cell.top + r;
        const int32_t a = w.game->UpgradeTable[i][UpgAvail], d = w.game->UpgradeTable[i][UpgText];
        // The range test on d protects the lookup in ResearchPicture.
        if (a > 0 && d >= 1 && d <= UpgradeRows) c.DrawPlain(ico, ResearchPicture[d], bx, by);
        if (a == 2) {
            c.DrawAlpha(ico, 7, {bx + 1, by, 89, 90}, 155);
            c.DrawAlpha(ico, 7, {bx + 1, by + 1, 89, 89}, 155);
            c.DrawPlain(ico, 7, bx, by);
        }
        if (a > 0) c.DrawPlain(ico, 8, bx, by);
        if (a > 0 && i == w.SelectedUpgrade)
            c.DrawAdd(ico, 8, {bx, by, cell.width, cell.height}, Trunc(255 * std::sin(w.game->AnimA / 6.0)));
    }
    c.DrawPlain(ico, 8, ResearchBack.left, ResearchBack.top + r);
    c.DrawPlain(ico, 9, ResearchBack.left, ResearchBack.top + r);
    const int sel = w.SelectedUpgrade;
    // The buy button appears for availability 1 alone; the range test has to come first because
    // sel indexes the table.
    if (sel >= 1 && sel <= UpgradeRows && w.game->UpgradeTable[sel][UpgAvail] == 1) {
        c.DrawPlain(ico, 10, ResearchBuy.left, ResearchBuy.top + r);
        c.DrawPlain(ico, 8, ResearchBuy.left, ResearchBuy.top + r);
    }
}

void DrawSideStatistics(const Viewer& w) {
    Canvas& c = *w.canvas;
    const ImageList& ico = Icons(w);
    const ImageList& flags = SideList(w, ListFlags);
    // Marks from x 200 + 2k: none of them shows once it starts past the screen's right edge.
    constexpr int VisibleMarks = (ScreenW - 1 - 200) / 2;
    // The flag is added at full strength once per mark; after 63 additions every channel it
    // touches is saturated, so further ones change nothing.
    constexpr int SaturatingAdds = 63;
    // Three charts, one below the other: robots, bases, then factories summed over their kinds in
    // 64 bits. Chart 2, side 3 has its marks at y = 300 + 60 - 100 = 260. A count of zero or less
    // leaves out the flag too.
    for (int z = 1; z <= 3; ++z)
        for (int s = 1; s <= SideCount; ++s) {
            int64_t n = 0;
            if (z < 3) {
                n = w.game->SideCounts[s][z == 1 ? CountRobots : CountBases];
            } else {
                for (int kind = 1; kind <= PartKinds; ++kind) n += w.game->SideCounts[s][CountFactories(kind)];
            }
            if (n <= 0) continue;
            const int y = 150 * z + 20 * s - 100;
            // The marks lie right of the flag's box, so drawing all marks before the flags
            // gives the same picture as interleaving them.
            const int marks = int(std::min<int64_t>(n, VisibleMarks));
            for (int k = 1; k <= marks; ++k) {
                // In the first two charts each tenth mark up to 70 uses another picture, so the
                // count can be read off in tens.
                const bool tick = z < 3 && k % 10 == 0 && k <= 70;
                c.DrawPlain(ico, tick ? 3 : 4, 200 + 2 * k, y);
            }
            const int adds = int(std::min<int64_t>(n, SaturatingAdds));
            for (int k = 1; k <= adds; ++k)
                c.DrawAdd(flags, (s - 1) * 20 + w.game->AnimC, {150, 150 * z + 20 * s - 108, 50, 20}, 255);
        }
}

bool BasePanelShown(const Viewer& w) {
    const int32_t base = w.PanelTable[BasePanel][PanelPos];
    return base > -800 && !FarOff(base);
}

// The limits, picture numbers and positions must match those in DrawPanels; if they drift apart,
// the answer no longer describes what is painted. Without assets no panel can be measured, so the
// view counts as visible.
bool PanelsHideTheView(const Viewer& w) {
    if (!w.assets) return false;
    const auto& t = w.PanelTable;
    const int32_t research = t[ResearchPanel][PanelPos];
    if (research > -600 && !FarOff(research) && Canvas::CoversScreen(Menu(w), 2, 0, research)) return true;
    const int32_t radar = t[RadarPanel][PanelPos];
    if (radar < 800 && !FarOff(radar) && Canvas::CoversScreen(Menu(w), 7, radar, 0)) return true;
    const int32_t stats = t[StatisticsPanel][PanelPos];
    if (stats < 800 && !FarOff(stats) && Canvas::CoversScreen(Menu(w), 7, stats, 0)) return true;
    return BasePanelShown(w) && Canvas::CoversScreen(Menu(w), 0, t[BasePanel][PanelPos], 0);
}

// The limits are the parked positions: research and unit info slide vertically and vanish at -600
// and -200, the base panel leaves to the left at -800, and the others go right at 800.
void DrawPanels(const Viewer& w) {
    Canvas& c = *w.canvas;
    const auto& t = w.PanelTable;

    const int32_t research = t[ResearchPanel][PanelPos];
    if (research > -600 && !FarOff(research)) {
        c.DrawPlain(Menu(w), 2, 0, research);
        DrawResearchGrid(w);
    }
    const int32_t radar = t[RadarPanel][PanelPos];
    if (radar < 800 && !FarOff(radar)) {
        c.DrawPlain(Menu(w), 7, radar, 0);
        DrawWorldMap(w);
    }
    const int32_t stats = t[StatisticsPanel][PanelPos];
    if (stats < 800 && !FarOff(stats)) {
        c.DrawPlain(Menu(w), 7, stats, 0);
        DrawSideStatistics(w);
    }
    const int32_t info = t[UnitInfoPanel][PanelPos];
    if (info > -200 && !FarOff(info)) {
        c.DrawPlain(Menu(w), 6, 600, info);
        if (SelectionIsUnit(w)) DrawUnitBars(w, info);
    }
    // No FarOff test is needed here, as DrawRadar makes its own.
    if (t[HudBarPanel][PanelPos] < 800) DrawRadar(w);
    const int32_t orders = t[OrdersPanel][PanelPos];
    if (orders < 800 && !FarOff(orders)) c.DrawPlain(Menu(w), 1, orders, 150);
    if (BasePanelShown(w)) {
        const int32_t base = t[BasePanel][PanelPos];
        c.DrawPlain(Menu(w), 0, base, 0);
        DrawPartIcons(w, base);
    }
}

void DrawBuildScreen(const Viewer& w) {
    Canvas& c = *w.canvas;
    const ImageList& ico = Icons(w);
    const int32_t b = w.PanelTable[BasePanel][PanelPos];
    if (FarOff(b)) return;
    const uint8_t* u = w.game->UpgradeFlags[w.Side];
    struct Bar {
        // One bar: segment k, counted from 1, is picture item at x = b + x0 + spacing * k, so x0
        // lies one spacing left of the first segment.
        int y, item, x0, segments, spacing;
    };
    // Under each weapon its damage and its reload in fives of ticks; the machine gun's damage
    // bar is a single segment and the rockets' reload bar a fixed 40, whatever the fight says.
    const Bar bars[] = {
        {270, 4, 120, 10, 2},
        {270, 4, 210, 5, 2},
        {270, 4, 300, 20, 2},
        {270, 4, 390, 10 + 25 * u[ResearchAntigravSpeed] + 25 * u[ResearchHyperdrive], 2},
        {370, 2, 120, 1, 2},
        {370, 2, 220, WeaponDamage(u, 2), 2},
        {370, 2, 320, WeaponDamage(u, 3), 2},
        {370, 2, 420, WeaponDamage(u, 4), 2},
        {385, 3, 120, WeaponReload(u, 1) / 5, 2},
        {385, 3, 220, WeaponReload(u, 2) / 5, 2},
        {385, 3, 320, WeaponReload(u, 3) / 5, 2},
        {385, 3, 420, WeaponReload(u, 4) / 5, 2},
        {470, 2, 120, WeaponDamage(u, 5), 1},
        {485, 3, 120, 40, 2},
    };
    for (const Bar& bar : bars) {
        // A segment whose left edge is past the screen draws nothing.
        const int last = std::min(bar.segments, (ScreenW - 1 - b - bar.x0) / bar.spacing);
        for (int k = 1; k <= last; ++k) c.DrawPlain(ico, bar.item, b + bar.x0 + bar.spacing * k, bar.y);
    }

    const ImageList& gun = w.assets->lists[ListGun];
    const uint8_t* a = w.game->AssemblySlots[w.Side];
    if (a[AsmChassis] > 0) c.DrawPlain(w.assets->lists[ListFoot], (a[AsmChassis] - 1) * 168, b + 500, 180);
    const int mountY[3] = {230, 215, 200};
    // Relies on the three weapon slots being consecutive. A part number of 0 is an empty mount and
    // would give a negative item.
    for (int m = 0; m < 3; ++m)
        if (a[AsmGun1 + m] > 0) c.DrawPlain(gun, (a[AsmGun1 + m] - 1) * 160, b + 550, mountY[m]);
    // The equipment sits on the highest filled mount; with none, where mount 1 would be.
    int e = 3;
    // The order matters: later tests overwrite earlier ones, so the highest filled mount wins even
    // above an empty one. With mount 1 alone e = 2, which puts electronics at 185 + 30 = 215, the
    // height of mount 2, and the biochip 15 pixels higher.
    if (a[AsmGun1] > 0) e = 2;
    if (a[AsmGun2] > 0) e = 1;
    if (a[AsmGun3] > 0) e = 0;
    if (a[AsmElectronics] != 0) c.DrawPlain(gun, 809, b + 550, 185 + 15 * e);
    if (a[AsmBiochip] != 0) c.DrawPlain(gun, 818, b + 550, 170 + 15 * e);
}

void DrawTopBar(const Viewer& w) { w.canvas->DrawPlain(Menu(w), 3, 275, 0); }

void DrawTitleBackdrop(const Viewer& w) {
    Canvas& c = *w.canvas;
    const ImageList& ico = Icons(w);
    // Takes the picture and place of the next draw as arguments, so keep the two calls in step.
    c.DrawAlphaUnder(ico, 39, {0, 0, 800, 600}, 200, Menu(w), 4, 0, 0);
    c.DrawPlain(Menu(w), 4, 0, 0);
    for (int i = 0; i <= 27; ++i) {
        // A horizontal line of 28 pieces follows the mouse in steps of 11 pixels, rounded down:
        // MouseY 305 gives 297. Adding i / 3.0 to the phase makes the glow run left as AnimA
        // grows.
        if (w.MouseY > 200 && w.MouseY < 515)
            c.DrawAdd(ico, 41, {160 + 17 * i, (w.MouseY / 11) * 11, 18, 4},
                      Trunc(255 * std::sin(w.game->AnimA / 4.0 + i / 3.0)));
        // The vertical line rounds up instead, 305 giving 308, and subtracting i / 4.0 sends its
        // glow downwards.
        if (w.MouseX > 150 && w.MouseX < 625)
            c.DrawAdd(ico, 41, {((w.MouseX + 10) / 11) * 11, 200 + 11 * i, 4, 10},
                      Trunc(255 * std::sin(w.game->AnimA / 4.0 - i / 4.0)));
    }
    // Comes last so that the fade covers the whole title picture.
    if (w.FadeLevel > 20) c.DrawAlpha(ico, 40, {0, 0, 800, 600}, w.FadeLevel);
}

// Makes a plate of another size by joining four corner pieces of the 508 x 334 original, leaving
// out its middle so that the edges keep their look. A larger r still gets 508 x 334, from its top
// left corner.
void DrawSmallPlate(const Viewer& w, Rect r) {
    // The plate of the title picture, its hazard edge included.
    constexpr int PlateL = 146, PlateT = 188, PlateR = 654, PlateB = 522;
    const int hw = std::clamp(r.width / 2, 0, (PlateR - PlateL) / 2);
    const int hh = std::clamp(r.height / 2, 0, (PlateB - PlateT) / 2);
    // The right and lower pieces take the remainder, so odd sizes leave no gap: width 301 splits
    // into 150 and 151. The second bound stops the pieces from overlapping in the source.
    const int rw = std::min(r.width - hw, PlateR - PlateL - hw), rh = std::min(r.height - hh, PlateB - PlateT - hh);
    Canvas& c = *w.canvas;
    const ImageList& m = Menu(w);
    c.DrawPlainPart(m, 4, {PlateL, PlateT, hw, hh}, r.left, r.top);
    c.DrawPlainPart(m, 4, {PlateR - rw, PlateT, rw, hh}, r.left + hw, r.top);
    c.DrawPlainPart(m, 4, {PlateL, PlateB - rh, hw, rh}, r.left, r.top + hh);
    c.DrawPlainPart(m, 4, {PlateR - rw, PlateB - rh, rw, rh}, r.left + hw, r.top + hh);
}

}  // namespace tv
