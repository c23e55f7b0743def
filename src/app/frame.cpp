#include "app/app.h"
#include "platform/platform.h"
#include "render/render.h"
#include "ui/endings.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

bool RunSequence(Viewer& w, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const GameError& e) {
        w.platform->errors->Report(e.what());
        return false;
    }
}

void DXTimer1Timer(Viewer& w) {
    Display& d = *w.platform->display;
    ++w.FrameCount;
    if (!d.CanDraw()) return;
    if (w.canvas) w.canvas->Fill(0);
    w.MouseX = w.platform->input->PointerX();
    w.MouseY = w.platform->input->PointerY();
    PollKeys(w);
    FrameDispatch(w);
    RunCampaignRequest(w);
    if (w.canvas && !w.canvas->HandOver([&d](std::vector<uint16_t>& px) { return d.TakeFrame(px); }))
        d.Present(w.canvas->Pixels());
}

void PollKeys(Viewer& w) {
    Input& in = *w.platform->input;
    in.Update();
    uint32_t held = 0;
    for (int k = 0; k < KeyCount; ++k)
        if (in.Held(Key(k))) held |= uint32_t{1} << k;
    // Taken before PollOwnKeys moves KeysHeldBefore on: a view toggles once a press, not once a frame.
    const uint32_t pressed = held & ~w.KeysHeldBefore;
    if (PollOwnKeys(w, held, in.AnyKeyPressed())) return;
    auto toggle = [pressed](int32_t& flag, Key k) {
        if (pressed & (uint32_t{1} << k)) flag = 1 - flag;
    };
    toggle(w.DebugOverlay, KeyTab);
    toggle(w.DebugUnitDump, Key1);
    toggle(w.DebugMask, Key2);
    toggle(w.DebugPaths, Key3);
    if (in.Held(KeyEsc))
        if (const Screen* s = FindScreen(w.GameState); s && s->escKey == EscKey::Held) s->esc(w);
}

// The passes chosen at the frame's start run to their end even when one of them changes the
// screen (a lost base, the title's end): the next screen's passes start with the next frame.
void FrameDispatch(Viewer& w) {
    SetFollowOffset(w);
    const Screen* s = FindScreen(w.GameState);
    if (s && !s->passes(w)) return;
    if (w.game->Paused != 0 && CanPause(w.GameState)) PutPauseNotice(w);
    DecideGameEnd(w);
    if (w.DebugOverlay == 1) DrawDeveloperOverlay(w);
}

void DXDraw1Click(Viewer& w) {
    RunSequence(w, [&w] { ClickAndStart(w); });
}

}  // namespace tv
