// Shared set-up for the interface tests: a zeroed world with the start prices and stocks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "ui/ui.h"
#include "world/world.h"

namespace tv::test {

inline void SetStartTables(World& w) {
    constexpr int32_t prices[13] = {0, 850, 450, 1200, 2000, 200, 500, 400, 1000, 2000, 5000, 400, 9000};
    constexpr int32_t stock[14] = {0, 300000, 300, 200, 1000, 1000, 500, 200, 300, 100, 90, 10, 500, 400};
    for (int s = 1; s <= SideCount; ++s) {
        for (int k = 1; k <= PartKinds; ++k) w.PartPrice[s][k] = prices[k];
        for (int f = 1; f <= StockFields; ++f) w.SideStock[s][f] = stock[f];
    }
    w.MapMaxX = w.MapMaxY = 500;
    w.Difficulty = 1;
    w.StartUpgrades = 1;
    w.StartResources = 2;
    w.SkinChoice = 1;
    w.MusicOn = w.EffectsOn = w.CarsOn = 1;
    w.VersionLabel = "1.0 demo";
    ResetUpgradeTable(w);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStartTables(*wp);
        wp->HudLog = &log;
    }
    World& W() { return *wp; }
    void Click(int x, int y) {
        W().MouseX = x;
        W().MouseY = y;
        HandleClick(W());
    }
    // The texts of one text pass at the current mouse position.
    const HudTextLog& Draw() {
        log.entries.clear();
        DrawHudText(W());
        return log;
    }
    // The last text written at (x, y); a "<none>" entry when there is none.
    const HudTextEntry* At(int x, int y) const {
        const HudTextEntry* found = &missing;
        for (const auto& e : log.entries)
            if (e.x == x && e.y == y) found = &e;
        return found;
    }
    bool Has(int x, int y) const { return At(x, y) != &missing; }
    const HudTextEntry* Find(const std::string& text) const {
        for (const auto& e : log.entries)
            if (e.text == text) return &e;
        return nullptr;
    }
    WorldPtr wp = NewWorld();
    HudTextLog log;
    HudTextEntry missing{-1, -1, "<none>", 0, {1, 2, 3}};
};

inline bool Same(TextColour a, TextColour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace tv::test
