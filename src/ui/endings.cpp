#include "ui/endings.h"

#include <algorithm>

#include "render/render.h"
#include "sim/sim.h"
#include "world/cells.h"
#include "world/texts.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

namespace {

constexpr uint32_t Bit(int k) { return uint32_t{1} << k; }

// The pause notice, in the middle of the map's screen.
constexpr Rect Notice{250, 240, 300, 110};

bool InNotice(const Viewer& w) {
    return w.MouseX >= Notice.left && w.MouseX < Notice.left + Notice.width && w.MouseY >= Notice.top &&
           w.MouseY < Notice.top + Notice.height;
}

void EnterMainMenu(Viewer& w) {
    IssueCommand(w, {uint8_t(w.Side), CommandKind::LeaveGame});
    w.GameRunning = false;  // decided: nothing left to keep or to ask about
    w.GameState = MainMenu;
}

// The one item of the end and about screens, lit under the pointer like the menus' items.
struct BackItem {
    const char* text;
    int x, y, x2, y2;
};

bool OnItem(const Viewer& w, const BackItem& b) {
    return w.MouseX > b.x - 10 && w.MouseX < b.x2 && w.MouseY > b.y && w.MouseY < b.y2;
}

void PutBackItem(Viewer& w, const BackItem& b) {
    const std::string_view text = Tr(w, b.text);
    PutText(w, b.x, b.y, text, 20, Black);
    w.HoverItem = 0;
    TextColour c = MenuGreen(w);
    if (OnItem(w, b)) {
        w.HoverItem = 1;
        c = Lime;
    }
    PutText(w, b.x + 2, b.y + 1, text, 20, c);
}

constexpr BackItem EndBack{N_("<<<  в главное меню  <<<"), 170, 470, 630, 500};
constexpr BackItem AboutBack{N_("<<<  назад  <<<"), 170, 470, 630, 500};

void PutVersionLabel(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
}

// A heading of the plate: shadow, then the face in its colour, as the menu items.
void Heading(Viewer& w, std::string_view text, TextColour colour) {
    PutText(w, 170, 200, text, 40, Black);
    PutText(w, 172, 201, text, 40, colour);
}

// A label and its count on the plate, silver on a black shadow as the options' labels. `message`
// is translated already.
void CountLine(Viewer& w, int y, std::string_view message, int64_t n) {
    TextFormat(w, message, {n});
    PutShadowed(w, 170, y, 2, 1, 20, Silver);
}

}  // namespace

// ---- Pause ------------------------------------------------------------------------------------

bool SetPause(Viewer& w, bool on) {
    if (on && !CanPause(w.GameState)) return false;
    IssueCommand(w, {uint8_t(w.Side), CommandKind::Pause, on ? 1 : 0});
    return true;
}

bool PollOwnKeys(Viewer& w, uint32_t held, bool anyKeyPressed) {
    const uint32_t pressed = held & ~w.KeysHeldBefore;
    w.KeysHeldBefore = held;
    const bool anyNew = pressed != 0 || anyKeyPressed;
    const int s = w.GameState;
    // A watched replay: the pause keys are its plate's pause; the replayed game's own pause,
    // recorded, is not the watcher's to lift.
    if (w.watch && (pressed & Bit(KeyPause))) {
        w.watch->SetPaused(!w.watch->Paused());
        return true;
    }
    // A pause left behind by a screen change (a script, the main menu) must not hold the world.
    if (w.game->Paused != 0 && !HoldsPause(s)) SetPause(w, false);
    if (w.game->Paused != 0 && CanPause(s)) {
        // Esc opens the in-game menu over the paused world (to save it, say); the pause stays.
        const Screen* r = FindScreen(s);
        if ((pressed & Bit(KeyEsc)) && r && r->kind == ScreenKind::Play) r->esc(w);
        else if (anyNew) SetPause(w, false);
        return true;
    }
    if (w.game->Paused != 0) return false;  // the in-game menu and the screens it opens, as ever
    if (s == IntroScreen && anyNew) w.GameState = MainMenu;
    if (pressed & Bit(KeyEsc))
        if (const Screen* r = FindScreen(s); r && r->escKey == EscKey::Pressed) r->esc(w);
    // The replay screen's list: the arrow keys move it a line.
    if (s == ReplayScreen) {
        if (pressed & Bit(KeyUp)) ScrollReplayList(w, -1);
        if (pressed & Bit(KeyDown)) ScrollReplayList(w, 1);
    }
    if (CanPause(s)) {
        const int speed = w.game->Speed;
        if ((pressed & Bit(KeySlower)) && speed > SlowestSpeed) SetGameSpeed(w, speed - 1);
        if ((pressed & Bit(KeyFaster)) && speed < FastestSpeed) SetGameSpeed(w, speed + 1);
    }
    if ((pressed & Bit(KeyPause)) && SetPause(w, true)) return true;
    return false;
}

