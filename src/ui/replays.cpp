// Replays for the player: the controls drawn over the map view while one is watched, and the
// replay screen that lists the replays folder. Neither reaches the game: the controls steer the
// watching through ReplayControls, the screen leaves its requests for the shell.
#include <algorithm>
#include <string>

#include "render/render.h"
#include "ui/screens.h"
#include "ui/ui.h"
#include "world/texts.h"

namespace tv {

namespace {

// ---- The watching controls --------------------------------------------------------------------

// The plate of the title picture is at most 508 wide; the radar's frame starts at 650.
constexpr Rect WatchPlate{8, 516, 508, 80};
constexpr int ButtonY = 528, EyesY = 560, RowHeight = 22;

// What a control does, and its code for the hover.
enum WatchCode : int { WatchPause = 1, WatchSkip, WatchStart, WatchLeave, WatchSpeed = 10, WatchEyes = 20 };

struct Control {
    int x, x2, y;
    int code;
};

// The speeds offered, in timer 1 steps an instant (0: as fast as the machine can).
constexpr int Speeds[] = {1, 2, 4, 8, 16, 0};
constexpr int SpeedX[] = {90, 114, 138, 162, 186, 220};
constexpr int SkipX = 270, StartX = 334, LeaveX = 424, PlateEnd = 512;

constexpr Control Buttons[] = {
    {22, SpeedX[0], ButtonY, WatchPause},
    {SpeedX[0], SpeedX[1], ButtonY, WatchSpeed + 0},
    {SpeedX[1], SpeedX[2], ButtonY, WatchSpeed + 1},
    {SpeedX[2], SpeedX[3], ButtonY, WatchSpeed + 2},
    {SpeedX[3], SpeedX[4], ButtonY, WatchSpeed + 3},
    {SpeedX[4], SpeedX[5], ButtonY, WatchSpeed + 4},
    {SpeedX[5], SkipX, ButtonY, WatchSpeed + 5},
    {SkipX, StartX, ButtonY, WatchSkip},
    {StartX, LeaveX, ButtonY, WatchStart},
    {LeaveX, PlateEnd, ButtonY, WatchLeave},
};

constexpr int EyesX = 164, EyesStep = 18, PlaceX = 284;

bool Over(const Viewer& w, int x1, int x2, int y) {
    return w.MouseX >= x1 - 4 && w.MouseX < x2 - 4 && w.MouseY >= y - 2 && w.MouseY < y - 2 + RowHeight;
}

bool SideInGame(const Viewer& w, int s) { return (w.game->GameSides >> s) & 1; }

// The control under the pointer (0: none).
int ControlAt(const Viewer& w) {
    for (const Control& c : Buttons)
        if (Over(w, c.x, c.x2, c.y)) return c.code;
    for (int s = 1; s <= SideCount; ++s) {
        const int x = EyesX + EyesStep * (s - 1);
        if (SideInGame(w, s) && Over(w, x, x + EyesStep, EyesY)) return WatchEyes + s;
    }
    return 0;
}

std::string Clock(int64_t steps) {
    const int64_t s = steps * 5 / 1000;
    std::string t = std::to_string(s / 60) + ":";
    if (s % 60 < 10) t += "0";
    return t + std::to_string(s % 60);
}

void PutControl(Viewer& w, int x, int y, std::string_view text, int code, bool chosen) {
    TextColour c = chosen ? Yellow : MenuGreen(w);
    if (ControlAt(w) == code) c = Lime;
    TextBegin(w, text);
    PutShadowed(w, x, y, 1, 1, 12, c);
}

}  // namespace

void PutWatchControls(Viewer& w) {
    ReplayControls* r = w.watch;
    if (!r) return;
    if (w.assets && w.canvas) DrawSmallPlate(w, WatchPlate);
    PutControl(w, Buttons[0].x, ButtonY, r->Paused() ? Tr(w, "дальше") : Tr(w, "пауза"), WatchPause, false);
    for (int k = 0; k < 6; ++k) {
        TextBegin(w, Speeds[k] == 0 ? Tr(w, "макс") : std::to_string(Speeds[k]) + "x");
        const std::string label = w.UiText;
        PutControl(w, SpeedX[k], ButtonY, label, WatchSpeed + k, r->Speed() == Speeds[k]);
    }
    PutControl(w, SkipX, ButtonY, Tr(w, "+1 мин"), WatchSkip, r->Skipping());
    PutControl(w, StartX, ButtonY, Tr(w, "в начало"), WatchStart, false);
    PutControl(w, LeaveX, ButtonY, Tr(w, "выход"), WatchLeave, false);

    TextBegin(w, Tr(w, "глазами стороны:"));
    PutShadowed(w, 22, EyesY, 1, 1, 12, Silver);
    for (int s = 1; s <= SideCount; ++s) {
        if (!SideInGame(w, s)) continue;
        PutControl(w, EyesX + EyesStep * (s - 1), EyesY, std::to_string(s), WatchEyes + s, w.Side == s);
    }
    const char* state = r->Ended()      ? N_("конец")
                        : r->Skipping() ? N_("перемотка")
                        : r->Paused()   ? N_("пауза")
                                        : nullptr;
    std::string speed = r->Speed() == 0 ? std::string(Tr(w, "макс")) : std::to_string(r->Speed()) + "x";
    if (state) speed = Tr(w, state);
    // TRANSLATORS: the watched replay's place: the time played, the whole, and the speed or state.
    TextFormat(w, Tr(w, "запись %1$s / %2$s  %3$s"), {Clock(r->Position()), Clock(r->Length()), speed});
    PutShadowed(w, PlaceX, EyesY + 1, 1, 1, 10, Silver);
}

bool ClickWatchControls(Viewer& w) {
    ReplayControls* r = w.watch;
    if (!r) return false;
    const int code = ControlAt(w);
    if (code == WatchPause) r->SetPaused(!r->Paused());
    else if (code >= WatchSpeed && code < WatchSpeed + 6) r->SetSpeed(Speeds[code - WatchSpeed]);
    // A minute of the recorded game: 12000 steps of five milliseconds.
    else if (code == WatchSkip) r->SkipAhead(12000);
    else if (code == WatchStart) r->Restart(w);
    else if (code == WatchLeave) {
        r->Close(w);
        w.GameState = MainMenu;
    } else if (code > WatchEyes && code <= WatchEyes + SideCount) w.Side = code - WatchEyes;
    return true;
}

// ---- The replay screen ------------------------------------------------------------------------

namespace {

constexpr int ListTop = 226, ListStep = 11, ListRows = 20;
constexpr int BackCode = 100, PlayCode = 101, KeepCode = 102, DeleteCode = 103, UpCode = 104, DownCode = 105;
// The list's arrows, right of the title, and where the rows shown are counted.
constexpr int ArrowsY = 200, UpX = 596, DownX = 618, ArrowWidth = 20, CountX = 470;

struct ScreenButton {
    const char* text;
    int x, x2, code;
};
constexpr ScreenButton ScreenButtons[] = {
    {N_("<<<  назад  <<<"), 170, 340, BackCode},
    {N_("смотреть"), 345, 445, PlayCode},
    {N_("хранить"), 450, 545, KeepCode},
    {N_("удалить"), 550, 645, DeleteCode},
};
constexpr int ButtonsY = 478;

int MostScroll(const Viewer& w) { return std::max(0, int(w.ReplayLines.size()) - ListRows); }
// A line deleted may leave the list shorter than where it stood.
int Scroll(const Viewer& w) { return std::clamp(w.ReplayScroll, 0, MostScroll(w)); }

}  // namespace

void ScrollReplayList(Viewer& w, int lines) { w.ReplayScroll = std::clamp(Scroll(w) + lines, 0, MostScroll(w)); }

void PutReplayScreen(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
    TextBegin(w, Tr(w, "Записанные игры"));
    PutShadowed(w, 170, 197, 2, 1, 20, Silver);
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    const int scroll = Scroll(w);
    if (MostScroll(w) > 0) {
        // Which lines the rows show, and the arrows that move them, lit as the menus' items.
        TextBegin(w);
        TextAdd(w, scroll + 1);
        TextAdd(w, "-");
        TextAdd(w, scroll + ListRows);
        TextAdd(w, " / ");
        TextAdd(w, int64_t(w.ReplayLines.size()));
        PutShadowed(w, CountX, ArrowsY + 6, 1, 1, 9, Silver);
        const struct {
            const char* text;
            int x, code;
            bool can;
        } arrows[] = {{"▲", UpX, UpCode, scroll > 0}, {"▼", DownX, DownCode, scroll < MostScroll(w)}};
        for (const auto& a : arrows) {
            TextColour c = a.can ? green : Silver;
            if (a.can && PointerIn(w, a.x - 4, a.x + ArrowWidth - 4, ArrowsY - 2, ArrowsY + 22)) {
                w.HoverItem = uint8_t(a.code);
                c = Lime;
            }
            TextBegin(w, a.text);
            PutShadowed(w, a.x, ArrowsY, 1, 1, 14, c);
        }
    }
    if (w.ReplayLines.empty()) {
        TextBegin(w, Tr(w, "нет записанных игр"));
        PutShadowed(w, 170, ListTop, 1, 1, 10, Silver);
    }
    const int rows = std::min<int>(int(w.ReplayLines.size()) - scroll, ListRows);
    for (int k = 0; k < rows; ++k) {
        const ReplayLine& l = w.ReplayLines[size_t(scroll + k)];
        const int y = ListTop + ListStep * k;
        TextColour c = scroll + k + 1 == w.ReplayChosen ? Yellow : l.playable ? green : Silver;
        if (PointerIn(w, 160, 640, y - 1, y + ListStep - 1)) {
            w.HoverItem = uint8_t(k + 1);
            c = Lime;
        }
        // The columns: when it began, the map, how long it ran, how it ended, and the keep mark.
        const std::string map = MapTitle(w, l.map);
        const struct {
            int x;
            std::string_view text;
        } cells[] = {{170, l.date.empty() ? std::string_view(l.file) : std::string_view(l.date)},
                     {274, map},
                     {388, l.length},
                     {432, Tr(w, l.result)},
                     {560, l.kept ? Tr(w, "хранится") : std::string_view()}};
        for (const auto& cell : cells) {
            if (cell.text.empty()) continue;
            TextBegin(w, cell.text);
            PutShadowed(w, cell.x, y, 1, 1, 9, c);
        }
    }
    const int chosen = w.ReplayChosen;
    if (chosen >= 1 && size_t(chosen) <= w.ReplayLines.size()) {
        const ReplayLine& l = w.ReplayLines[size_t(chosen - 1)];
        TextBegin(w, l.reason.empty() ? std::string_view(l.file) : std::string_view(l.reason));
        PutShadowed(w, 170, 452, 1, 1, 8, Yellow);
    }
    for (const ScreenButton& b : ScreenButtons) {
        TextColour c = b.code == BackCode ? Green : green;
        if (PointerIn(w, b.x - 10, b.x2 - 10, ButtonsY + 1, ButtonsY + 22)) {
            w.HoverItem = uint8_t(b.code);
            c = Lime;
        }
        TextBegin(w, Tr(w, b.text));
        PutShadowed(w, b.x, ButtonsY, 2, 1, 14, c);
    }
}

void ClickReplayScreen(Viewer& w) {
    const int code = w.HoverItem;
    const bool chosen = w.ReplayChosen >= 1 && size_t(w.ReplayChosen) <= w.ReplayLines.size();
    // A row's code is its place on the screen; the line is that many below the scroll.
    if (code >= 1 && code <= ListRows && size_t(Scroll(w) + code) <= w.ReplayLines.size())
        w.ReplayChosen = Scroll(w) + code;
    else if (code == UpCode) ScrollReplayList(w, -1);
    else if (code == DownCode) ScrollReplayList(w, 1);
    else if (code == BackCode) w.GameState = GameTypeMenu;
    else if (code == PlayCode && chosen && w.ReplayLines[size_t(w.ReplayChosen - 1)].playable)
        w.PendingReplay = ReplayRequest::Play;
    else if (code == KeepCode && chosen) w.PendingReplay = ReplayRequest::Keep;
    else if (code == DeleteCode && chosen) w.PendingReplay = ReplayRequest::Delete;
}

}  // namespace tv
