/*
 * Draws the save and load screens from one list of slots and turns a click into a request. The
 * draw pass leaves the code of the item under the pointer in HoverItem, and the click handler acts
 * on that code, so it depends on the last draw. Choosing a slot only sets PendingSlot and its
 * number; the saving or loading is not done here.
 */
#include "ui/ui.h"
#include "world/texts.h"

namespace tv {

namespace {

// Slot k's two lines start at SlotTop + SlotStep * (k - 1); the item is lit while the mouse is
// strictly inside its band.
constexpr int SlotTop = 226, SlotStep = 28;
// Slots use the codes from 1 and autosaves those from 21, so SaveSlotCount may not pass 20, and
// the autosaves must end below 100.
constexpr int BackCode = 100;
// The load screen's autosaves: a column right of the slots, under a heading level with the
// title; their codes follow.
constexpr int AutoX = 430, AutoCode = 20;

int SlotY(int k) { return SlotTop + SlotStep * (k - 1); }

}  // namespace

void PutSaveSlots(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
    TextBegin(w, w.GameState == SaveScreen ? Tr(w, "Сохранить игру") : Tr(w, "Загрузить игру"));
    PutShadowed(w, 170, 197, 2, 1, 20, Silver);

    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (int k = 1; k <= SaveSlotCount; ++k) {
        // Slot 1 has the band 225 to 253 and slot 2 253 to 281; they only touch, so two slots are
        // never lit together.
        const int y = SlotY(k);
        TextColour c = green;
        // Left of the autosaves' column on the load screen.
        if (PointerIn(w, 160, w.GameState == LoadScreen ? AutoX - 6 : 630, y - 1, y + SlotStep - 1)) {
            w.HoverItem = uint8_t(k);
            c = Lime;
        }
        TextBegin(w, w.SlotLines[k][0]);
        PutShadowed(w, 170, y, 2, 1, 12, c);
        if (!w.SlotLines[k][1].empty()) {
            TextBegin(w, w.SlotLines[k][1]);
            PutShadowed(w, 192, y + 15, 0, 1, 8, Blue);
        }
    }
    if (w.GameState == LoadScreen) {
        TextBegin(w, Tr(w, "Автосохранения:"));
        PutShadowed(w, AutoX, 204, 1, 1, 12, Silver);
        for (int n = 1; n <= AutosaveCount; ++n) {
            const int y = SlotY(n);
            // The autosaves' lines follow those of the slots in the same array.
            const std::string* line = w.SlotLines[SaveSlotCount + n];
            TextColour c = green;
            if (PointerIn(w, AutoX - 6, 650, y - 1, y + SlotStep - 1)) {
                w.HoverItem = uint8_t(AutoCode + n);
                c = Lime;
            }
            TextBegin(w, line[0]);
            PutShadowed(w, AutoX, y, 2, 1, 12, c);
            if (!line[1].empty()) {
                TextBegin(w, line[1]);
                PutShadowed(w, AutoX + 8, y + 15, 0, 1, 8, Blue);
            }
        }
    }
    if (!w.SlotMessage.empty()) {
        TextBegin(w, w.SlotMessage);
        PutShadowed(w, 170, 452, 1, 1, 10, Yellow);
    }
    TextColour back = Green;
    if (PointerIn(w, 160, 395, 479, 500)) {
        w.HoverItem = BackCode;
        back = Lime;
    }
    TextBegin(w, Tr(w, "<<<  назад  <<<"));
    PutShadowed(w, 170, 478, 2, 1, 14, back);
}

void LeaveSlots(Viewer& w) {
    w.SlotMessage.clear();
    // Any return screen other than the main menu counts as the game menu.
    w.GameState = uint8_t(w.SlotsReturn == MainMenu ? MainMenu : GameMenu);
}

void ClickSaveSlots(Viewer& w) {
    const int code = w.HoverItem;
    if (code == BackCode) {
        LeaveSlots(w);
    } else if (code >= 1 && code <= SaveSlotCount) {
        w.PendingSlot = w.GameState == SaveScreen ? SlotRequest::Save : SlotRequest::Load;
        w.PendingSlotNumber = code;
    } else if (w.GameState == LoadScreen && code > AutoCode && code <= AutoCode + AutosaveCount) {
        w.PendingSlot = SlotRequest::LoadAutosave;
        // Code 22 is autosave 2.
        w.PendingSlotNumber = code - AutoCode;
    }
}

}  // namespace tv
