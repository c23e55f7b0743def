/*
 * Builds and puts out the text of the screens. A string is gathered in the shared w.UiText by
 * TextBegin, TextAdd or TextFormat, and PutText or PutShadowed then puts it out, so each text must
 * be put before the next is begun.
 */
#include <charconv>

#include "render/assets.h"
#include "ui/screens.h"
#include "ui/ui.h"

namespace tv {

void TextBegin(Viewer& w, std::string_view s) { w.UiText.assign(s); }

void TextAdd(Viewer& w, std::string_view s) { w.UiText.append(s); }

void TextAdd(Viewer& w, int64_t n) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    w.UiText.append(buf, r.ptr);
}

void TextFormat(Viewer& w, std::string_view message, std::initializer_list<TextArg> args) {
    w.UiText.clear();
    FormatText(w.UiText, message, args);
}

void PutText(Viewer& w, int x, int y, int points, TextColour colour) {
    if (w.assets && w.canvas && w.assets->text->IsOpen())
        w.assets->text->Draw(*w.canvas, x, y, w.UiText, points, colour);
    // Logged apart from the drawing, so the log fills even without assets or a canvas.
    if (w.HudLog) w.HudLog->entries.push_back({x, y, w.UiText, points, colour});
}

void PutText(Viewer& w, int x, int y, std::string_view s, int points, TextColour colour) {
    TextBegin(w, s);
    PutText(w, x, y, points, colour);
}

void PutShadowed(Viewer& w, int x, int y, int dx, int dy, int points, TextColour colour) {
    PutText(w, x, y, points, Black);
    PutText(w, x + dx, y + dy, points, colour);
}

// 32768 is 0x8000, which sets the middle byte to 128; AnimA moves the low byte in steps of 5, so
// 10 gives 0x8032.
TextColour MenuGreen(const Viewer& w) { return FromBgr(uint32_t(32768 + 5 * int(w.game->AnimA))); }

namespace {
constexpr const char* WeekdayNames[8] = {
    nullptr,       N_("Понедельник"), N_("Вторник"),  N_("Среда"),
    N_("Четверг"), N_("Пятница"),     N_("Субота"),   N_("Воскресенье"),
};
}  // namespace

void PutClockLine(Viewer& w) {
    TextFormat(w, Tr(w, "день:%1$d"), {w.game->DayCount});
    PutShadowed(w, 310, 17, 0, 1, 8, Blue);
    // Entry 0 of the table is null, and a day outside 1 .. 7 is left out.
    if (w.game->Weekday >= 1 && w.game->Weekday <= 7) {
        TextBegin(w, Tr(w, WeekdayNames[w.game->Weekday]));
        PutShadowed(w, 370, 17, 0, 1, 8, Blue);
    }
    // The numbers are not padded: five past nine reads 9:5.
    TextBegin(w);
    TextAdd(w, w.game->Hour);
    TextAdd(w, ":");
    TextAdd(w, w.game->Minute);
    // The flicker draws from the shared generator even when nothing is drawn, so a run without
    // pictures takes the same random sequence.
    int r = CosmeticBelow(w, 2);
    PutShadowed(w, 450, 12, 0, 2, 16, FromBgr(uint32_t(32768 + 4 * int(w.game->AnimA) - 5 * r)));
    PutSpeedMark(w);
}

void PutHudText(Viewer& w) {
    const Screen* s = FindScreen(w.GameState);
    if (!s) return;
    if (s->text) s->text(w);
    if (s->kind == ScreenKind::Play) PutClockLine(w);
}

}  // namespace tv
