// The keys screen of the options (click a place, press a key), the list of the keys in force that
// F1 and the about screen show, and the short notice of where a screenshot went.
#include <algorithm>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "render/render.h"
#include "ui/screens.h"
#include "ui/ui.h"

namespace tv {

namespace {

// What each game key does, in the order of Key.
constexpr const char* KeyNames[KeyCount] = {
    N_("меню игры"),       N_("вид разработчика"), N_("запись робота"),   N_("маска местности"),
    N_("поиск пути"),      N_("прокрутка вверх"),  N_("прокрутка вниз"),  N_("прокрутка влево"),
    N_("прокрутка вправо"), N_("пауза"),            N_("следующая база"), N_("следующий робот"),
    N_("список клавиш"),   N_("снимок экрана"),   N_("игра медленнее"),  N_("игра быстрее"),
};

// With the 16 names above, the rows end at 216 + 15 * 16 = 456, the message line goes at 458 and
// the two bottom items stand at 480. Another game key needs another 15 pixels, so these numbers
// must then be moved together.
constexpr int RowTop = 216, RowHeight = 15, ItemsY = 480;
constexpr int PlaceX[KeysPerAction] = {420, 530};
constexpr int PlaceWidth = 105;
// Must stay above the codes of the places, 1 to 2 * KeyCount, and fit the uint8_t cast that
// HoverItem gets.
constexpr int BackCode = 100, DefaultsCode = 101;

// Scancode 0 marks an empty place and shows as a dash; the platform is not asked about it.
std::string Label(Viewer& w, int scancode) {
    return scancode != 0 ? w.platform->input->KeyLabel(scancode) : std::string("-");
}

// The labels of a key's keys: the first, or every one.
std::string KeysOf(Viewer& w, Key k, bool every) {
    // Empty places are skipped, so {0, 30} gives the label of 30 alone, with no stray comma. An
    // action with no key at all gives "-".
    std::string t;
    for (int16_t sc : w.Keys.keys[k]) {
        if (sc == 0) continue;
        if (!t.empty()) t += ", ";
        t += Label(w, sc);
        if (!every) break;
    }
    return t.empty() ? "-" : t;
}

// A game key's places hold their keys from the first on.
void Compact(KeyBindings& b, int k) {
    // {0, 30} becomes {30, 0}; a full, an empty or an already ordered pair is left as it is.
    if (b.keys[k][0] == 0 && b.keys[k][1] != 0) std::swap(b.keys[k][0], b.keys[k][1]);
}

// The lines of the keys in force, as the about screen and the F1 plate show them.
std::vector<std::string> HelpLines(Viewer& w) {
    // Built anew from w.Keys on each call, so a changed binding shows the next time the list is
    // drawn.
    std::vector<std::string> lines;
    // The text is formatted before the lambda returns, while the strings that KeysOf made for the
    // arguments are still alive.
    auto line = [&](std::string_view message, std::initializer_list<TextArg> args) {
        std::string t;
        FormatText(t, message, args);
        lines.push_back(std::move(t));
    };
    lines.emplace_back(Tr(w, "Мышь - выбор, приказы, кнопки; у края экрана - прокрутка"));
    line(Tr(w, "%1$s, %2$s, %3$s, %4$s - прокрутка"),
         {KeysOf(w, KeyUp, false), KeysOf(w, KeyDown, false), KeysOf(w, KeyLeft, false), KeysOf(w, KeyRight, false)});
    line(Tr(w, "%1$s - меню игры"), {KeysOf(w, KeyEsc, true)});
    line(Tr(w, "%1$s - пауза; любая клавиша - дальше"), {KeysOf(w, KeyPause, true)});
    line(Tr(w, "%1$s - следующая база, %2$s - следующий робот"),
         {KeysOf(w, KeyNextBase, true), KeysOf(w, KeyNextRobot, true)});
    line(Tr(w, "%1$s - этот список, %2$s - снимок экрана"), {KeysOf(w, KeyHelp, true), KeysOf(w, KeyScreenshot, true)});
    line(Tr(w, "%1$s, %2$s - игра медленнее, быстрее"), {KeysOf(w, KeySlower, false), KeysOf(w, KeyFaster, false)});
    line(Tr(w, "%1$s, %2$s, %3$s, %4$s - виды для разработчика"),
         {KeysOf(w, KeyTab, false), KeysOf(w, Key1, false), KeysOf(w, Key2, false), KeysOf(w, Key3, false)});
    lines.emplace_back(Tr(w, "Alt+Enter - весь экран или окно"));
    return lines;
}

}  // namespace

void PutKeyHelp(Viewer& w, int x, int y, int step) {
    for (const std::string& l : HelpLines(w)) {
        PutText(w, x, y, l, 12, Black);
        y += step;
    }
}

// ---- The keys screen ----------------------------------------------------------------------------

void PutKeysScreen(Viewer& w) {
    TextBegin(w, Tr(w, "Клавиши"));
    PutShadowed(w, 170, 196, 2, 1, 14, Silver);
    // Cleared before the hit tests below, so a pointer over nothing leaves 0, which no branch of
    // ClickKeysScreen takes.
    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (int k = 0; k < KeyCount; ++k) {
        const int y = RowTop + RowHeight * k;
        PutText(w, 172, y, Tr(w, KeyNames[k]), 12, Black);
        for (int p = 0; p < KeysPerAction; ++p) {
            // Row 3, second place: 1 + 2 * 3 + 1 = 8. BindChosenKey undoes it: 8 - 1 = 7, 7 / 2 =
            // 3, 7 % 2 = 1. The factor 2 stands for the two places of a row, here and there.
            const int code = 1 + 2 * k + p;
            TextColour c = green;
            // The places cover x from 415 to 520 and from 525 to 630, so the gap between them
            // belongs to neither.
            if (PointerIn(w, PlaceX[p] - 5, PlaceX[p] + PlaceWidth - 5, y, y + RowHeight)) {
                w.HoverItem = uint8_t(code);
                c = Lime;
            }
            // The waiting place is skipped only after its hit test, so it can still be clicked
            // again.
            if (w.KeysChosen == code) {
                PutText(w, PlaceX[p], y, Tr(w, "...?"), 12, Yellow);
                continue;
            }
            TextBegin(w, Label(w, w.Keys.keys[k][p]));
            PutShadowed(w, PlaceX[p], y, 1, 0, 12, c);
        }
    }
    if (!w.KeysMessage.empty()) PutText(w, 172, RowTop + RowHeight * KeyCount + 2, w.KeysMessage, 10, Black);
    const struct {
        const char* text;
        int x, code, x2;
    } items[2] = {{N_("<<<  назад  <<<"), 170, BackCode, 400}, {N_("как было"), 470, DefaultsCode, 630}};
    for (const auto& it : items) {
        TextColour c = green;
        if (PointerIn(w, it.x - 10, it.x2, ItemsY - 2, ItemsY + 28)) {
            w.HoverItem = uint8_t(it.code);
            c = Lime;
        }
        TextBegin(w, Tr(w, it.text));
        PutShadowed(w, it.x, ItemsY, 2, 1, 20, c);
    }
}

void ClickKeysScreen(Viewer& w) {
    const int code = w.HoverItem;
    // Whatever is clicked, the earlier wait for a key ends; a click on empty ground therefore
    // cancels it.
    w.KeysChosen = 0;
    if (code >= 1 && code <= 2 * KeyCount) {
        w.KeysChosen = code;
        w.KeysMessage.clear();
        FormatText(w.KeysMessage, Tr(w, "нажмите клавишу для: %1$s"), {Tr(w, KeyNames[(code - 1) / 2])});
    } else if (code == DefaultsCode) {
        // Replaces every binding at once, without a question first.
        w.Keys = DefaultKeyBindings();
        w.KeysMessage = Tr(w, "все клавиши - как были с начала");
    } else if (code == BackCode) {
        w.KeysMessage.clear();
        w.GameState = OptionsMenu;
    }
}

// Takes the key pressed while a place waits, and either refuses it with a message or puts it
// there, exchanging keys with the place that held it.
void BindChosenKey(Viewer& w, int scancode) {
    const int place = w.KeysChosen - 1;
    // Reset before the early returns, so one key press ends the wait even when the key is refused.
    w.KeysChosen = 0;
    // With nothing chosen, KeysChosen is 0 and place is -1.
    if (place < 0 || place >= 2 * KeyCount) return;
    const int k = place / 2, p = place % 2;
    w.KeysMessage.clear();
    if (!FindScancode(scancode)) {
        w.KeysMessage = Tr(w, "эту клавишу назначить нельзя");
        return;
    }
    KeyBindings& b = w.Keys;
    const int16_t old = b.keys[k][p];
    if (old == scancode) {
        FormatText(w.KeysMessage, Tr(w, "%1$s - %2$s, как и было"), {Tr(w, KeyNames[k]), Label(w, scancode)});
        return;
    }
    // The key leaves the place it had and that place takes this one's old key, so no key ever does
    // two things and no key is lost unless this place had none.
    const Key before = BoundTo(b, scancode);
    // KeyCount here means that no action has the key. The exchange has to come before the new key
    // is stored: with {30, 31}, the first place chosen and 31 pressed, it makes {30, 30} and the
    // store then makes {31, 30}. In the other order both places would end as 30.
    if (before != KeyCount) {
        for (int16_t& sc : b.keys[before])
            if (sc == scancode) sc = old;
    }
    b.keys[k][p] = int16_t(scancode);
    // A key put in the second place of an empty row moves to the first. It also restores {30, 0}
    // when 30 is pressed for that row's own empty place.
    Compact(b, k);
    if (before != KeyCount && before != k) {
        // The other action may have got 0 in its first place: {40, 41} that gave 40 away is {0,
        // 41} until this makes it {41, 0}.
        Compact(b, before);
        FormatText(w.KeysMessage, Tr(w, "%1$s - %2$s; %3$s - теперь %4$s"),
                   {Tr(w, KeyNames[k]), Label(w, scancode), Tr(w, KeyNames[before]), KeysOf(w, before, true)});
        return;
    }
    FormatText(w.KeysMessage, Tr(w, "%1$s - %2$s"), {Tr(w, KeyNames[k]), Label(w, scancode)});
}

// ---- Over every screen ----------------------------------------------------------------------------

void PutKeysPlate(Viewer& w) {
    if (!w.KeysShown) return;
    constexpr Rect Plate{150, 120, 500, 244};
    // Without assets or a canvas the plate is left out, but its text is still put.
    if (w.assets && w.canvas) DrawSmallPlate(w, Plate);
    TextFormat(w, Tr(w, "Клавиши (%1$s - закрыть)"), {KeysOf(w, KeyHelp, false)});
    PutShadowed(w, Plate.left + 20, Plate.top + 14, 2, 1, 14, Silver);
    // The nine lines start at y = 164 and the last stands at 164 + 8 * 19 = 316.
    PutKeyHelp(w, Plate.left + 22, Plate.top + 44, 19);
}

// The notice shows while FrameCount is below NoticeUntil, so the last frame with it is NoticeUntil
// - 1. The text itself is not cleared here.
void PutNotice(Viewer& w) {
    if (w.Notice.empty() || w.FrameCount >= w.NoticeUntil) return;
    TextBegin(w, w.Notice);
    PutShadowed(w, 10, 580, 1, 1, 8, Yellow);
}

}  // namespace tv
