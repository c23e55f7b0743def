/*
 * Draws the menus around a game and acts on clicks in them: main menu, game menu, options, map
 * list, new game setup and the quit question. A Put function resets HoverItem to 0 and then stores
 * the code of the item under the mouse; the matching Click function switches on that code without
 * looking at the mouse again. So a screen must have been drawn before its click is handled, and
 * both sides must agree on the codes, which are local to a screen. Clicks change settings, move to
 * another screen through GameState, or leave a request in PendingStart, PendingSlot, PendingReplay
 * or CloseRequested instead of doing that work here.
 */
#include <cstdint>

#include "platform/platform.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/lobby.h"
#include "ui/screens.h"
#include "ui/ui.h"

namespace tv {

namespace {

// A menu item: drawn at (x, y) as its shadow and at (x + 2, y + 1) as the item itself; lit while
// the mouse is strictly inside (x1, x2) x (y1, y2).
struct Item {
    // Null when the text depends on the viewer's state; ItemText then supplies the scrolling
    // speed's text.
    const char* text;
    int x, y;
    // Goes through uint8_t into HoverItem, so it must lie in 1 to 255; 0 is kept for no item under
    // the mouse.
    int code;
    // Both x bounds come first, then both y bounds, not two corner points.
    int x1, x2, y1, y2;
};

// Strict bounds let neighbours share an edge without both lighting up: of two cells 170 to 287 and
// 287 to 404, the first takes x 171 to 286, the second 288 to 403, and x 287 belongs to neither.
bool Inside(const Viewer& w, const Item& it) {
    return w.MouseX > it.x1 && w.MouseX < it.x2 && w.MouseY > it.y1 && w.MouseY < it.y2;
}

// Indexed by ScrollSpeed itself, which counts from 1, so the empty entry 0 only fills the place.
// The strings are marked with N_ and go through Tr when drawn, so a new language shows at the next
// drawing.
constexpr const char* ScrollSpeedItems[ScrollSpeeds + 1] = {
    "", N_("Прокрутка: медленная"), N_("Прокрутка: обычная"), N_("Прокрутка: быстрая"),
    N_("Прокрутка: очень быстрая")};

const char* ItemText(const Viewer& w, const Item& it) {
    if (it.text) return it.text;
    // A speed outside 1 to ScrollSpeeds shows the default's text instead of indexing past the
    // table.
    return ScrollSpeedItems[w.ScrollSpeed >= 1 && w.ScrollSpeed <= ScrollSpeeds ? w.ScrollSpeed : DefaultScrollSpeed];
}

void PutVersion(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
}

// Draws one item copy; the one under the mouse is lit and becomes the hovered item.
void PutItem(Viewer& w, const Item& it, int points, TextColour colour) {
    // Only ever sets HoverItem, never clears it, so the caller must zero it before the first item
    // of a screen. The shadow is the caller's too: this draws just the copy shifted by (2, 1).
    if (Inside(w, it)) {
        w.HoverItem = uint8_t(it.code);
        colour = Lime;
    }
    PutText(w, it.x + 2, it.y + 1, Tr(w, ItemText(w, it)), points, colour);
}

// ---- Main menu and in-game menu ---------------------------------------------------------------

constexpr int MenuRowY[6] = {200, 250, 300, 350, 400, 450};

// The mouse area starts 10 below the text's y and is 50 apart from row to row, leaving a gap
// between items: row 2 has its text at y 300 and lights for y 311 to 349.
constexpr Item Row(const char* text, int row, int code) {
    return {text, 170, MenuRowY[row], code, 160, 630, MenuRowY[row] + 10, MenuRowY[row] + 50};
}

// The six rows fill the menu's plate; the seventh stands below its striped edge (which ends at
// y 522), over the darkened world, where nothing else is drawn, so the six keep their places.
constexpr Item MainItems[7] = {
    Row(N_(".Захватить мир"), 0, 1), Row(N_(".Продолжить"), 1, 2), Row(N_(".Сеть"), 2, 3),
    Row(N_(".Опции"), 3, 4),         Row(N_(".Об........"), 4, 5), Row(N_(".Закончить"), 5, 10),
    {N_(".Загрузить"), 170, 522, 6, 160, 630, 532, 572},
};

constexpr Item QuitItems[2] = {Row(N_(".Да"), 3, 1), Row(N_(".Нет"), 4, 2)};

// The codes differ in meaning from the main menu's: 3 loads here but opens the network menu there.
// ClickGameMenu reads these.
constexpr Item GameMenuItems[6] = {
    Row(N_(".Продолжить"), 0, 1), Row(N_(".Рестарт"), 1, 2), Row(N_(".Загрузить"), 2, 3),
    Row(N_(".Сохранить"), 3, 4),  Row(N_(".Опции"), 4, 5),   Row(N_(".Закончить"), 5, 10),
};

// Rows 3 and 4 stay empty so that the way back stands apart on the last row.
constexpr Item GameTypeItems[4] = {
    Row(N_("Компания"), 0, 1),
    Row(N_("своя игра"), 1, 2),
    Row(N_("повторы"), 2, 3),
    Row(N_("<<<  назад  <<<"), 5, 5),
};

template <size_t N>
void PutSimpleMenu(Viewer& w, const Item (&items)[N], int points) {
    PutVersion(w);
    // All shadows go down before any item, so no shadow can cover a neighbour's lit or green copy.
    for (const Item& it : items) PutText(w, it.x, it.y, Tr(w, it.text), points, Black);
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (const Item& it : items) PutItem(w, it, points, green);
}

// ---- Options ----------------------------------------------------------------------------------

// TRANSLATORS: the language item names the language of the catalogue in that language.
constexpr const char* LanguageItem = N_("Язык: русский");

// Codes 1 to 6 are on/off pairs, odd for yes and even for no: 1 and 2 music, 3 and 4 effects, 5
// and 6 cars. Code 8, the game's speed, is kept apart in SpeedItem because its text needs a value
// filled in.
constexpr Item OptionItems[10] = {
    {N_("ДА"), 180, 260, 5, 180, 200, 260, 290},
    {N_("НЕТ"), 250, 260, 6, 250, 300, 260, 290},
    {N_("ДА"), 180, 200, 1, 180, 230, 200, 230},
    {N_("НЕТ"), 250, 200, 2, 250, 300, 200, 230},
    {N_("ДА"), 180, 230, 3, 180, 230, 230, 260},
    {N_("НЕТ"), 250, 230, 4, 250, 300, 230, 260},
    {N_("<<<  назад  <<<"), 170, 470, 100, 170, 350, 470, 500},
    {LanguageItem, 170, 300, 7, 170, 630, 300, 330},
    {nullptr, 170, 360, 9, 170, 630, 360, 385},  // the scrolling speed: its text names the speed
    {N_("Клавиши..."), 170, 385, 10, 170, 630, 385, 410},
};

// The options' cycling items: one line each below the language's, its text the choice in force.
constexpr int AutosaveCode = 11, ColoursCode = 12;
// The two lines stack without overlap: 410 to 435 for autosave, 435 to 460 for colours, which ends
// above the back item at 470.
constexpr int AutosaveY = 410, ColoursY = 435, CyclingH = 25;

const char* AutosaveText(const Viewer& w) {
    // A value that is neither Off nor Week reads as daily.
    switch (w.AutosaveMode) {
        case AutosaveEvery::Off: return N_("Автосохранение: нет");
        case AutosaveEvery::Week: return N_("Автосохранение: каждую неделю");
        default: return N_("Автосохранение: каждый день");
    }
}

const char* ColoursText(const Viewer& w) {
    return w.SideColours != 0 ? N_("Цвета сторон: различимые") : N_("Цвета сторон: обычные");
}

// TRANSLATORS: the options item of the world's speed, %1$s its value (0.5x, 1x, 2x, 3x).
constexpr Item SpeedItem{N_("Скорость игры: %1$s"), 170, 335, 8, 170, 630, 335, 360};

// The language after the world's among those the data folder offers, Russian after the last.
void NextLanguage(Viewer& w) {
    Files& files = *w.platform->files;
    const std::vector<std::string> offered = OfferedLanguages(files);
    // If the current language is not among those offered, k ends at the size and the choice falls
    // to entry 0, just as after the last one. With three offered, k 1 gives entry 2 and k 2 gives
    // entry 0. The list must hold at least one entry.
    size_t k = 0;
    while (k < offered.size() && offered[k] != LanguageCode(w)) ++k;
    const std::string& next = offered[k + 1 < offered.size() ? k + 1 : 0];
    std::string err;
    if (!SetLanguage(w, files, next, err)) w.platform->errors->Report(err);
}

// ---- New game setup ---------------------------------------------------------------------------

constexpr Item SetupItems[17] = {
    {N_("Стандартный скин"), 170, 460, 31, 160, 370, 460, 475},
    {N_("Новый скин"), 404, 460, 32, 404, 638, 460, 475},
    {N_("<<<  назад  <<<"), 170, 480, 99, 160, 395, 481, 500},
    {N_(">>>  далее  >>>"), 480, 480, 100, 395, 630, 481, 500},
    {N_("Норма"), 170, 395, 1, 170, 630, 395, 410},
    {N_("посложней (у противников ресурсов в 2_е  больше)"), 170, 410, 2, 170, 630, 410, 425},
    {N_("сложно (ресурсов и улучшений больше)"), 170, 425, 3, 170, 630, 425, 440},
    {N_("ну воощеее... (у противника есть всё)"), 170, 440, 4, 170, 630, 440, 455},
    {N_("нету"), 170, 300, 11, 170, 630, 300, 315},
    {N_("только обзор"), 170, 315, 12, 170, 630, 315, 330},
    {N_("обзор,дальность выстрела"), 170, 330, 13, 170, 630, 330, 345},
    {N_("обзор,дальность выстрела и улучшеный антигравы"), 170, 345, 14, 170, 630, 345, 360},
    {N_("всё"), 170, 360, 15, 170, 630, 360, 375},
    {N_("мало"), 170, 255, 21, 170, 287, 255, 275},
    {N_("норма"), 287, 255, 22, 287, 404, 255, 275},
    {N_("много"), 404, 255, 23, 404, 521, 255, 275},
    {N_("до фига"), 521, 255, 24, 521, 638, 255, 275},
};

// Whether the setup cell behind a choice holds that choice (back and next are never chosen).
bool Chosen(const Viewer& w, int code) {
    // The stored setting is the code less its group's base, counting from 1: code 13 is chosen
    // when StartUpgrades is 3.
    if (code >= 1 && code <= 4) return w.Difficulty == code;
    if (code >= 11 && code <= 15) return w.StartUpgrades == code - 10;
    if (code >= 21 && code <= 24) return w.StartResources == code - 20;
    if (code == 31 || code == 32) return w.SkinChoice == code - 30;
    return false;
}

}  // namespace

// ---- Drawing ----------------------------------------------------------------------------------

void PutMainMenu(Viewer& w) { PutSimpleMenu(w, MainItems, 40); }
void PutGameMenu(Viewer& w) {
    PutSimpleMenu(w, GameMenuItems, 40);
    PutGoalLine(w, 172, 502, true);
}
void PutGameTypeMenu(Viewer& w) { PutSimpleMenu(w, GameTypeItems, 40); }

void PutOptionsMenu(Viewer& w) {
    PutVersion(w);
    PutText(w, 170, 470, Tr(w, "<<<  назад  <<<"), 20, Black);
    PutText(w, 350, 200, Tr(w, "Музыка"), 20, Black);
    PutText(w, 350, 230, Tr(w, "Эффекты"), 20, Black);
    PutText(w, 350, 260, Tr(w, "Машинки"), 20, Black);
    PutText(w, 352, 201, Tr(w, "Музыка"), 20, Silver);
    PutText(w, 352, 231, Tr(w, "Эффекты"), 20, Silver);
    PutText(w, 352, 261, Tr(w, "Машинки"), 20, Silver);
    const struct {
        int y;
        bool on;
    } opts[3] = {{200, w.MusicOn != 0}, {230, w.EffectsOn != 0}, {260, w.CarsOn != 0}};
    for (const auto& o : opts) {
        // The choice in force is marked by its shadow alone: yellow under the chosen word, black
        // under the other. The green copy drawn later looks the same for both.
        PutText(w, 180, o.y, Tr(w, "ДА"), 20, o.on ? Yellow : Black);
        PutText(w, 250, o.y, Tr(w, "НЕТ"), 20, o.on ? Black : Yellow);
    }
    PutText(w, 170, 300, Tr(w, LanguageItem), 20, Black);
    // The other option items have had their shadows drawn above, so only the scrolling speed and
    // the keys item are left.
    for (const Item& it : OptionItems)
        if (it.code == 9 || it.code == 10) PutText(w, it.x, it.y, Tr(w, ItemText(w, it)), 20, Black);
    // Built anew at each drawing because the texts follow the current settings, which a constant
    // table could not.
    const Item cycling[2] = {
        {AutosaveText(w), 170, AutosaveY, AutosaveCode, 170, 630, AutosaveY, AutosaveY + CyclingH},
        {ColoursText(w), 170, ColoursY, ColoursCode, 170, 630, ColoursY, ColoursY + CyclingH},
    };
    for (const Item& it : cycling) PutText(w, it.x, it.y, Tr(w, it.text), 20, Black);
    const std::string_view speed = SpeedLabel(w.game->Speed);
    TextFormat(w, Tr(w, SpeedItem.text), {speed});
    PutText(w, SpeedItem.x, SpeedItem.y, 20, Black);
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (const Item& it : OptionItems) PutItem(w, it, 20, green);
    for (const Item& it : cycling) PutItem(w, it, 20, green);
    // Formatted a second time since other items were drawn after the shadow, and this PutText
    // takes no text of its own but draws the one last prepared in the viewer.
    TextFormat(w, Tr(w, SpeedItem.text), {speed});
    TextColour c = green;
    if (Inside(w, SpeedItem)) {
        w.HoverItem = uint8_t(SpeedItem.code);
        c = Lime;
    }
    PutText(w, SpeedItem.x + 2, SpeedItem.y + 1, 20, c);
}

// ---- The quit question ------------------------------------------------------------------------

void PutQuitQuestion(Viewer& w) {
    PutVersion(w);
    TextBegin(w, Tr(w, "Закончить игру?"));
    PutShadowed(w, 170, 200, 2, 1, 40, Silver);
    // Must agree with ClickQuitQuestion, which requests an autosave under this same condition.
    TextBegin(w, w.AutosaveMode != AutosaveEvery::Off ? Tr(w, "Она останется в автосохранении.")
                                                      : Tr(w, "Всё несохранённое будет потеряно."));
    PutShadowed(w, 172, 270, 1, 1, 20, Silver);
    for (const Item& it : QuitItems) PutText(w, it.x, it.y, Tr(w, it.text), 40, Black);
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (const Item& it : QuitItems) PutItem(w, it, 40, green);
}

void ReadMapList(Viewer& w) {
    // The flag is set before listing, so even an empty result is not looked up again at each
    // drawing. Drawing and clicking both come through here and so number the same list.
    if (w.MapFilesRead) return;
    w.MapFilesRead = true;
    w.MapFiles = w.platform->files->List("*.map");
}

void PutMapList(Viewer& w) {
    ReadMapList(w);
    PutVersion(w);
    w.HoverItem = 0;
    const int count = int(w.MapFiles.size());
    // Entries from the screen's foot on leave no pixel and cannot be pointed at (the pointer
    // stays on the screen), so the list stops there.
    for (int a = 0; a < count && 200 + 15 * a < ScreenH; ++a) {
        const int y = 200 + 15 * a;
        const std::string& name = w.MapFiles[size_t(a)];
        // The tint shifts with the animation counters, faster further down the list: row 0 stays
        // at 32768, while with counters summing to 10 row 3 gets 32798.
        TextColour c = FromBgr(uint32_t(32768 + (int(w.game->AnimA) + int(w.game->AnimB)) * a));
        if (w.MouseX > 160 && w.MouseX < 630 && w.MouseY > y && w.MouseY < y + 15) {
            // The code is the index plus one, as 0 means nothing is hovered; row 2, at y 230,
            // lights for y 231 to 244 and gives code 3.
            w.HoverItem = uint8_t(a + 1);
            c = Lime;
        }
        TextBegin(w, MapTitle(w, name));
        PutShadowed(w, 170, y, 2, 1, 14, c);
    }
    TextColour back = Green;
    // Tested after the rows, so where a long list reaches down to this line, back wins over the
    // map beneath it.
    if (w.MouseX > 160 && w.MouseX < 630 && w.MouseY > 481 && w.MouseY < 500) {
        w.HoverItem = 100;
        back = Lime;
    }
    TextBegin(w, Tr(w, "<<<  назад  <<<"));
    PutShadowed(w, 170, 480, 2, 1, 14, back);
}

void PutNewGameSetup(Viewer& w) {
    PutVersion(w);
    TextFormat(w, Tr(w, "Карта:%1$s"), {MapTitle(w, w.MapName)});
    PutShadowed(w, 170, 210, 2, 1, 14, Silver);
    const struct {
        const char* text;
        int y;
    } statics[3] = {
        {N_("начальные ресурсы"), 230}, {N_("начальные улучшения"), 280}, {N_("Сложность игры:"), 380}};
    for (const auto& s : statics) {
        TextBegin(w, Tr(w, s.text));
        PutShadowed(w, 170, s.y, 2, 1, 14, Silver);
    }
    // As in the options, a yellow shadow marks the chosen cell of each group; back and next always
    // get a black one.
    for (const Item& it : SetupItems)
        PutText(w, it.x, it.y, Tr(w, it.text), 14, Chosen(w, it.code) ? Yellow : Black);
    w.HoverItem = 0;
    for (const Item& it : SetupItems) PutItem(w, it, 14, Green);
}

namespace {

// A game paused behind the menu is left running behind the main menu, as ever.
void LeaveForMainMenu(Viewer& w) {
    if (w.game->Paused != 0) SetPause(w, false);
    w.GameState = MainMenu;
}

void OpenQuitQuestion(Viewer& w, bool closes) {
    // ResumeScreen changes only when asked from a play screen; from the game menu it keeps the
    // screen the player had before. GameState is overwritten last because both return fields are
    // taken from it.
    if (IsPlayScreen(w.GameState)) w.ResumeScreen = w.GameState;
    w.QuitReturn = w.GameState;
    w.QuitCloses = closes;
    w.GameState = QuitQuestion;
}

}  // namespace

// The menu the options go back to: the one they were opened from.
int OptionsGoBackTo(const Viewer& w) {
    const int r = w.OptionsReturn;
    // A stored value that is none of these menus or a play screen falls back to the main menu.
    return r == MainMenu || r == GameMenu || IsPlayScreen(r) ? r : MainMenu;
}

// ---- Clicks -----------------------------------------------------------------------------------

void ClickMainMenu(Viewer& w) {
    switch (w.HoverItem) {
        case 1: w.GameState = GameTypeMenu; break;
        case 2: w.PendingStart = GameStart::DefaultWorld; break;
        case 3: OpenNetMenu(w); break;
        case 4:
            w.OptionsReturn = MainMenu;
            w.GameState = OptionsMenu;
            break;
        case 5: w.GameState = AboutScreen; break;
        case 6:
            w.SlotsReturn = MainMenu;
            w.GameState = LoadScreen;
            w.PendingSlot = SlotRequest::List;
            break;
        case 10:
            // With a game running the question comes first, and its yes closes the program; with
            // none there is nothing to lose, so the close is requested at once.
            if (w.GameRunning) OpenQuitQuestion(w, true);
            else w.CloseRequested = true;
            break;
        default: break;
    }
}

void ClickGameMenu(Viewer& w) {
    switch (w.HoverItem) {
        // Without a valid play screen to return to, the game resumes on the map view.
        case 1: w.GameState = uint8_t(IsPlayScreen(w.ResumeScreen) ? w.ResumeScreen : MapView); break;
        case 2: w.PendingStart = GameStart::Restart; break;
        case 3:
        case 4:
            // Code 4 saves and 3 loads; both screens need the slot list, so both request it and
            // return to the game menu.
            w.GameState = w.HoverItem == 4 ? SaveScreen : LoadScreen;
            w.SlotsReturn = GameMenu;
            w.PendingSlot = SlotRequest::List;
            break;
        case 5: w.GameState = OptionsMenu; break;
        case 10:
            // False here makes a yes lead to the main menu rather than close the program.
            if (w.GameRunning) OpenQuitQuestion(w, false);
            else LeaveForMainMenu(w);
            break;
        default: break;
    }
}

void ClickGameTypeMenu(Viewer& w) {
    if (w.HoverItem == 1) OpenCampaign(w);
    else if (w.HoverItem == 2) w.GameState = MapList;
    else if (w.HoverItem == 3) {
        // The screen is switched at once, while its list is only requested.
        w.GameState = ReplayScreen;
        w.PendingReplay = ReplayRequest::List;
    }
    else if (w.HoverItem == 5) w.GameState = MainMenu;
}

void ClickOptionsMenu(Viewer& w) {
    MediaPlayer& m = *w.platform->media;
    switch (w.HoverItem) {
        case 1:
            w.MusicOn = 1;
            // Music has to be started and stopped along with its flag; the effects and cars
            // choices only set theirs.
            m.Play();
            break;
        case 2:
            w.MusicOn = 0;
            m.Stop();
            break;
        case 3: w.EffectsOn = 1; break;
        case 4: w.EffectsOn = 0; break;
        case 5: w.CarsOn = 1; break;
        case 6: w.CarsOn = 0; break;
        case 7: NextLanguage(w); break;
        // Steps up by one and wraps to 1 after the fastest; a value out of range also goes to 1.
        case 9: w.ScrollSpeed = uint8_t(w.ScrollSpeed >= 1 && w.ScrollSpeed < ScrollSpeeds ? w.ScrollSpeed + 1 : 1); break;
        case 10:
            w.KeysChosen = 0;
            w.KeysMessage.clear();
            w.GameState = KeysScreen;
            break;
        case AutosaveCode:
            // Runs from daily to weekly to off and back to daily.
            w.AutosaveMode = w.AutosaveMode == AutosaveEvery::Day    ? AutosaveEvery::Week
                             : w.AutosaveMode == AutosaveEvery::Week ? AutosaveEvery::Off
                                                                     : AutosaveEvery::Day;
            break;
        case ColoursCode: w.SideColours = w.SideColours != 0 ? 0 : 1; break;
        // The next speed, the slowest after the fastest.
        case 8: SetGameSpeed(w, w.game->Speed < FastestSpeed ? w.game->Speed + 1 : SlowestSpeed); break;
        case 100: w.GameState = uint8_t(OptionsGoBackTo(w)); break;
        default: break;
    }
}

void ClickQuitQuestion(Viewer& w) {
    if (w.HoverItem == 2) return QuitAnswerNo(w);
    // A click beside both answers leaves the question open.
    if (w.HoverItem != 1) return;
    // The game is kept in an autosave on its way out, when the player keeps them.
    if (w.AutosaveMode != AutosaveEvery::Off) w.PendingSlot = SlotRequest::Autosave;
    // Once this is cleared AskBeforeQuitting no longer holds up a close, so the player is not
    // asked twice.
    w.GameRunning = false;
    if (w.QuitCloses) w.CloseRequested = true;
    else LeaveForMainMenu(w);
}

void QuitAnswerNo(Viewer& w) {
    const int back = w.QuitReturn;
    // Guards against returning to the question itself or to a number FindScreen does not know; the
    // game menu takes their place.
    w.GameState = uint8_t(back != QuitQuestion && FindScreen(back) ? back : GameMenu);
}

bool AskBeforeQuitting(Viewer& w) {
    // True means the question is now open and the close has to wait for its answer; false lets the
    // caller go on. A second close request while the question is showing therefore goes through,
    // and the ending screens, or a viewer with watch set, are never asked.
    if (!w.GameRunning || w.watch || w.GameState == QuitQuestion || w.GameState == VictoryScreen ||
        w.GameState == DefeatScreen)
        return false;
    OpenQuitQuestion(w, true);
    return true;
}

void ClickMapList(Viewer& w) {
    ReadMapList(w);
    const int code = w.HoverItem;
    if (code == 100) {
        w.GameState = GameTypeMenu;
        return;
    }
    // The upper bound keeps a code from indexing past the list; code 3 picks entry 2, and 0,
    // nothing hovered, does nothing.
    if (code >= 1 && code <= int(w.MapFiles.size())) {
        w.MapName = w.MapFiles[size_t(code - 1)];
        w.GameState = NewGameSetup;
    }
}

void ClickNewGameSetup(Viewer& w) {
    const int code = w.HoverItem;
    // Undoes the code offsets as Chosen does: 23 stores resources 3. Going back with 99 leaves the
    // choices as they are, and 100 only requests the start.
    if (code >= 21 && code <= 24) w.StartResources = code - 20;
    else if (code >= 11 && code <= 15) w.StartUpgrades = code - 10;
    else if (code >= 1 && code <= 4) w.Difficulty = code;
    else if (code == 31 || code == 32) w.SkinChoice = code - 30;
    else if (code == 99) w.GameState = MapList;
    else if (code == 100) w.PendingStart = GameStart::CustomGame;
}

}  // namespace tv
