#include <charconv>

#include "render/assets.h"
#include "ui/ui.h"

namespace tv {

void TextBegin(World& w, std::string_view s) { w.UiText.assign(s); }

void TextAdd(World& w, std::string_view s) { w.UiText.append(s); }

void TextAdd(World& w, int64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    w.UiText.append(buf, r.ptr);
}

void PutText(World& w, int x, int y, int points, TextColour colour) {
    if (w.assets && w.canvas && w.assets->text->IsOpen())
        w.assets->text->Draw(*w.canvas, x, y, w.UiText, points, colour);
    if (w.HudLog) w.HudLog->entries.push_back({x, y, w.UiText, points, colour});
}

void PutText(World& w, int x, int y, std::string_view s, int points, TextColour colour) {
    TextBegin(w, s);
    PutText(w, x, y, points, colour);
}

TextColour MenuGreen(const World& w) { return FromBgr(uint32_t(32768 + 5 * int(w.AnimA))); }

namespace {
constexpr const char* WeekdayNames[8] = {
    nullptr, "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Субота", "Воскресенье",
};
}  // namespace

void DrawClockLine(World& w) {
    TextBegin(w, "день:");
    TextAdd(w, w.DayCount);
    PutText(w, 310, 17, 8, Black);
    PutText(w, 310, 18, 8, Blue);
    if (w.Weekday >= 1 && w.Weekday <= 7) {
        PutText(w, 370, 17, WeekdayNames[w.Weekday], 8, Black);
        PutText(w, 370, 18, 8, Blue);
    }
    TextBegin(w);
    TextAdd(w, w.Hour);
    TextAdd(w, ":");
    TextAdd(w, w.Minute);
    PutText(w, 450, 12, 16, Black);
    // The flicker draws from the shared generator even when nothing is drawn, so a run without
    // pictures takes the same random sequence.
    int r = RandomBelow(w, 2);
    PutText(w, 450, 14, 16, FromBgr(uint32_t(32768 + 4 * int(w.AnimA) - 5 * r)));
}

void DrawHudText(World& w) {
    const int s = w.GameState;
    if (s == MainMenu) DrawMainMenu(w);
    else if (s == GameMenu) DrawGameMenu(w);
    else if (s == OptionsMenu) DrawOptionsMenu(w);
    else if (s == GameTypeMenu) DrawGameTypeMenu(w);
    else if (s == MapList) DrawMapList(w);
    else if (s == NewGameSetup) DrawNewGameSetup(w);
    else if (s == UnitScreen) DrawUnitScreenText(w);
    else if (s == ResearchScreen) DrawResearchText(w);
    else if (s == BaseScreen) DrawBaseScreenText(w);
    if (s >= MapView && s <= ResearchScreen) DrawClockLine(w);
}

}  // namespace tv