void PutNetNotice(Viewer& w, std::string_view text) {
    if (text.empty()) return;
    TextBegin(w, text);
    PutShadowed(w, 20, 44, 1, 1, 12, Yellow);
}

void PutPauseNotice(Viewer& w) {
    if (w.assets && w.canvas) DrawSmallPlate(w, Notice);
    TextBegin(w, Tr(w, "ПАУЗА"));
    PutShadowed(w, Notice.left + 68, Notice.top + 12, 2, 1, 40, MenuGreen(w));
    TextBegin(w, Tr(w, "любая клавиша или щелчок здесь - дальше"));
    PutText(w, Notice.left + 22, Notice.top + 74, 8, Black);
}

bool ClickWhilePaused(Viewer& w) {
    if (w.game->Paused == 0 || !CanPause(w.GameState)) return false;
    if (InNotice(w)) SetPause(w, false);
    return true;
}

// ---- The end of a game ------------------------------------------------------------------------

void DecideGameEnd(Viewer& w) {
    // A watched replay is decided by its own events.
    if (!CanPause(w.GameState) || w.watch) return;
    const GameOutcome o = w.gameLog ? w.gameLog->Decide(*w.game) : DecideOutcome(*w.game);
    if (o == GameOutcome::Undecided) return;
    if (w.game->Mission != 0) MissionDecided(w, o == GameOutcome::Won);
    else w.GameState = uint8_t(o == GameOutcome::Won ? VictoryScreen : DefeatScreen);
}

void PutEndScreen(Viewer& w) {
    PutVersionLabel(w);
    const bool won = w.GameState == VictoryScreen;
    Heading(w, won ? Tr(w, "ПОБЕДА") : Tr(w, "ПОРАЖЕНИЕ"), won ? MenuGreen(w) : Red);
    TextBegin(w, won ? Tr(w, "Противник разбит: у него не осталось ни баз, ни роботов, ни башен.")
                     : Tr(w, "У вас не осталось ни баз, ни роботов, ни башен."));
    PutText(w, 172, 262, 10, Black);
    CountLine(w, 290, Tr(w, "день: %1$d"), w.game->EndDay);
    CountLine(w, 325, Tr(w, "роботов построено: %1$d"), w.game->RobotsBuilt);
    CountLine(w, 360, Tr(w, "роботов потеряно: %1$d"), RobotsLost(*w.game));
    CountLine(w, 395, Tr(w, "баз захвачено: %1$d"), w.game->BasesTaken);
    CountLine(w, 430, Tr(w, "заводов захвачено: %1$d"), w.game->FactoriesTaken);
    PutBackItem(w, EndBack);
}

// The end screens show the world as the game was decided, standing still.
bool EndScreenPasses(Viewer& w) {
    DrawTerrain(w);
    DrawWorldObjects(w);
    FadeTitle(w);
    DrawTitleBackdrop(w);
    PutHudText(w);
    DrawPointer(w);
    return true;
}

void EscToMainMenu(Viewer& w) { EnterMainMenu(w); }

void ClickEndScreen(Viewer& w) {
    if (w.HoverItem == 1) EnterMainMenu(w);
}

// ---- About ------------------------------------------------------------------------------------

void PutAboutScreen(Viewer& w) {
    PutVersionLabel(w);
    Heading(w, "Tarvoss", MenuGreen(w));
    TextFormat(w, Tr(w, "версия %1$s, лицензия MIT, (c) The Tarvoss developers"), {TV_VERSION});
    PutText(w, 172, 258, 10, Black);
    TextBegin(w, Tr(w, "Клавиши:"));
    PutShadowed(w, 170, 290, 2, 1, 14, Silver);
    PutKeyHelp(w, 172, 314, 17);
    PutBackItem(w, AboutBack);
}

void ClickAboutScreen(Viewer& w) { w.GameState = MainMenu; }

}  // namespace tv
