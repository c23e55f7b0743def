// Shared set-up for the interface tests: a zeroed world with the start prices and stocks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "ui/ui.h"
#include "support/null_world.h"
#include "world/world.h"

namespace tv::test::ui {

inline void SetStartTables(Viewer& w) {
    ResetPartPrices(w);
    ResetSideStock(w);
    w.game->MapMaxX = w.game->MapMaxY = 500;
    w.Difficulty = 1;
    w.StartUpgrades = 1;
    w.StartResources = 2;
    w.SkinChoice = 1;
    InitSettings(w);
    ResetUpgradeTable(w);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStartTables(*wp);
        wp->HudLog = &log;
    }
    Viewer& W() { return *wp; }
    void Click(int x, int y) {
        W().MouseX = x;
        W().MouseY = y;
        ClickAndStart(W());
    }
    // The texts of one text pass at the current mouse position.
    const HudTextLog& Draw() {
        log.entries.clear();
        PutHudText(W());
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
    WorldPtr wp = tv::test::NullWorld();
    HudTextLog log;
    HudTextEntry missing{-1, -1, "<none>", 0, {1, 2, 3}};
};

inline bool Same(TextColour a, TextColour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace tv::test::ui
