#include "ui/ui.h"
#include "world/texts.h"

namespace tv {

namespace {

// Slot k's two lines start at SlotTop + SlotStep * (k - 1); the item is lit while the mouse is
// strictly inside its band.
constexpr int SlotTop = 226, SlotStep = 28;
constexpr int BackCode = 100;

int SlotY(int k) { return SlotTop + SlotStep * (k - 1); }

bool Over(const Viewer& w, int x1, int x2, int y1, int y2) {
    return w.MouseX > x1 && w.MouseX < x2 && w.MouseY > y1 && w.MouseY < y2;
}

}  // namespace

void PutSaveSlots(Viewer& w) {
    TextFormat(w, Tr(w, "Ver:%1$s"), {w.VersionLabel});
    PutText(w, 700, 580, 6, Aqua);
    TextBegin(w, w.GameState == SaveScreen ? Tr(w, "Сохранить игру") : Tr(w, "Загрузить игру"));
    PutShadowed(w, 170, 197, 2, 1, 20, Silver);

    w.HoverItem = 0;
    const TextColour green = MenuGreen(w);
    for (int k = 1; k <= SaveSlotCount; ++k) {
        const int y = SlotY(k);
        TextColour c = green;
        if (Over(w, 160, 630, y - 1, y + SlotStep - 1)) {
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
    if (!w.SlotMessage.empty()) {
        TextBegin(w, w.SlotMessage);
        PutShadowed(w, 170, 452, 1, 1, 10, Yellow);
    }
    TextColour back = Green;
    if (Over(w, 160, 395, 479, 500)) {
        w.HoverItem = BackCode;
        back = Lime;
    }
    TextBegin(w, Tr(w, "<<<  назад  <<<"));
    PutShadowed(w, 170, 478, 2, 1, 14, back);
}

void ClickSaveSlots(Viewer& w) {
    const int code = w.HoverItem;
    if (code == BackCode) {
        w.SlotMessage.clear();
        w.GameState = GameMenu;
    } else if (code >= 1 && code <= SaveSlotCount) {
        w.PendingSlot = w.GameState == SaveScreen ? SlotRequest::Save : SlotRequest::Load;
        w.PendingSlotNumber = code;
    }
}

}  // namespace tv
